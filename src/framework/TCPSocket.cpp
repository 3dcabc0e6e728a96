/*
 * Opens a TCP connection synchronously within one overall deadline and reports the result through
 * Connected or Error before Connect returns. Connect first resolves the address, on a detached
 * helper thread when it is a name, then tries the resulting addresses in order with non-blocking
 * sockets. An abort token can interrupt both phases: a condition variable wakes the lookup wait
 * and an eventfd wakes poll. Failures go through Fail, which stores the codes first so that the
 * error callback can read them.
 */
#include "framework/TCPSocket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/FrameworkThread.h"
#include "framework/HostNames.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A name lookup runs on a helper thread of its own, since getaddrinfo can
// neither be bounded nor aborted; the helper may outlive a connect that
// gave up on it, so the result lives in shared state.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int result = EAI_FAIL;
    addrinfo* addresses = nullptr;

    // Runs when the last shared_ptr goes, in Connect or in the helper, so a late lookup result is
    // still freed.
    ~Lookup()
    {
        if (addresses)
            freeaddrinfo(addresses);
    }
};

addrinfo Hints(int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return hints;
}

int MillisecondsUntil(SteadyClock::time_point deadline)
{
    // The cast drops fractions: 0.9 ms left gives 0, which makes poll return without blocking.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

TCPSocket::TCPSocket() = default;

TCPSocket::~TCPSocket()
{
    Close();
}

void TCPSocket::Close()
{
    if (myFd >= 0)
        ::close(myFd);
    myFd = -1;
}

void TCPSocket::Fail(int code, int systemError)
{
    myErrorCode = code;
    mySystemError = systemError;
    Error();
}

void TCPSocket::Connect()
{
    // A repeated call drops the previous connection first, even when the new attempt then fails
    // its port check.
    Close();
    myErrorCode = 0;
    mySystemError = 0;
    myConnectMicroseconds = -1;
    const auto start = SteadyClock::now();
    const auto deadline = start + std::chrono::seconds(kConnectDeadlineSeconds);

    if (myPort < 1 || myPort > 65535)
        return Fail(kErrorInvalidPort);
    // The socket's own token wins; without one, the token of the running FrameworkThread is used,
    // so stopping that thread ends the connect too.
    std::shared_ptr<AbortToken> token = myAbortToken;
    if (!token && FrameworkThread::Current())
        token = FrameworkThread::Current()->GetAbortToken();
    if (token && token->IsAborted())
        return Fail(kErrorAborted);
    // An IPv6 literal may come in brackets: [::1] becomes ::1, the form getaddrinfo reads.
    QByteArray host = myAddress.toUtf8();
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    // The host is passed on as a C string, so an embedded NUL would cut the name short and look up
    // another host.
    if (host.isEmpty() || host.contains('\0'))
        return Fail(kErrorNameNotFound);
    const QByteArray service = QByteArray::number(myPort);

    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return Fail(kErrorUnreachable, errno);
    auto lookup = std::make_shared<Lookup>();
    int outcome = 0;
    int systemError = 0;
    {
        // Taking the mutex before the notify closes the gap between the waiter testing aborted and
        // going to sleep. The eventfd stays readable once written, so a poll that starts after the
        // abort returns at once.
        AbortWakerScope waker(token, [wakeFd, lookup] {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof(one));
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->done.notify_all();
        });
        auto aborted = [&token] { return token && token->IsAborted(); };

        // 1. The addresses: a numeric address at once, a name on the helper.
        addrinfo* addresses = nullptr;
        const addrinfo numericHints = Hints(AI_NUMERICHOST | AI_NUMERICSERV);
        if (getaddrinfo(host.constData(), service.constData(), &numericHints, &addresses) == 0) {
            lookup->addresses = addresses;
            lookup->finished = true;
            lookup->result = 0;
        } else if (!HostNames::IsPlausibleHostName(host)) {
            lookup->finished = true;
            lookup->result = EAI_NONAME;
        } else {
            // Everything is captured by value because the helper may still run after Connect has
            // returned.
            std::thread([lookup, host, service] {
                const addrinfo hints = Hints(AI_NUMERICSERV | AI_ADDRCONFIG);
                addrinfo* found = nullptr;
                const int result = getaddrinfo(host.constData(), service.constData(), &hints, &found);
                std::lock_guard<std::mutex> lock(lookup->mutex);
                lookup->result = result;
                lookup->addresses = found;
                lookup->finished = true;
                lookup->done.notify_all();
            }).detach();
            std::unique_lock<std::mutex> lock(lookup->mutex);
            lookup->done.wait_until(lock, deadline, [&] { return lookup->finished || aborted(); });
        }

        // The abort test comes first, so an abort wins over a lookup that has just finished. Once
        // finished is set the helper writes nothing more, so the list can be walked after
        // unlocking.
        std::unique_lock<std::mutex> lock(lookup->mutex);
        if (aborted())
            outcome = kErrorAborted;
        else if (!lookup->finished)
            outcome = kErrorTimedOut;
        else if (lookup->result != 0 || !lookup->addresses)
            outcome = kErrorNameNotFound;
        addrinfo* candidates = outcome == 0 ? lookup->addresses : nullptr;
        lock.unlock();

        // 2. Each address in turn until one connection stands, all within
        //    the one deadline.
        for (addrinfo* candidate = candidates; candidate && outcome == 0; candidate = candidate->ai_next) {
            const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    candidate->ai_protocol);
            if (fd < 0) {
                systemError = errno;
                continue;
            }
            int error = 0;
            if (::connect(fd, candidate->ai_addr, candidate->ai_addrlen) != 0)
                error = errno;
            if (error == EINPROGRESS) {
                // Keeps error non-zero until SO_ERROR replaces it, so an aborted or timed-out
                // attempt cannot pass as connected.
                error = ETIMEDOUT;
                for (;;) {
                    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
                    const int ready = ::poll(fds, 2, MillisecondsUntil(deadline));
                    if (ready < 0 && errno == EINTR)
                        continue;
                    if (ready < 0) {
                        error = errno;
                    } else if (fds[1].revents || aborted()) {
                        outcome = kErrorAborted;
                    } else if (fds[0].revents) {
                        // Writable only means the attempt has ended; SO_ERROR tells whether it
                        // succeeded (0) or why it failed.
                        socklen_t length = sizeof(error);
                        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                            error = errno;
                    } else {
                        outcome = kErrorTimedOut;
                    }
                    break;
                }
            }
            if (outcome == 0 && error == 0) {
                myFd = fd;
                // Counted from the start of Connect, so the name lookup and earlier failed
                // addresses are included.
                myConnectMicroseconds =
                    double(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count());
                break;
            }
            ::close(fd);
            if (outcome == 0) {
                systemError = error;
                if (MillisecondsUntil(deadline) == 0)
                    outcome = kErrorTimedOut;
            }
        }
        // The last error decides: addresses failing with ECONNREFUSED and then ENETUNREACH report
        // kErrorUnreachable, the reverse order kErrorRefused.
        if (outcome == 0 && myFd < 0)
            outcome = systemError == ECONNREFUSED ? kErrorRefused : kErrorUnreachable;
        if (outcome == kErrorTimedOut)
            systemError = ETIMEDOUT;
    }
    ::close(wakeFd);

    if (outcome != 0)
        return Fail(outcome, systemError);
    Connected();
}

void TCPSocket::Connected()
{
    if (OnConnected)
        OnConnected();
}

void TCPSocket::Error()
{
    if (OnError)
        OnError();
}
