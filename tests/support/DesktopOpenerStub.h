// While it lives, "xdg-open" found on PATH is a script that writes each
// call's arguments as one line into a file, so nothing leaves the machine.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DesktopOpenerStub {
public:
    DesktopOpenerStub();
    ~DesktopOpenerStub();
    DesktopOpenerStub(const DesktopOpenerStub&) = delete;
    DesktopOpenerStub& operator=(const DesktopOpenerStub&) = delete;

    QString Folder() const { return myDir.path(); }
    QStringList Calls() const;
    // Waits, at most timeoutMs, until count calls have been recorded.
    bool WaitForCalls(int count, int timeoutMs = 10000) const;
    // PATH with the stub's folder first, for child processes.
    QString SearchPath() const;

private:
    QTemporaryDir myDir;
    QByteArray myOldPath;
};
