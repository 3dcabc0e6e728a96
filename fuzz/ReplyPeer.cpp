#include "ReplyPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A client that sends no whole request in this time is given up.
constexpr int kRequestWaitMilliseconds = 2000;
constexpr qsizetype kMaxRequestBytes = 64 * 1024;

// Waits until fd is readable, or wakeFd is signalled, or the time is up;
// answers whether fd is readable.
bool WaitReadable(int fd, int wakeFd, int milliseconds)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN);
    }
}

}  // namespace

ReplyPeer::~ReplyPeer()
{
    if (myThread.joinable()) {
        const uint64_t one = 1;
        (void)!::write(myWakeFd, &one, sizeof one);
        myThread.join();
    }
    if (myListener >= 0)
        ::close(myListener);
    if (myWakeFd >= 0)
        ::close(myWakeFd);
}

bool ReplyPeer::Start()
{
    myListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    myWakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (myListener < 0 || myWakeFd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(myListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(myListener, 16) != 0 ||
        ::getsockname(myListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    myPort = ntohs(address.sin_port);
    myThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void ReplyPeer::SetReply(const QByteArray& bytes)
{
    std::lock_guard lock(myMutex);
    myReply = bytes;
}

QByteArray ReplyPeer::Reply() const
{
    std::lock_guard lock(myMutex);
    return myReply;
}

void ReplyPeer::AcceptLoop()
{
    for (;;) {
        if (!WaitReadable(myListener, myWakeFd, -1))
            return;
        const int fd = ::accept4(myListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Serve(fd);
        ::close(fd);
    }
}

void ReplyPeer::Serve(int fd)
{
    // The whole request is read before the answer goes out, so closing
    // leaves nothing unread behind (which would reset the connection
    // before the client has read the answer).
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && request.size() < kMaxRequestBytes) {
        if (!WaitReadable(fd, myWakeFd, kRequestWaitMilliseconds))
            return;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, got);
    }
    const QByteArray reply = Reply();
    qsizetype sent = 0;
    while (sent < reply.size()) {
        const ssize_t wrote = ::send(fd, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;  // the client has gone, having read what it wanted
        sent += wrote;
    }
}
