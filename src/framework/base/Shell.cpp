#include "framework/base/Shell.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/types.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString kShellProgram = QStringLiteral("/bin/sh");

void KillProcessGroup(QProcess& process)
{
    const qint64 pid = process.processId();
    // The command runs in a process group of its own, so a time-out also
    // ends whatever the command started in turn.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
}

// Whether the program could not start because the system does not know
// its format: a script without a "#!" line. QProcess reports only a text,
// made from the system's error message.
bool NotAnExecutableFormat(const QProcess& process)
{
    return process.error() == QProcess::FailedToStart &&
           process.errorString().endsWith(QStringLiteral(": ") + qt_error_string(ENOEXEC));
}

}  // namespace

bool Shell::Execute(const QString& commandLine)
{
    return Execute(kShellProgram, {QStringLiteral("-c"), commandLine});
}

bool Shell::Execute(const QString& program, const QStringList& arguments)
{
    myResult.clear();
    myErrorCode = -1;
    myTimedOut = false;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(std::max(myTimeoutMs, 1))) {
        if (NotAnExecutableFormat(process) && program != kShellProgram) {
            // The shell runs such a file as a script of its own; so do we.
            const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
            return Execute(kShellProgram, QStringList{QFileInfo(path).absoluteFilePath()} + arguments);
        }
        myResult = process.errorString();
        return false;
    }

    QByteArray output;
    auto take = [&] {
        const QByteArray chunk = process.readAll();
        const qsizetype room = kMaxOutputBytes - output.size();
        if (room > 0)
            output.append(chunk.left(room));
    };

    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = myTimeoutMs - clock.elapsed();
        if (left <= 0) {
            myTimedOut = true;
            KillProcessGroup(process);
            process.waitForFinished(2000);
            break;
        }
        const int slice = static_cast<int>(std::min<qint64>(left, 100));
        // A command that closed its output but runs on must not spin here.
        if (!process.waitForReadyRead(slice) && process.state() != QProcess::NotRunning)
            process.waitForFinished(slice);
        take();
    }
    take();
    myResult = QString::fromLocal8Bit(output);
    if (myTimedOut)
        return false;
    if (process.exitStatus() != QProcess::NormalExit)
        return false;
    myErrorCode = process.exitCode();
    return true;
}

bool Shell::ExecuteDetached(const QString& commandLine)
{
    // posix_spawn, so that a start never copies this process: a fork of the
    // whole program cost milliseconds, on the thread that asked. The shell
    // started here starts the line's own shell in the background and ends
    // at once; it is reaped here, so nothing is left behind and nothing of
    // the line is waited for. The line reaches that shell as a positional
    // parameter, never as part of the launcher's text.
    static const char kLauncher[] = "/bin/sh -c \"$1\" </dev/null >/dev/null 2>&1 &";
    const QByteArray line = QFile::encodeName(commandLine);
    const QByteArray shell = QFile::encodeName(kShellProgram);
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(kLauncher),
                          const_cast<char*>("sh"), const_cast<char*>(line.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A session of its own and the signals as a new program has them,
    // whatever this thread blocks or handles.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    const int failed = posix_spawn(&pid, shell.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString Shell::QuoteWord(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
