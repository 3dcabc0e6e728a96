#include "framework/base/InteractiveShell.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kTerminalVariable = QByteArrayLiteral("TERM");
const QByteArray kDumbTerminal = QByteArrayLiteral("dumb");
// The terminal's size: what a shell reads for its line editing.
constexpr unsigned short kTerminalColumns = 80;
constexpr unsigned short kTerminalRows = 24;
// How long a write waits for a program that does not read its input.
constexpr int kWriteWaitMs = 5000;
// Without a process descriptor the end is looked for this often.
constexpr int kEndPollMs = 20;
constexpr size_t kReadChunk = 64 * 1024;

// The argument and environment arrays of a new program, made before it is
// started: between fork and exec only async-signal-safe calls may run.
class CStrings {
public:
    explicit CStrings(const QByteArrayList& texts) : myTexts(texts)
    {
        for (QByteArray& text : myTexts)
            myPointers.push_back(text.data());
        myPointers.push_back(nullptr);
    }
    char** Get() { return myPointers.data(); }

private:
    QByteArrayList myTexts;
    std::vector<char*> myPointers;
};

QByteArrayList ArgumentVector(const QString& path, const QStringList& arguments)
{
    QByteArrayList vector{QFile::encodeName(path)};
    for (const QString& argument : arguments)
        vector.append(argument.toLocal8Bit());
    return vector;
}

QString ResolveProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() && QFileInfo(program).isFile() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

void SetNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// In the new program: the signal handling it would get from a shell, not
// the one this program set up for itself.
void ResetSignalsInChild()
{
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

InteractiveShell::~InteractiveShell()
{
    Close();
}

void InteractiveShell::SetEnvironment(const QString& name, const QString& value)
{
    for (auto& entry : myEnvironment) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    myEnvironment.append({name, value});
}

QByteArrayList InteractiveShell::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (myUseTerminal)
        environment.insert(QString::fromLatin1(kTerminalVariable), QString::fromLatin1(kDumbTerminal));
    for (const auto& [name, value] : myEnvironment)
        environment.insert(name, value);
    QByteArrayList entries;
    for (const QString& entry : environment.toStringList())
        entries.append(entry.toLocal8Bit());
    return entries;
}

bool InteractiveShell::Execute(const QString& program, const QStringList& arguments)
{
    Close();
    myOutputEnded = false;
    myExitCode = -1;
    myBuffer.clear();
    const QString path = ResolveProgram(program);
    if (path.isEmpty())
        return false;
    const bool started = myUseTerminal ? SpawnOnTerminal(path, arguments) : Spawn(path, arguments);
    if (!started) {
        ReleaseDescriptors();
        return false;
    }
    // Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage, so
    // the call goes to the kernel directly; -1 on an older kernel, where
    // the end is looked for by time.
    myPidDescriptor = static_cast<int>(::syscall(SYS_pidfd_open, myPid, 0));
    return true;
}

bool InteractiveShell::Spawn(const QString& path, const QStringList& arguments)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return false;
    // A socket for the input, so a write to a program that has closed it
    // fails instead of raising SIGPIPE in this program.
    int input[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);

    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    // A group of its own, so Stop ends whatever the program started too.
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    CStrings argv(ArgumentVector(path, arguments));
    CStrings envp(Environment());
    const QByteArray file = QFile::encodeName(path);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv.Get(), envp.Get());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    ::close(input[1]);
    if (error != 0) {
        ::close(output[0]);
        ::close(input[0]);
        return false;
    }
    {
        std::lock_guard lock(myPidGuard);
        myPid = pid;
    }
    myOutput = output[0];
    myInput = input[0];
    SetNonBlocking(myOutput);
    SetNonBlocking(myInput);
    return true;
}

bool InteractiveShell::SpawnOnTerminal(const QString& path, const QStringList& arguments)
{
    // forkpty's work, with the master kept from every other program this
    // one starts (close-on-exec from the start).
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    char slaveName[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, slaveName, sizeof slaveName) != 0) {
        ::close(master);
        return false;
    }
    // Lines end in a plain line feed, as on pipes: the terminal adds no
    // carriage return before it.
    termios settings {};
    if (::tcgetattr(master, &settings) == 0) {
        settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        ::tcsetattr(master, TCSANOW, &settings);
    }
    winsize size {};
    size.ws_col = kTerminalColumns;
    size.ws_row = kTerminalRows;
    ::ioctl(master, TIOCSWINSZ, &size);

    CStrings argv(ArgumentVector(path, arguments));
    CStrings envp(Environment());
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(master);
        return false;
    }
    if (pid == 0) {
        // The child: the session leader of the terminal, which becomes its
        // controlling terminal and its standard input, output and error.
        ::setsid();
        const int slave = ::open(slaveName, O_RDWR);
        if (slave < 0)
            ::_exit(127);
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        ResetSignalsInChild();
        ::execve(file.constData(), argv.Get(), envp.Get());
        ::_exit(127);
    }
    {
        std::lock_guard lock(myPidGuard);
        myPid = pid;
    }
    myOutput = master;
    myInput = -1;
    myOnTerminal = true;
    SetNonBlocking(master);
    return true;
}

