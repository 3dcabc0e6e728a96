// The program's three document file types, registered at start-up so that
// file dialogs can name them.
#pragma once

#include "framework/desktop/FileTypes.h"

namespace FileTypes1 {

extern FileType pNvaneDocument;  // the workbench document
extern FileType pNvaneLogs;      // the log-message database
extern FileType pNvaneDBs;       // the commands and database-account databases

// Fills the three globals and registers them, in that order.
void Register();

}  // namespace FileTypes1
