// The framework's shell in its run-to-completion mode: runs a program, or a
// command line through /bin/sh -c where a fixed shell line is wanted, waits
// for it within a time-out and keeps its output and exit code. Also starts
// a shell line detached, for tools that must not be waited for, and quotes
// text for such a line.
#pragma once

#include <QString>
#include <QStringList>

class Shell {
public:
    // How long a waiting caller waits before the command is killed.
    static constexpr int kDefaultTimeoutMs = 30000;
    // Output beyond this is read and dropped, so a runaway command cannot
    // fill memory before its time-out.
    static constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;

    void SetTimeout(int milliseconds) { myTimeoutMs = milliseconds; }

    // Runs commandLine with /bin/sh -c and waits for it. Answers true when
    // the command ran to its end within the time-out (whatever its exit code).
    bool Execute(const QString& commandLine);
    // Runs program with the arguments as they are, without a shell. A file
    // the system cannot run by itself (a script without a "#!" line) runs
    // with /bin/sh, as a shell would run it.
    bool Execute(const QString& program, const QStringList& arguments);

    // Standard output and standard error of the last command, in the order
    // the command wrote them.
    const QString& Result() const { return myResult; }
    // The exit code of the last command; -1 when it could not be started,
    // crashed or was killed at the time-out.
    int ErrorCode() const { return myErrorCode; }
    bool TimedOut() const { return myTimedOut; }

    // Starts commandLine with /bin/sh -c without waiting and without any tie
    // to this process: standard input, output and error are /dev/null.
    // Answers whether the shell could be started.
    static bool ExecuteDetached(const QString& commandLine);

    // text as one shell word, whatever it holds: single quotes around it,
    // each ' inside written as '\''.
    static QString QuoteWord(const QString& text);

private:
    int myTimeoutMs = kDefaultTimeoutMs;
    QString myResult;
    int myErrorCode = -1;
    bool myTimedOut = false;
};
