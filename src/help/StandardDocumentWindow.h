// A document window of this layer (the About box, the update window, the
// manual viewer): it shows the shared menus above its content, hands its
// keys to the standard window commands (Cmd-W closes it while it is the
// front window), and is deleted when it closes.
#pragma once

#include "framework/desktop/FrameworkWindow.h"

class StandardDocumentWindow : public FrameworkWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandardDocumentWindow)
public:
    // Passes the key to the standard commands and answers their result.
    bool KeyDown(const QKeyEvent* event);

    bool IsClosed() const { return myIsClosed; }

protected:
    StandardDocumentWindow();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool myIsClosed = false;
};
