// The program's user interface seam: the plain message box and beep, and a
// quit that goes through the application's quit sequence, so that a record
// store's quit stops the engine and runs the Close event like any other.
#pragma once

#include "framework/desktop/DesktopUserInterface.h"

class AppUserInterface : public DesktopUserInterface {
public:
    void Quit(int code) override;
};
