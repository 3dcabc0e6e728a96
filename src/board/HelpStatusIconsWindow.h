// The small floating legend of the status pictures on the board's tiles:
// up, down, and no picture for a sensor in no definite state.
#pragma once

#include "framework/desktop/FrameworkWindow.h"

class QLabel;

class HelpStatusIconsWindow : public FrameworkWindow {
    Q_OBJECT
public:
    // The open legend, or a new one, built visible.
    static HelpStatusIconsWindow* Instance();

    QLabel* ImageWell1 = nullptr;
    QLabel* ImageWell2 = nullptr;
    QLabel* ImageWell3 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;

    bool IsClosed() const { return myIsClosed; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit HelpStatusIconsWindow(QWidget* parent);

    bool myIsClosed = false;
};
