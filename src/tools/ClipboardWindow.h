// The "Clipboard" window: paints the picture on the system clipboard,
// stretched to fill the window; with no picture there it stays blank.
#pragma once

#include "tools/ToolWindow.h"

class QPainter;

class ClipboardWindow : public ToolWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClipboardWindow)
public:
    static ClipboardWindow* Instance();

    void Canvas1_Paint(QPainter& g);

    QWidget* Canvas1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClipboardWindow();
};
