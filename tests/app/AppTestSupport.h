// Helpers of the application tests: a recording stand-in for xdg-open put
// first on PATH, direct reads of the log store's file, small files, and the
// child processes (the probe and the norvane program) with their reports.
#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QProcess;

#include "support/QtPrinters.h"

// While it lives, "xdg-open" found on PATH is a script that writes each
// call's arguments as one line into a file, so nothing leaves the machine.
class DesktopOpenerStub {
public:
    DesktopOpenerStub();
    ~DesktopOpenerStub();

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

// The log store's rows as "sensor|title|detail|severity", oldest first,
// read straight from the file.
QStringList LogRows(const QString& logFile);
// Only the rows' titles.
QStringList LogTitles(const QString& logFile);

// Writes bytes into the file at path; answers whether it worked.
bool WriteFile(const QString& path, const QByteArray& bytes);
// A small accepted property-list document.
QByteArray PropertyListDocument();

// A finished child process: its exit status and what it printed.
struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    bool crashed = false;
    QString standardOutput;
    QString standardError;
    QJsonObject report;  // the probe's report, when it printed one
    QStringList Events() const;
};

// Runs the application probe with scenario and arguments in environment,
// waiting at most timeoutMs. whileRunning, when given, runs once the probe
// has started, with its process.
ChildRun RunAppProbe(const QString& scenario, const QStringList& arguments,
                     const QProcessEnvironment& environment, int timeoutMs = 60000,
                     const std::function<void(QProcess&)>& whileRunning = {});

// An environment for a child whose data and preference folders are under
// root and which runs on the offscreen platform.
QProcessEnvironment ChildEnvironment(const QString& root);
