#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/ApachePeer.h"
#include "support/HttpPeer.h"
#include "support/TcpListenerPeer.h"
#include "framework/HTTPSocket.h"
#include "framework/TCPSocket.h"

TEST(ApachePeer, StartsServesItsStatusPageAndStops)
{
    ApachePeer apache;
    ASSERT_TRUE(apache.Start()) << apache.LastError().toStdString();
    ASSERT_TRUE(apache.IsRunning());

    HTTPSocket socket;
    socket.SetRequestHeader(QStringLiteral("X-Browser"), QStringLiteral("Ostrelle"));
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
    TcpListenerPeer unused;
    std::thread client([&] {
        HTTPSocket socket;
        socket.SendRequest(peer.Url(QStringLiteral("/hang")), 10);
    });
    ASSERT_TRUE(peer.WaitForRequests(1, 5000));
    EXPECT_EQ(peer.OpenConnections(), 1);
    peer.Stop();
    client.join();
    EXPECT_EQ(peer.OpenConnections(), 0);
}
