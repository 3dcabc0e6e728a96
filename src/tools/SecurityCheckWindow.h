// The "Security Check" window: a fixed notice of a remote penetration-scan
// service and a Close button.
#pragma once

#include "tools/ToolWindow.h"

class QFrame;
class QLabel;
class QPushButton;

class SecurityCheckWindow : public ToolWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecurityCheckWindow)
public:
    static SecurityCheckWindow* Instance();
    // The notice's four paragraphs, an empty line between each two.
    static QString Notice();

    void PushButton1_Action();

    QLabel* StaticText1 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr;

private:
    SecurityCheckWindow();
};
