#include "support/FullBacklogPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "support/LoopbackSockets.h"

namespace {

constexpr int kMaxFillers = 16;
// How long a filler may take before we count it as hanging: loopback
// handshakes complete in microseconds.
constexpr int kFillerWaitMilliseconds = 300;

// A non-blocking connect to 127.0.0.1:port; answers the socket and whether
// the handshake completed within the wait.
int ConnectFiller(int port, bool* completed)
{
    *completed = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        *completed = true;
        return fd;
    }
    if (errno != EINPROGRESS)
        return fd;
    pollfd pfd{fd, POLLOUT, 0};
    if (::poll(&pfd, 1, kFillerWaitMilliseconds) == 1) {
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        *completed = error == 0;
    }
    return fd;
}

}  // namespace

FullBacklogPeer::~FullBacklogPeer()
{
    Stop();
}

bool FullBacklogPeer::Start()
{
    if (myListener >= 0)
        return true;
    myListener = LoopbackSockets::BindAnyPort(&myPort);
    if (myListener < 0 || ::listen(myListener, 0) != 0) {
        LoopbackSockets::CloseFd(myListener);
        return false;
    }
    for (int i = 0; i < kMaxFillers; ++i) {
        bool completed = false;
        int fd = ConnectFiller(myPort, &completed);
        if (fd < 0)
            break;
        if (!completed) {
            // This one hangs: the queue is full. It goes, so that it cannot
            // complete later and take a place.
            LoopbackSockets::CloseFd(fd);
            return true;
        }
        myFillers.push_back(fd);
    }
    Stop();
    return false;
}

void FullBacklogPeer::Stop()
{
    for (int& fd : myFillers)
        LoopbackSockets::CloseFd(fd);
    myFillers.clear();
    LoopbackSockets::CloseFd(myListener);
}
