// The error classes of the program's unhandled-error path: every one
// carries an error number and a message, and the path names its class by
// a short code.
#pragma once

#include <QString>
#include <exception>
#include <string>

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {}, int errorNumber = 0)
        : ErrorNumber(errorNumber), Message(std::move(message)), myWhat(Message.toStdString()) {}
    const char* what() const noexcept override { return myWhat.c_str(); }

    int ErrorNumber;
    QString Message;

private:
    std::string myWhat;
};

#define NORVANE_EXCEPTION(Name) \
    class Name : public RuntimeException { \
    public: \
        using RuntimeException::RuntimeException; \
    };

NORVANE_EXCEPTION(NilObjectException)
NORVANE_EXCEPTION(IllegalCastException)
NORVANE_EXCEPTION(KeyNotFoundException)
NORVANE_EXCEPTION(OutOfMemoryException)
NORVANE_EXCEPTION(OutOfBoundsException)
NORVANE_EXCEPTION(RegExException)
NORVANE_EXCEPTION(ShellNotAvailableException)
NORVANE_EXCEPTION(StackOverflowException)
NORVANE_EXCEPTION(TypeMismatchException)
NORVANE_EXCEPTION(UnsupportedFormatException)

#undef NORVANE_EXCEPTION
