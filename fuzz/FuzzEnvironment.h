// What the fuzz targets need around the program's code: one Qt application
// object for the whole run, the program's data and preference folders in a
// temporary folder of their own, and a user interface that shows nothing
// and never ends the process.
#pragma once

#include <QString>

namespace FuzzEnvironment {

// Call once, from LLVMFuzzerInitialize.
void Prepare(int* argc, char*** argv);

QString DataFolder();
QString PrefsFolder();

// Ends the run as a crash the fuzzer reports, with what went wrong.
[[noreturn]] void Fail(const char* what);

}  // namespace FuzzEnvironment
