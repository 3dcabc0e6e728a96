// Helpers of the application tests: direct reads of the log store's file,
// small files, and the child processes (the probe and the norvane program)
// with their reports. The stand-in for xdg-open is the support library's.
#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QProcess;

#include "support/DesktopOpenerStub.h"
#include "support/QtPrinters.h"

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
