#include "framework/net/TCPSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/base/Clock.h"
#include "framework/net/HostNames.h"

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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? int(left) : 0;
}

// The descriptor an abort writes to, so that a connect waiting in poll()
// ends at once. One per thread, made on its first connect and kept until
// the thread ends: making one for every connect cost more than the rest of
// the socket's own work.
class ThreadWakeFd {
public:
    ~ThreadWakeFd()
    {
        if (myFd >= 0)
            ::close(myFd);
    }
    int Get()
    {
        if (myFd < 0)
            myFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        return myFd;
    }

private:
    int myFd = -1;
};

int CurrentWakeFd()
{
    thread_local ThreadWakeFd wake;
    return wake.Get();
}

void Drain(int wakeFd)
{
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof(count));
}

void Wake(int wakeFd)
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof(one));
}

// An IPv4 address in dotted-decimal form or an IPv6 address without a zone,
// read without the resolver. getaddrinfo gives the same address for every
// text accepted here; any other text (and a zone) goes through it.
bool ParseIPAddress(const QByteArray& host, int port, sockaddr_storage& address, socklen_t& length)
{
    address = sockaddr_storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (::inet_pton(AF_INET, host.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET6, host.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// Waits until the connect in progress on fd has ended: answers its errno
// (0 once the connection stands), or sets outcome to kErrorAborted or
// kErrorTimedOut.
template <typename Aborted>
int AwaitConnect(int fd, int wakeFd, SteadyClock::time_point deadline, const Aborted& aborted, int& outcome)
{
    for (;;) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return errno;
        // Drained before the token is read: an abort sets its flag before
        // it wakes, so a wake drained here never hides this connect's abort.
        if (fds[1].revents)
            Drain(wakeFd);
        if (aborted()) {
            outcome = TCPSocket::kErrorAborted;
            return 0;
        }
        // A wake that was no abort of this connect's: left over from an
        // earlier one on this thread.
        if (fds[1].revents && !fds[0].revents)
            continue;
        if (fds[0].revents) {
            // Writable without an error or hang-up: the connection stands
            // (the kernel flags a failed connect with POLLERR).
            if (!(fds[0].revents & (POLLERR | POLLHUP)))
                return 0;
            int error = 0;
            socklen_t length = sizeof(error);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            return error;
        }
        outcome = TCPSocket::kErrorTimedOut;
        return 0;
    }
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

void TCPSocket::Fail(int code)
{
    myErrorCode = code;
    Error();
}

void TCPSocket::Connect()
{
    Close();
    myErrorCode = 0;
    myConnectMicroseconds = -1;
    myStartMicroseconds = Clock::Microseconds();
    const auto deadline = SteadyClock::now() + std::chrono::seconds(kConnectDeadlineSeconds);

    if (myPort < 1 || myPort > 65535)
        return Fail(kErrorInvalidPort);
    const std::shared_ptr<AbortToken> token = RequestAbortToken();
    if (token && token->IsAborted())
        return Fail(kErrorAborted);
    QByteArray host = myAddress.toUtf8();
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty() || host.contains('\0'))
        return Fail(kErrorNameNotFound);

    const int wakeFd = CurrentWakeFd();
    if (wakeFd < 0)
        return Fail(kErrorUnreachable);
    auto aborted = [&token] { return token && token->IsAborted(); };
    int outcome = 0;
    // errno of the latest failed connect, which tells a refusal.
    int systemError = 0;

    // 1. The addresses: an IP address at once, any other text through the
    //    resolver, a name on a helper thread.
    sockaddr_storage ipAddress;
    addrinfo ipCandidate{};
    std::shared_ptr<Lookup> lookup;
    std::optional<AbortWakerScope> waker;
    addrinfo* candidates = nullptr;
    if (ParseIPAddress(host, myPort, ipAddress, ipCandidate.ai_addrlen)) {
        ipCandidate.ai_family = ipAddress.ss_family;
        ipCandidate.ai_socktype = SOCK_STREAM;
        ipCandidate.ai_protocol = IPPROTO_TCP;
        ipCandidate.ai_addr = reinterpret_cast<sockaddr*>(&ipAddress);
        candidates = &ipCandidate;
        waker.emplace(token, [wakeFd] { Wake(wakeFd); });
    } else {
        lookup = std::make_shared<Lookup>();
        waker.emplace(token, [wakeFd, lookup] {
            Wake(wakeFd);
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->done.notify_all();
        });
        const QByteArray service = QByteArray::number(myPort);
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

        std::unique_lock<std::mutex> lock(lookup->mutex);
        if (aborted())
            outcome = kErrorAborted;
        else if (!lookup->finished)
            outcome = kErrorTimedOut;
        else if (lookup->result != 0 || !lookup->addresses)
            outcome = kErrorNameNotFound;
        candidates = outcome == 0 ? lookup->addresses : nullptr;
    }

    // 2. Each address in turn until one connection stands, all within the
    //    one deadline.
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
        if (error == EINPROGRESS)
            error = AwaitConnect(fd, wakeFd, deadline, aborted, outcome);
        if (outcome == 0 && error == 0) {
            myFd = fd;
            myConnectMicroseconds = Clock::Microseconds() - myStartMicroseconds;
            break;
        }
        ::close(fd);
        if (outcome == 0) {
            systemError = error;
            if (MillisecondsUntil(deadline) == 0)
                outcome = kErrorTimedOut;
        }
    }
    if (outcome == 0 && myFd < 0)
        outcome = systemError == ECONNREFUSED ? kErrorRefused : kErrorUnreachable;
    // No abort reaches this connect's state after this.
    waker.reset();

    if (outcome != 0)
        return Fail(outcome);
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
