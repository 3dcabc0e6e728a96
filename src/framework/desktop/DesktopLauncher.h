// Hands a document or a web address to the desktop's default program
// (xdg-open, as an argument list, never through a shell); the program is
// not waited for and whatever it does is not observed.
#pragma once

#include <QString>

namespace DesktopLauncher {

// Only an http or https address with a host goes out, fully encoded: a
// file path or an option-like text from an edited preference file is not
// opened. Answers whether the address was handed over.
bool OpenWebAddress(const QString& address);

// Opens the file at path; answers whether the opener could be started.
bool OpenFile(const QString& path);

}  // namespace DesktopLauncher
