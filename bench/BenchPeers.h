// Loopback peers and helpers shared by the engine's benchmarks: a listener
// that accepts and closes, many listeners on distinct ports served by one
// thread, a small HTTP/1.0 server that answers every request with one fixed
// page (or a megabyte), a raw-socket GET, a quiet user interface, the
// resident size, a stopwatch and percentiles.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "framework/base/UserInterface.h"
#include "monitor/QFServerDefintion.h"

namespace Bench {

// Swallows the log store's one-time creation message; counts any other.
class QuietInterface : public UserInterface {
public:
    int messages = 0;
    bool counting = false;
    void MessageBox(const QString& text) override
    {
        if (!counting)
            return;
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    }
    void Beep() override {}
    void Quit(int code) override { NoteQuit(code); }
};

// A 127.0.0.1 listener on a port of the system's choosing; answer() runs
// for each accepted connection on the peer's own thread, then it closes.
class LoopbackPeer {
public:
    using Answer = void (*)(int fd);

    explicit LoopbackPeer(Answer answer = nullptr) : myAnswer(answer) {}
    ~LoopbackPeer() { Stop(); }

    bool Start()
    {
        myListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(myListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(myListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(myListener, 4096) != 0)
            return false;
        socklen_t length = sizeof address;
        getsockname(myListener, reinterpret_cast<sockaddr*>(&address), &length);
        myPort = ntohs(address.sin_port);
        myWake = eventfd(0, EFD_CLOEXEC);
        myThread = std::thread([this] { Loop(); });
        return true;
    }
    void Stop()
    {
        if (!myThread.joinable())
            return;
        const uint64_t one = 1;
        (void)!write(myWake, &one, sizeof one);
        myThread.join();
        close(myListener);
        close(myWake);
    }
    int Port() const { return myPort; }
    long Accepted() const { return myAccepted.load(); }

private:
    void Loop()
    {
        pollfd fds[2] = {{myListener, POLLIN, 0}, {myWake, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            const int fd = accept4(myListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++myAccepted;
            if (myAnswer)
                myAnswer(fd);
            close(fd);
        }
    }

    Answer myAnswer;
    int myListener = -1;
    int myWake = -1;
    int myPort = 0;
    std::atomic<long> myAccepted{0};
    std::thread myThread;
};

// Listeners on `count` distinct 127.0.0.1 ports, all served by one thread
// (epoll): answer() runs for each accepted connection, which then closes.
// Spreading the connections over many ports keeps the kernel's TIME_WAIT
// entries from piling up on one port pair, which made single rounds of a
// one-port loop range from 0.5x to 20x. CloseAll and ReopenAll take the
// listeners away and back on the same ports (connects are refused
// meanwhile).
class PortFarm {
public:
    using Answer = void (*)(int fd);

    explicit PortFarm(int count, Answer answer = nullptr) : myCount(count), myAnswer(answer) {}
    ~PortFarm() { Stop(); }

    bool Start()
    {
        myEpoll = epoll_create1(EPOLL_CLOEXEC);
        myWake = eventfd(0, EFD_CLOEXEC);
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = myWake;
        epoll_ctl(myEpoll, EPOLL_CTL_ADD, myWake, &wake);
        myListeners.assign(size_t(myCount), -1);
        myPorts.assign(size_t(myCount), 0);
        if (!ReopenAll())
            return false;
        myThread = std::thread([this] { Loop(); });
        return true;
    }
    void Stop()
    {
        if (myThread.joinable()) {
            const uint64_t one = 1;
            (void)!write(myWake, &one, sizeof one);
            myThread.join();
        }
        CloseAll();
        if (myEpoll >= 0)
            close(myEpoll);
        if (myWake >= 0)
            close(myWake);
        myEpoll = myWake = -1;
    }
    // Closes every listener: a connect to the ports is refused.
    void CloseAll()
    {
        for (int& fd : myListeners) {
            if (fd >= 0) {
                epoll_ctl(myEpoll, EPOLL_CTL_DEL, fd, nullptr);
                close(fd);
                fd = -1;
            }
        }
    }
    // Listens again on the ports of the first start (any free port then).
    bool ReopenAll()
    {
        for (size_t i = 0; i < myListeners.size(); ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            const int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(uint16_t(myPorts[i]));
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1024) != 0) {
                close(fd);
                return false;
            }
            socklen_t length = sizeof address;
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
            myPorts[i] = ntohs(address.sin_port);
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = fd;
            epoll_ctl(myEpoll, EPOLL_CTL_ADD, fd, &event);
            myListeners[i] = fd;
        }
        return true;
    }
    int Count() const { return myCount; }
    int Port(int i) const { return myPorts[size_t(i)]; }
    long Accepted() const { return myAccepted.load(); }

private:
    void Loop()
    {
        epoll_event events[64];
        for (;;) {
            const int n = epoll_wait(myEpoll, events, 64, -1);
            for (int k = 0; k < n; ++k) {
                if (events[k].data.fd == myWake)
                    return;
                for (;;) {
                    const int fd = accept4(events[k].data.fd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd < 0)
                        break;
                    ++myAccepted;
                    if (myAnswer)
                        myAnswer(fd);
                    close(fd);
                }
            }
        }
    }

    int myCount;
    Answer myAnswer;
    int myEpoll = -1;
    int myWake = -1;
    std::vector<int> myListeners;
    std::vector<int> myPorts;
    std::atomic<long> myAccepted{0};
    std::thread myThread;
};

// Reads up to the end of one request head; false when the client went
// away first.
inline bool ReadRequestHead(int fd)
{
    char buffer[4096];
    size_t have = 0;
    while (have < sizeof buffer) {
        const ssize_t n = read(fd, buffer + have, sizeof buffer - have);
        if (n <= 0)
            return false;
        have += size_t(n);
        if (memmem(buffer, have, "\r\n\r\n", 4))
            break;
    }
    return true;
}

// Reads one request head and answers a small fixed page.
inline void AnswerFixedPage(int fd)
{
    static const char reply[] =
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nhello world\n";
    if (!ReadRequestHead(fd))
        return;
    (void)!write(fd, reply, sizeof reply - 1);
    shutdown(fd, SHUT_WR);
}

// Reads one request head and answers a 1 MiB page: a number, then text.
inline void AnswerMegabytePage(int fd)
{
    static const QByteArray reply = [] {
        const QByteArray body = "1234 " + QByteArray(1024 * 1024 - 5, 'x');
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }();
    if (!ReadRequestHead(fd))
        return;
    for (qsizetype sent = 0; sent < reply.size();) {
        const ssize_t n = write(fd, reply.constData() + sent, size_t(reply.size() - sent));
        if (n <= 0)
            return;
        sent += n;
    }
    shutdown(fd, SHUT_WR);
}

// One HTTP/1.0 GET of path from 127.0.0.1:port over a plain blocking
// socket: the request line, Host and X-Browser, then everything the server
// sends until it closes. The least an HTTP probe can do. Answers the bytes
// received, -1 on failure.
inline long RawGet(int port, const char* path)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    char request[256];
    const int length = std::snprintf(request, sizeof request,
                                     "GET %s HTTP/1.0\r\nHost: 127.0.0.1:%d\r\nX-Browser: Tarnwick\r\n\r\n", path, port);
    long received = 0;
    if (write(fd, request, size_t(length)) == length) {
        char buffer[16384];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            received += n;
    }
    close(fd);
    return received > 0 ? received : -1;
}

// VmRSS of this process in kilobytes.
inline long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// How long work takes, in milliseconds.
inline double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The p-th percentile (0..100) of values, nearest rank.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t rank = size_t(p / 100.0 * double(values.size()) + 0.5);
    rank = std::clamp<size_t>(rank, 1, values.size());
    return values[rank - 1];
}

// A blocking connect to 127.0.0.1:port, closed at once; answers the
// microseconds from socket() until the connection stood, -1 on failure.
inline double BareConnectMicroseconds(int port, double (*now)())
{
    const double start = now();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const double end = now();
    close(fd);
    return ok ? end - start : -1;
}

// A TCP sensor named name, watching port on 127.0.0.1; never checked yet.
inline QFServerDefintionRef LoopbackTcpSensor(const QString& name, int port)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    sensor->SetProperty(SensorProperty::Name, name);
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
    sensor->SetProperty(SensorProperty::Port, QString::number(port));
    return sensor;
}

}  // namespace Bench
