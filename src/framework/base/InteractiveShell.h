// The framework's shell in its interactive mode: Execute starts a program
// with an argument list (never a shell line) and returns at once while it
// runs; its output is read as it comes, input is written to it, and Close
// ends it. The program runs in a process group of its own, on pipes
// (standard output and error merged) or, with SetTerminal, on a
// pseudo-terminal whose session it leads, so that job control works there.
//
// One thread owns the object and makes every call but Stop, which any
// thread may make to end the running program; the owner then sees it end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <mutex>
#include <sys/types.h>

class InteractiveShell {
public:
    // Output beyond this, waiting to be read, is dropped.
    static constexpr qsizetype kMaxBufferedBytes = 16 * 1024 * 1024;
    // How long Close lets a program on a terminal end on its hangup before
    // it is killed.
    static constexpr int kHangupGraceMs = 1000;

    InteractiveShell() = default;
    // Closes a program still running.
    virtual ~InteractiveShell();
    InteractiveShell(const InteractiveShell&) = delete;
    InteractiveShell& operator=(const InteractiveShell&) = delete;

    // Both take effect at the next Execute. A terminal program gets
    // TERM=dumb unless the environment names another.
    void SetTerminal(bool on) { myUseTerminal = on; }
    // Sets NAME=value in the next program's environment, over the
    // inherited one.
    void SetEnvironment(const QString& name, const QString& value);

    // Ends the previous program (as Close does), then starts program, which
    // is a path or a name found on PATH. False when it cannot be started.
    virtual bool Execute(const QString& program, const QStringList& arguments);
    // Whether the program runs; the first call after its end reaps it.
    virtual bool IsRunning();
    // Everything the program has written since the last read; never waits.
    virtual QByteArray ReadAll();
    // Writes bytes to the program's input; false when it cannot take them.
    virtual bool Write(const QByteArray& bytes);
    // Waits up to milliseconds for the program to end, keeping its output
    // meanwhile; answers whether it has ended (true when none runs).
    virtual bool WaitForEnd(int milliseconds);
    // Ends the program and releases it: on a terminal it is hung up and,
    // when it has not gone after kHangupGraceMs, killed; on pipes it is
    // killed at once. Its unread output is dropped.
    virtual void Close();
    // From any thread: kills the running program's process group. The
    // program is reaped by the owner (IsRunning, WaitForEnd, Close).
    virtual void Stop();

    // The descriptor its output arrives on, for a notifier; -1 when none.
    int OutputDescriptor() const { return myOutput; }
    // A descriptor that becomes readable when the program ends, for a
    // notifier; -1 when none runs or the system has none to give.
    int ProcessDescriptor() const { return myPidDescriptor; }
    // True once the output has reached its end (the program and everything
    // it started have closed it).
    bool OutputEnded() const { return myOutputEnded; }
    // The exit code of the ended program; -1 while it runs, when it was
    // ended by a signal, or when none ran.
    int ExitCode() const { return myExitCode; }

private:
    bool Spawn(const QString& path, const QStringList& arguments);
    bool SpawnOnTerminal(const QString& path, const QStringList& arguments);
    // Reads what is there into myBuffer; false at the end of the output.
    bool Drain();
    bool Reap(bool wait);
    void Signal(int signalNumber);
    void ReleaseDescriptors();
    QByteArrayList Environment() const;

    bool myUseTerminal = false;
    QList<QPair<QString, QString>> myEnvironment;

    // Guards myPid against a Stop from another thread while the owner reaps.
    std::mutex myPidGuard;
    pid_t myPid = -1;
    int myPidDescriptor = -1;
    int myOutput = -1;
    int myInput = -1;  // the terminal's master is both; then this is -1
    bool myOnTerminal = false;
    bool myOutputEnded = false;
    int myExitCode = -1;
    QByteArray myBuffer;
};
