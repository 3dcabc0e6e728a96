// The TCP latency probe against loopback listeners, a closed port, a
// listener that never completes a handshake and unusable ports.
#include "EngineTestSupport.h"

#include <chrono>

#include "framework/base/Date.h"
#include "framework/base/NumberText.h"
#include "monitor/TCPWatcherPart.h"
#include "support/ClosedPortPeer.h"
#include "support/FixedClock.h"
#include "support/FullBacklogPeer.h"
#include "support/TcpListenerPeer.h"

namespace {

class TCPProbeTest : public EngineTest {
protected:
    QFServerDefintionRef Tcp(const QString& address, const QString& port)
    {
        return MakeSensor(SensorKind::TCPWatcher, QStringLiteral("Gate"),
                          {{SensorProperty::Address, address}, {SensorProperty::Port, port}});
    }
};

void ExpectFailed(const QFServerDefintionRef& sensor)
{
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::LastResult), "down");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Latency), "-1");
    EXPECT_EQ(sensor->GetHistory(), QStringList({"-1"}));
    EXPECT_TRUE(sensor->GetDownSinceDate().has_value());
}

}  // namespace

TEST_F(TCPProbeTest, AListenerIsUpWithItsConnectTime)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    QFServerDefintionRef sensor = Tcp(QStringLiteral("127.0.0.1"), QString::number(listener.Port()));
    const double before = std::floor(Date().TotalSeconds());
    engine->EvalOneTCPWatcher(sensor);
    const double after = std::floor(Date().TotalSeconds());

    EXPECT_TRUE(WaitUntil([&] { return listener.Accepted() == 1; }, 5000));
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::LastResult), "connected");
    const QString latency = PropertyOf(sensor, SensorProperty::Latency);
    EXPECT_GT(Val(latency), 0.0) << latency.toStdString();
    EXPECT_LT(Val(latency), 5000.0) << latency.toStdString();
    EXPECT_EQ(sensor->GetHistory(), QStringList({latency}));
    EXPECT_FALSE(sensor->GetDownSinceDate().has_value());
    const QString checked = PropertyOf(sensor, SensorProperty::CheckTime);
    EXPECT_FALSE(checked.contains(QLatin1Char('.'))) << checked.toStdString();
    EXPECT_GE(Val(checked), before);
    EXPECT_LE(Val(checked), after);
    // The port may carry text after its number.
    QFServerDefintionRef trailing = Tcp(QStringLiteral("127.0.0.1"), QString::number(listener.Port()) + " (web)");
    engine->EvalOneTCPWatcher(trailing);
    EXPECT_EQ(PropertyOf(trailing, SensorProperty::Status), "up");
}

TEST_F(TCPProbeTest, EveryFailedConnectLooksTheSame)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    const struct {
        const char* name;
        QString address;
        QString port;
    } cases[] = {
        {"closed port", QStringLiteral("127.0.0.1"), QString::number(closed.Port())},
        {"empty port", QStringLiteral("127.0.0.1"), QString()},
        {"port abc", QStringLiteral("127.0.0.1"), QStringLiteral("abc")},
        {"port 0", QStringLiteral("127.0.0.1"), QStringLiteral("0")},
        {"port 99999", QStringLiteral("127.0.0.1"), QStringLiteral("99999")},
        {"port 99999 over a listener's port", QStringLiteral("127.0.0.1"),
         QString::number(listener.Port() + 65536)},
        {"negative port", QStringLiteral("127.0.0.1"), QStringLiteral("-80")},
        {"default address", QStringLiteral("-"), QString::number(listener.Port())},
        {"empty address", QString(), QString::number(listener.Port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFServerDefintionRef sensor = Tcp(c.address, c.port);
        engine->EvalOneTCPWatcher(sensor);
        ExpectFailed(sensor);
    }
    EXPECT_EQ(listener.Accepted(), 0);
}

TEST_F(TCPProbeTest, AHostThatNeverAnswersIsDownWithinTheConnectDeadline)
{
    FullBacklogPeer full;
    ASSERT_TRUE(full.Start());
    QFServerDefintionRef sensor = Tcp(QStringLiteral("127.0.0.1"), QString::number(full.Port()));
    const auto start = std::chrono::steady_clock::now();
    engine->EvalOneTCPWatcher(sensor);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, TCPSocket::kConnectDeadlineSeconds - 1);
    EXPECT_LT(seconds, TCPSocket::kConnectDeadlineSeconds + 5);
    ExpectFailed(sensor);
}

TEST_F(TCPProbeTest, FailuresInARowKeepTheFirstDownDateUntilASuccess)
{
    FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ClosedPortPeer closed;
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    QFServerDefintionRef sensor = Tcp(QStringLiteral("127.0.0.1"), QString::number(closed.Port()));
    for (int i = 0; i < 3; ++i) {
        engine->EvalOneTCPWatcher(sensor);
        clock.AdvanceSeconds(5);
    }
    EXPECT_EQ(sensor->GetDownSinceDate(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(sensor->GetHistory(), QStringList({"-1", "-1", "-1"}));
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::CheckTime),
              Str(Date(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 17))).TotalSeconds()));

    sensor->SetProperty(SensorProperty::Port, QString::number(listener.Port()));
    engine->EvalOneTCPWatcher(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    EXPECT_FALSE(sensor->GetDownSinceDate().has_value());
    EXPECT_EQ(notifier.Notices(),
              QStringList({"DOWN since: 2026-03-04 05:06:07Gate", "UP since: 2026-03-04 05:06:22Gate"}));
    EXPECT_EQ(sensor->GetHistory().size(), 4);
}

TEST(TCPWatcherPart, ConnectTimeIsInMillisecondsAndMinusOneWithoutAConnect)
{
    TCPWatcherPart part;
    EXPECT_TRUE(part.HasFailed());
    EXPECT_EQ(part.GetSecondsTillConnect(), -1);
    part.myStartDate = 1000000;
    part.myConnectDate = 1023456;
    EXPECT_FALSE(part.HasFailed());
    EXPECT_DOUBLE_EQ(part.GetSecondsTillConnect(), 23.456);
    EXPECT_EQ(Str(part.GetSecondsTillConnect()), "23.456");
    part.myStartDate = 0;
    EXPECT_EQ(part.GetSecondsTillConnect(), -1);
}
