// The user-interface seam of a program with windows: a message box with one
// OK button and the desktop's beep. Quitting is the base's.
#pragma once

#include "framework/base/UserInterface.h"

class DesktopUserInterface : public UserInterface {
public:
    // Shown on the event loop's thread; from another thread (a store
    // written by the polling engine) the box is queued there and the caller
    // goes on. Without a widget application: the base's standard error.
    void MessageBox(const QString& text) override;
    void Beep() override;
};
