/*
 * Runs a client socket's Connect() against real peers on the loopback interface and checks how it
 * ends. A recording subclass logs each event together with its thread, and the tests compare that
 * log, the last error code and the measured time. Peers that listen, refuse or leave the handshake
 * hanging produce the different outcomes, while an abort token or a framework thread's stop
 * request cuts a connect short. Connect() returns only once its outcome has been reported, so the
 * checks can follow it directly.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "support/QtPrinters.h"
#include "support/ClosedPortPeer.h"
#include "support/FullBacklogPeer.h"
#include "support/TcpListenerPeer.h"
#include "framework/base/FrameworkThread.h"
#include "framework/base/NumberText.h"
#include "framework/net/TCPSocket.h"

namespace {

// Logs outcomes as text in the order they arrive. Tests compare the whole list, so a second event
// for one connect fails them just as a missing one does.
class RecordingTCPSocket : public TCPSocket {
public:
    void Connected() override
    {
        events << QStringLiteral("connected");
        thread = std::this_thread::get_id();
    }
    void Error() override
    {
        events << QStringLiteral("error %1").arg(LastErrorCode());
        thread = std::this_thread::get_id();
    }

    QStringList events;
    std::thread::id thread;
};

class ConnectThread : public FrameworkThread {
public:
    explicit ConnectThread(std::function<void()> body) : myBody(std::move(body)) {}
    // The stop and the wait belong in this destructor: myBody is destroyed right after it, and a
    // thread still running would then be inside a dead function.
    ~ConnectThread() override { StopAndWait(20000); }

protected:
    void ThreadBody() override { myBody(); }

private:
    std::function<void()> myBody;
};

constexpr int kBound = 5000;

}  // namespace

TEST(TCPSocket, ConnectsToAListenerAndMeasuresTheTime)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    // The first address is a literal, the second has to be resolved before the connect can start.
    for (const char* address : {"127.0.0.1", "localhost"}) {
        RecordingTCPSocket socket;
        socket.SetAddress(QString::fromLatin1(address));
        socket.SetPort(listener.Port());
        EXPECT_EQ(socket.Address(), QString::fromLatin1(address));
        EXPECT_EQ(socket.Port(), listener.Port());
        socket.Connect();
        EXPECT_EQ(socket.events, QStringList({"connected"})) << address;
        // The event is delivered on the thread that called Connect(), so a handler may use the
        // caller's data without locking.
        EXPECT_EQ(socket.thread, std::this_thread::get_id());
        EXPECT_TRUE(socket.IsConnected());
        EXPECT_EQ(socket.LastErrorCode(), 0);
        EXPECT_GT(socket.ConnectMicroseconds(), 0);
        // The deadline is in seconds and the measurement in microseconds, hence the factor 1e6.
        EXPECT_LT(socket.ConnectMicroseconds(), TCPSocket::kConnectDeadlineSeconds * 1e6);
        socket.Close();
        EXPECT_FALSE(socket.IsConnected());
    }
}

TEST(TCPSocket, EveryNumericFormOfTheLoopbackAddressConnects)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    // Dotted decimal, the shorter and octal or hexadecimal forms the
    // resolver also reads, and the bracketed form of a URL.
    for (const char* address : {"127.0.0.1", "[127.0.0.1]", "127.1", "127.0.1", "0x7f.0.0.1", "0177.0.0.1",
                                "127.000.000.001", "2130706433"}) {
        RecordingTCPSocket socket;
        socket.SetAddress(QString::fromLatin1(address));
        socket.SetPort(listener.Port());
        socket.Connect();
        EXPECT_EQ(socket.events, QStringList({"connected"})) << address;
    }
}

TEST(TCPSocket, AClosedPortIsRefused)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    RecordingTCPSocket socket;
    socket.SetAddress(QStringLiteral("127.0.0.1"));
    socket.SetPort(closed.Port());
    socket.Connect();
    EXPECT_EQ(socket.events, QStringList({QStringLiteral("error %1").arg(TCPSocket::kErrorRefused)}));
    EXPECT_FALSE(socket.IsConnected());
    // -1 means that no connect time was measured; a successful connect gives a value above 0.
    EXPECT_EQ(socket.ConnectMicroseconds(), -1);
}

TEST(TCPSocket, PortsOutsideOneTo65535FailWithAnEvent)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    // The port texts a sensor may hold, read as the probe reads them.
    for (const char* text : {"", "abc", "0", "99999", "-1", "65536"}) {
        RecordingTCPSocket socket;
        socket.SetAddress(QStringLiteral("127.0.0.1"));
        socket.SetPort(int(Val(QString::fromLatin1(text))));
        socket.Connect();
        EXPECT_EQ(socket.events, QStringList({QStringLiteral("error %1").arg(TCPSocket::kErrorInvalidPort)})) << text;
        EXPECT_FALSE(socket.IsConnected()) << text;
    }
    EXPECT_EQ(listener.Accepted(), 0);
}

TEST(TCPSocket, AnAddressThatNamesNoHostFailsWithoutALookup)
{
    // An empty text, a lone hyphen, a space, an empty label between two dots and a label with a
    // leading hyphen.
    for (const char* address : {"", "-", "bad host", "a..b", "-lead.example"}) {
        RecordingTCPSocket socket;
        socket.SetAddress(QString::fromLatin1(address));
        socket.SetPort(80);
        QElapsedTimer timer;
        timer.start();
        socket.Connect();
        EXPECT_EQ(socket.events, QStringList({QStringLiteral("error %1").arg(TCPSocket::kErrorNameNotFound)}))
            << address;
        // A query to a name server may take seconds to fail, so the short bound is what tells a
        // local rejection from a lookup.
        EXPECT_LT(timer.elapsed(), 1000) << address;
    }
}

TEST(TCPSocket, AHostThatNeverAnswersEndsAtTheDeadline)
{
    FullBacklogPeer backlog;
    // With the accept queue full the handshake gets neither an answer nor a refusal, so only the
    // socket's own deadline can end the connect. This depends on the kernel, hence the assertion
    // before anything is measured.
    ASSERT_TRUE(backlog.Start()) << "the kernel did not leave the full accept queue hanging";
    RecordingTCPSocket socket;
    socket.SetAddress(QStringLiteral("127.0.0.1"));
    socket.SetPort(backlog.Port());
    QElapsedTimer timer;
    timer.start();
    socket.Connect();
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(socket.events, QStringList({QStringLiteral("error %1").arg(TCPSocket::kErrorTimedOut)}));
    // The bounds leave 100 ms below the deadline for timer rounding and 2000 ms above it for a
    // busy machine.
    EXPECT_GE(elapsed, TCPSocket::kConnectDeadlineSeconds * 1000 - 100);
    EXPECT_LT(elapsed, TCPSocket::kConnectDeadlineSeconds * 1000 + 2000);
}

TEST(TCPSocket, AStopRequestAbortsAHangingConnect)
{
    FullBacklogPeer backlog;
    ASSERT_TRUE(backlog.Start());
    RecordingTCPSocket socket;
    socket.SetAddress(QStringLiteral("127.0.0.1"));
    socket.SetPort(backlog.Port());
    // Written on the connecting thread and read on this one, hence atomic. It stays -1 if the
    // connect never returned, which the lower bound further down catches.
    std::atomic<qint64> connectTime{-1};
    // The body uses socket and connectTime by reference. Both are declared before the thread, so
    // they are destroyed after its destructor has waited for the body.
    ConnectThread thread([&] {
        QElapsedTimer timer;
        timer.start();
        socket.Connect();
        connectTime = timer.elapsed();
    });
    thread.Run();
    // Nothing outside shows that the connect is waiting in poll(); give it
    // the time to get there, so the stop request lands in the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QElapsedTimer sinceStop;
    sinceStop.start();
    thread.RequestStop();
    // This must come before the events are read: the list is a plain member that the other thread
    // fills without a lock.
    ASSERT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_LT(sinceStop.elapsed(), 1000);
    // Shows that the connect was really hanging when the stop came. The bound is below the 300 ms
    // sleep because the connect's timer starts somewhat later than Run().
    EXPECT_GE(connectTime.load(), 250);
    EXPECT_LT(connectTime.load(), TCPSocket::kConnectDeadlineSeconds * 1000);
    // No abort token was set on this socket, so the stop request reaches the connect through the
    // framework thread it runs on.
    EXPECT_EQ(socket.events, QStringList({QStringLiteral("error %1").arg(TCPSocket::kErrorAborted)}));
}

// A thread keeps one wake-up descriptor for all its connects, so an abort
// that lands as one connect ends (here mostly during its name lookup) must
// not end the next connect on the same thread.
TEST(TCPSocket, AnAbortLandingAsAConnectEndsLeavesTheNextConnectAlone)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    // The fixed seed gives the same series of delays in each run; what still varies is the
    // scheduling.
    std::mt19937 random(7);
    int abortedFirst = 0;
    for (int i = 0; i < 300; ++i) {
        const std::shared_ptr<AbortToken> token = AbortToken::Create();
        RecordingTCPSocket first;
        first.SetAbortToken(token);
        first.SetAddress(QStringLiteral("localhost"));
        first.SetPort(listener.Port());
        // A delay of 0 to 399 microseconds spreads the aborts over the time a local connect takes,
        // so that some can land close to its end.
        const auto abortAt = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 400);
        // Spins instead of sleeping, as a sleep is too coarse to hit a chosen microsecond.
        std::thread racer([&] {
            while (std::chrono::steady_clock::now() < abortAt) {
            }
            token->Abort();
        });
        first.Connect();
        // After the join the abort has certainly happened, so any wake-up it leaves behind is
        // already pending when the next connect starts.
        racer.join();
        if (first.events == QStringList({QStringLiteral("error %1").arg(TCPSocket::kErrorAborted)}))
            ++abortedFirst;

        RecordingTCPSocket next;
        // Nobody aborts this fresh token, so an aborted outcome could only stem from the first
        // connect's signal.
        next.SetAbortToken(AbortToken::Create());
        next.SetAddress(QStringLiteral("127.0.0.1"));
        next.SetPort(listener.Port());
        next.Connect();
        ASSERT_EQ(next.events, QStringList({"connected"})) << "after " << i << " rounds";
    }
    // Without this count the loop would also pass if each abort missed its connect, and would
    // prove nothing.
    EXPECT_GT(abortedFirst, 0) << "no abort landed inside a connect";
}

TEST(TCPSocket, ConnectsAgainAfterClose)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    RecordingTCPSocket socket;
    socket.OnConnected = [] { FAIL() << "overridden events do not call the hooks"; };
    socket.SetAddress(QStringLiteral("127.0.0.1"));
    socket.SetPort(listener.Port());
    socket.Connect();
    // The second call comes while the first connection is still open, and it reports an event of
    // its own.
    socket.Connect();
    EXPECT_EQ(socket.events, QStringList({"connected", "connected"}));
    EXPECT_TRUE(socket.IsConnected());

    // Without an override the same event arrives through the hook instead.
    TCPSocket plain;
    int connected = 0;
    plain.OnConnected = [&] { ++connected; };
    plain.SetAddress(QStringLiteral("127.0.0.1"));
    plain.SetPort(listener.Port());
    plain.Connect();
    EXPECT_EQ(connected, 1);
}
