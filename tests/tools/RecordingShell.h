// A stand-in for the interactive shell that the scanner drives: records
// every command it is given (the program's file name, then its arguments),
// answers "arp -a" with a table of the test's choosing, and can hold a
// command running until the scanner stops it, so a stop in the middle of a
// command can be shown.
#pragma once

#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "framework/base/InteractiveShell.h"

// What the shells of one scanner share: the log and the behaviour.
struct ShellScript {
    std::mutex mutex;
    std::condition_variable changed;
    QList<QStringList> commands;
    QByteArray table;           // what "arp -a" prints
    QString holdProgram;        // a command of this program runs until stopped
    int stops = 0;

    QList<QStringList> Commands()
    {
        std::lock_guard lock(mutex);
        return commands;
    }
    // Waits (bounded) until count commands have been started.
    bool WaitForCommands(int count, int milliseconds = 10000)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [&] { return commands.size() >= count; });
    }
};

class RecordingShell : public InteractiveShell {
public:
    explicit RecordingShell(std::shared_ptr<ShellScript> script) : myScript(std::move(script)) {}

    bool Execute(const QString& program, const QStringList& arguments) override
    {
        std::lock_guard lock(myScript->mutex);
        myProgram = QFileInfo(program).fileName();
        myScript->commands.append(QStringList{myProgram} + arguments);
        myRunning = myProgram == myScript->holdProgram;
        myOutput = myProgram == QLatin1String("arp") ? myScript->table : QByteArray("PING output\n");
        myScript->changed.notify_all();
        return true;
    }
    bool IsRunning() override
    {
        std::lock_guard lock(myScript->mutex);
        return myRunning;
    }
    QByteArray ReadAll() override
    {
        std::lock_guard lock(myScript->mutex);
        QByteArray taken;
        taken.swap(myOutput);
        return taken;
    }
    bool WaitForEnd(int milliseconds) override
    {
        std::unique_lock lock(myScript->mutex);
        return myScript->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return !myRunning; });
    }
    void Stop() override
    {
        std::lock_guard lock(myScript->mutex);
        ++myScript->stops;
        myRunning = false;
        myScript->changed.notify_all();
    }
    void Close() override {}

private:
    std::shared_ptr<ShellScript> myScript;
    QString myProgram;
    bool myRunning = false;
    QByteArray myOutput;
};
