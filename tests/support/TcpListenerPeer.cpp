/*
 * Accepts connections on a thread of its own that sleeps in poll on two descriptors, the listener
 * and an event used to end it. Stop signals the event, joins the thread and only then closes both,
 * so the loop never polls a closed descriptor.
 */
#include "support/TcpListenerPeer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "support/LoopbackSockets.h"

TcpListenerPeer::~TcpListenerPeer()
{
    Stop();
}

bool TcpListenerPeer::Start()
{
    // A second Start keeps the running listener and its port.
    if (myListener >= 0)
        return true;
    myListener = LoopbackSockets::BindAnyPort(&myPort);
    if (myListener < 0 || ::listen(myListener, 64) != 0) {
        LoopbackSockets::CloseFd(myListener);
        return false;
    }
    myWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    myThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void TcpListenerPeer::Stop()
{
    if (myListener < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(myWakeFd, &one, sizeof(one));
    if (myThread.joinable())
        myThread.join();
    LoopbackSockets::CloseFd(myListener);
    LoopbackSockets::CloseFd(myWakeFd);
}

void TcpListenerPeer::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{myListener, POLLIN, 0}, {myWakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        // After EINTR revents still holds the zeros set above, so the loop simply polls again.
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(myListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            ++myAccepted;
            ::close(fd);
        }
    }
}