bool InteractiveShell::Reap(bool wait)
{
    std::lock_guard lock(myPidGuard);
    if (myPid <= 0)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(myPid, &status, wait ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    myExitCode = result == myPid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The process descriptor stays open (a notifier may watch it) until
    // the next Execute or Close.
    myPid = -1;
    return true;
}

bool InteractiveShell::IsRunning()
{
    return !Reap(false);
}

bool InteractiveShell::Drain()
{
    if (myOutput < 0 || myOutputEnded)
        return false;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(myOutput, chunk, sizeof chunk);
        if (got > 0) {
            const qsizetype room = kMaxBufferedBytes - myBuffer.size();
            if (room > 0)
                myBuffer.append(chunk, std::min<qsizetype>(room, got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The end of a pipe, or EIO once no program holds the terminal.
        myOutputEnded = true;
        return false;
    }
}

QByteArray InteractiveShell::ReadAll()
{
    Drain();
    QByteArray taken;
    taken.swap(myBuffer);
    return taken;
}

bool InteractiveShell::Write(const QByteArray& bytes)
{
    const int fd = myOnTerminal ? myOutput : myInput;
    if (fd < 0 || !IsRunning())
        return false;
    qsizetype written = 0;
    QElapsedTimer clock;
    clock.start();
    while (written < bytes.size()) {
        const char* from = bytes.constData() + written;
        const size_t count = static_cast<size_t>(bytes.size() - written);
        const ssize_t put = fd == myInput ? ::send(fd, from, count, MSG_NOSIGNAL) : ::write(fd, from, count);
        if (put > 0) {
            written += put;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const qint64 left = kWriteWaitMs - clock.elapsed();
            pollfd ready {fd, POLLOUT, 0};
            if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool InteractiveShell::WaitForEnd(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (Reap(false)) {
            Drain();
            return true;
        }
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd watched[2];
        nfds_t count = 0;
        if (myPidDescriptor >= 0)
            watched[count++] = {myPidDescriptor, POLLIN, 0};  // readable once the program has ended
        const bool outputOpen = myOutput >= 0 && !myOutputEnded;
        if (outputOpen)
            watched[count++] = {myOutput, POLLIN, 0};
        const int slice = myPidDescriptor >= 0 ? static_cast<int>(left) : static_cast<int>(std::min<qint64>(left, kEndPollMs));
        if (::poll(watched, count, slice) > 0 && outputOpen)
            Drain();
    }
}

void InteractiveShell::Signal(int signalNumber)
{
    std::lock_guard lock(myPidGuard);
    // An ended program not yet reaped keeps its id, so the id is never
    // someone else's here.
    if (myPid > 0)
        ::kill(-myPid, signalNumber);
}

void InteractiveShell::Stop()
{
    Signal(SIGKILL);
}

void InteractiveShell::Close()
{
    if (!Reap(false)) {
        if (myOnTerminal && myOutput >= 0) {
            // Closing the master hangs up the terminal: the shell and its
            // foreground job get SIGHUP, and the shell passes it to its jobs.
            ::close(myOutput);
            myOutput = -1;
            Signal(SIGHUP);
            Signal(SIGCONT);
            WaitForEnd(kHangupGraceMs);
        }
        if (!Reap(false))
            Signal(SIGKILL);
        Reap(true);
    }
    ReleaseDescriptors();
    myBuffer.clear();
}

void InteractiveShell::ReleaseDescriptors()
{
    if (myOutput >= 0)
        ::close(myOutput);
    if (myInput >= 0)
        ::close(myInput);
    myOutput = -1;
    myInput = -1;
    myOnTerminal = false;
    if (myPidDescriptor >= 0)
        ::close(myPidDescriptor);
    myPidDescriptor = -1;
}
