// The spreadsheet writer's errors: each a runtime error of its own class,
// without a message, for the misuse or bad argument its name says.
#pragma once

#include "framework/base/RuntimeException.h"

#define NORVANE_XLS_EXCEPTION(Name) \
    class Name : public RuntimeException { \
    public: \
        using RuntimeException::RuntimeException; \
    };

NORVANE_XLS_EXCEPTION(xlsFileNotCreated)            // the file could be neither created nor written
NORVANE_XLS_EXCEPTION(xlsFileNotOpen)               // a writing operation found no open file
NORVANE_XLS_EXCEPTION(xlsOutOfSequence)             // an operation came in a later phase than it allows
NORVANE_XLS_EXCEPTION(xlsRowRangeException)         // a row outside 1 to 65536
NORVANE_XLS_EXCEPTION(xlsColRangeException)         // a column outside 1 to 65536
NORVANE_XLS_EXCEPTION(xlsIntegerValueException)     // an integer cell outside 0 to 65535
NORVANE_XLS_EXCEPTION(xlsUnsupportedTypeException)  // a value type other than 0 to 3

#undef NORVANE_XLS_EXCEPTION
