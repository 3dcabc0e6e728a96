/*
 * Checks the local servers that stand in for remote ones: that the Apache peer serves its status
 * page and frees its port on stopping, and that HttpPeer can stop while a connection is stuck. The
 * two HttpPeer tests block the server in opposite ways, once with a reply that never comes and
 * once with a reply that nobody reads. Both first wait until the request has arrived, so that Stop
 * meets a connection in use.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <thread>

#include "support/QtPrinters.h"
#include "support/ApachePeer.h"
#include "support/HttpPeer.h"
#include "support/TcpListenerPeer.h"
#include "framework/net/HTTPSocket.h"
#include "framework/net/TCPSocket.h"

TEST(ApachePeer, StartsServesItsStatusPageAndStops)
{
    ApachePeer apache;
    ASSERT_TRUE(apache.Start()) << apache.LastError().toStdString();
    ASSERT_TRUE(apache.IsRunning());

    HTTPSocket socket;
    socket.SetRequestHeader(QStringLiteral("X-Browser"), QStringLiteral("Ostrelle"));
    // Stays 0 if no page arrives, which fails the check below. Get must have called the callback
    // by the time it returns.
    int status = 0;
    QByteArray page;
    socket.OnPageReceived = [&](const QString&, int code, const HTTPHeaders&, const QByteArray& content) {
        status = code;
        page = content;
    };
    socket.Get(apache.StatusUrl());
    EXPECT_EQ(status, 200) << apache.ErrorLog().toStdString();
    EXPECT_TRUE(page.contains("Total Accesses: ")) << page.data();
    EXPECT_TRUE(page.contains("BusyWorkers: ")) << page.data();
    EXPECT_TRUE(page.contains("IdleWorkers: ")) << page.data();

    // Read while the server still runs, for the connection attempt after the stop.
    const int port = apache.Port();
    EXPECT_TRUE(apache.Stop()) << apache.LastError().toStdString();
    EXPECT_FALSE(apache.IsRunning());
    TCPSocket after;
    after.SetAddress(QStringLiteral("127.0.0.1"));
    after.SetPort(port);
    after.Connect();
    EXPECT_EQ(after.LastErrorCode(), TCPSocket::kErrorRefused);
}

TEST(HttpPeer, StopEndsConnectionsThatWaitForever)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/hang", HttpPeerReply::NeverAnswer());
    std::thread client([&] {
        HTTPSocket socket;
        socket.SendRequest(peer.Url(QStringLiteral("/hang")), 10);
    });
    ASSERT_TRUE(peer.WaitForRequests(1, 5000));
    EXPECT_EQ(peer.OpenConnections(), 1);
    peer.Stop();
    // Comes back only when SendRequest has returned in the other thread.
    client.join();
    EXPECT_EQ(peer.OpenConnections(), 0);
}

TEST(HttpPeer, StopEndsAReplyToAClientThatStoppedReading)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    // 64 MiB is far more than socket buffers usually hold, so with a client that never reads, most
    // of the body stays unsent.
    peer.On("/flood", HttpPeerReply::Body(QByteArray(64 * 1024 * 1024, 'x')));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(peer.Port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const QByteArray request = "GET /flood HTTP/1.0\r\n\r\n";
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    ASSERT_TRUE(peer.WaitForRequests(1, 5000));
    QElapsedTimer timer;
    timer.start();
    peer.Stop();
    // The client's socket is still open here, so Stop cannot have relied on the client hanging up.
    EXPECT_LT(timer.elapsed(), 5000);
    ::close(fd);
}
