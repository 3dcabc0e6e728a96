#include "framework/base/Shell.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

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
    QProcess process;
    process.setProgram(kShellProgram);
    process.setArguments({QStringLiteral("-c"), commandLine});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

QString Shell::QuoteWord(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
