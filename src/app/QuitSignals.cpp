/*
 * Carries a quit request out of signal context through one process-wide pipe: the handler writes,
 * the notifier wakes the event loop, and Pipe_Activated asks the application to quit with status
 * 0. Handlers are installed last, once pipe and notifier exist.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "framework/desktop/FrameworkApplication.h"

namespace {

// Asked to end by the session (SIGTERM), the terminal (SIGINT) or a
// terminal that went away (SIGHUP).
const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int thePipe[2] = {-1, -1};

extern "C" void NoteQuitSignal(int)
{
    // The write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a pending quit.
    [[maybe_unused]] const ssize_t written = ::write(thePipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    // A later instance reuses the pipe. If creating it fails, no handler is installed and
    // myNotifier stays null, which the destructor tests.
    if (thePipe[0] < 0 && ::pipe2(thePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    myNotifier = new QSocketNotifier(thePipe[0], QSocketNotifier::Read, this);
    connect(myNotifier, &QSocketNotifier::activated, this, &QuitSignals::Pipe_Activated);
    for (const int signalNumber : kQuitSignals)
        SetHandler(signalNumber, NoteQuitSignal);
}

QuitSignals::~QuitSignals()
{
    if (!myNotifier)
        return;
    for (const int signalNumber : kQuitSignals)
        SetHandler(signalNumber, SIG_DFL);
}

void QuitSignals::Pipe_Activated()
{
    char bytes[64];
    // Drains the pipe, so several waiting signals make one quit request; being non-blocking, the
    // read ends the loop once it is empty.
    while (::read(thePipe[0], bytes, sizeof bytes) > 0) {
    }
    if (FrameworkApplication* app = FrameworkApplication::Instance())
        app->RequestQuit(0);
}
