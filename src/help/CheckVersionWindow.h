// The update window, "Find Update": an empty document window. No update
// check is made.
#pragma once

#include "help/StandardDocumentWindow.h"

class CheckVersionWindow : public StandardDocumentWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckVersionWindow)
public:
    // Smaller than this the window cannot be made.
    static constexpr QSize kMinimumSize{429, 326};

    // The open update window, else a new one, shown.
    static CheckVersionWindow* Instance();
    static CheckVersionWindow* Existing();

private:
    CheckVersionWindow();
};
