/*
 * Creates and closes IPv4 TCP sockets on loopback; FreePort is a BindAnyPort whose socket is given
 * up again.
 */
#include "support/LoopbackSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int LoopbackSockets::BindAnyPort(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and getsockname then reads the chosen port back into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

int LoopbackSockets::FreePort()
{
    int port = 0;
    int fd = BindAnyPort(&port);
    if (fd < 0)
        return 0;
    CloseFd(fd);
    return port;
}

void LoopbackSockets::CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // The -1 makes a second CloseFd on the same variable harmless.
    fd = -1;
}
