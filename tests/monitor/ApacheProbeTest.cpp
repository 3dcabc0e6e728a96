// The Apache status probe against a real Apache httpd with mod_status, and
// against scripted status pages for the exact figures and rates.
#include "EngineTestSupport.h"

#include <QRegularExpression>
#include <chrono>

#include "framework/base/Date.h"
#include "framework/base/NumberText.h"
#include "support/ApachePeer.h"
#include "support/ClosedPortPeer.h"
#include "support/FixedClock.h"
#include "support/HttpPeer.h"

namespace {

const QDateTime kFirstCheck(QDate(2026, 3, 4), QTime(5, 6, 7));

QFServerDefintionRef Apache(const QString& baseURL)
{
    return MakeSensor(SensorKind::Apache, QStringLiteral("Httpd"), {{SensorProperty::Address, baseURL}});
}

QByteArray StatusPage(int totalAccesses)
{
    return "127.0.0.1\nServerVersion: Apache/2.4\nTotal Accesses: " + QByteArray::number(totalAccesses) +
           "\nTotal kBytes: 345\nCPULoad: .0123\nUptime: 3600\nReqPerSec: .333\nBytesPerSec: 512\n"
           "BytesPerReq: 2048\nBusyWorkers: 1\nIdleWorkers: 7\nScoreboard: _W__....\n";
}

bool IsNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]*\\.?[0-9]+$"));
    return number.match(text).hasMatch();
}

class ScriptedApacheTest : public EngineTest {
protected:
    void SetUp() override { ASSERT_TRUE(peer.Start()); }
    void Serve(const HttpPeerReply& reply) { peer.On("/server-status", reply); }
    // One check as the pass runs it: previous values first.
    void Check(const QFServerDefintionRef& sensor)
    {
        sensor->SaveCurrentToPrevious();
        engine->EvalOneApacheStatus(sensor);
    }

    HttpPeer peer;
    FixedClock clock{kFirstCheck};
};

}  // namespace

TEST(ApacheProbe, RealServerIsUpThenGivesARateThenIsDownWhenStopped)
{
    TempHome home;
    RecordingUserInterface ui;
    RecordingNotifier notifier;
    QFServerManager engine;
    ApachePeer apache;
    ASSERT_TRUE(apache.Start()) << apache.LastError().toStdString();
    FixedClock clock(kFirstCheck);

    QFServerDefintionRef sensor = Apache(apache.BaseUrl());
    sensor->SaveCurrentToPrevious();
    engine.EvalOneApacheStatus(sensor);
    ASSERT_EQ(PropertyOf(sensor, SensorProperty::Status), "up") << apache.ErrorLog().toStdString();
    for (int number : {SensorProperty::TotalAccesses, SensorProperty::TotalKBytes, SensorProperty::Uptime,
                       SensorProperty::BusyWorkers, SensorProperty::IdleWorkers}) {
        EXPECT_TRUE(IsNumber(PropertyOf(sensor, number)))
            << number << ": " << PropertyOf(sensor, number).toStdString();
    }
    // The server gives its averages only once it has been up a second.
    for (int number : {SensorProperty::ReqPerSec, SensorProperty::BytesPerSec, SensorProperty::BytesPerReq}) {
        if (sensor->HasProperty(number)) {
            EXPECT_TRUE(IsNumber(PropertyOf(sensor, number))) << number;
        }
    }
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::CheckTime), Str(Date(kFirstCheck).TotalSeconds()));
    EXPECT_TRUE(sensor->GetHistory().isEmpty());
    EXPECT_FALSE(sensor->GetDownSinceDate().has_value());

    // A minute on, the server has answered at least the first probe.
    clock.AdvanceSeconds(60);
    sensor->SaveCurrentToPrevious();
    engine.EvalOneApacheStatus(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    const double counted =
        Val(PropertyOf(sensor, SensorProperty::TotalAccesses)) - Val(sensor->GetPreviousProperty(SensorProperty::TotalAccesses));
    EXPECT_GE(counted, 1);
    ASSERT_EQ(sensor->GetHistory().size(), 1);
    EXPECT_EQ(sensor->GetHistory().at(0), Str(counted / 60));
    EXPECT_GT(Val(sensor->GetHistory().at(0)), 0);

    ASSERT_TRUE(apache.Stop()) << apache.LastError().toStdString();
    clock.AdvanceSeconds(60);
    sensor->SaveCurrentToPrevious();
    engine.EvalOneApacheStatus(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
    EXPECT_EQ(sensor->GetDownSinceDate(), kFirstCheck.addSecs(120));
    EXPECT_EQ(notifier.Notices(), QStringList({"DOWN since: 2026-03-04 05:08:07Httpd"}));
    // The count did not move: the failed check's rate is 0.
    EXPECT_EQ(sensor->GetHistory().size(), 2);
    EXPECT_EQ(sensor->GetHistory().value(1), "0");
}

TEST(ApacheProbe, RealServerWithoutTheStatusPageThereGivesNoStatus)
{
    TempHome home;
    RecordingUserInterface ui;
    RecordingNotifier notifier;
    QFServerManager engine;
    ApachePeer apache;
    ASSERT_TRUE(apache.Start()) << apache.LastError().toStdString();

    QFServerDefintionRef sensor = Apache(apache.BaseUrl() + QStringLiteral("/missing"));
    sensor->SetDownSinceDate(kFirstCheck);
    engine.EvalOneApacheStatus(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "noStatus");
    EXPECT_FALSE(sensor->HasProperty(SensorProperty::TotalAccesses));
    // The date of an earlier failure stays, and nothing is sent.
    EXPECT_EQ(sensor->GetDownSinceDate(), kFirstCheck);
    EXPECT_EQ(notifier.Notices().size(), 1);
}

TEST_F(ScriptedApacheTest, AsksForTheMachineReadablePageWithItsBrowserHeader)
{
    Serve(HttpPeerReply::Body(StatusPage(1)));
    engine->EvalOneApacheStatus(Apache(peer.Url(QStringLiteral("/apache"))));
    EXPECT_EQ(peer.LastRequest(), "GET /apache/server-status?auto HTTP/1.0\r\n"
                                  "Host: 127.0.0.1:" + QByteArray::number(peer.Port()) + "\r\n"
                                  "Accept: */*\r\n"
                                  "Accept-Language: en\r\n"
                                  "X-Browser: Ostrelle\r\n"
                                  "\r\n");
}

TEST_F(ScriptedApacheTest, FiguresOfThePageGoToTheirProperties)
{
    Serve(HttpPeerReply::Body(StatusPage(1200)));
    QFServerDefintionRef sensor = Apache(peer.Url(QString()));
    engine->EvalOneApacheStatus(sensor);
    const struct {
        int number;
        const char* text;
    } expected[] = {
        {SensorProperty::TotalAccesses, "1200"}, {SensorProperty::TotalKBytes, "345"},
        {SensorProperty::CPULoad, ".0123"},      {SensorProperty::Uptime, "3600"},
        {SensorProperty::ReqPerSec, ".333"},     {SensorProperty::BytesPerSec, "512"},
        {SensorProperty::BytesPerReq, "2048"},   {SensorProperty::BusyWorkers, "1"},
        {SensorProperty::IdleWorkers, "7"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(PropertyOf(sensor, e.number), e.text) << e.number;
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");

    // Keys ignore letter case and blanks; a second ":" ends the value; a
    // figure the next page lacks keeps its value.
    Serve(HttpPeerReply::Body("  total accesses :  1300  \r\nUPTIME: 12:34\nnothing here\n"));
    engine->EvalOneApacheStatus(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::TotalAccesses), "1300");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Uptime), "12");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::BytesPerReq), "2048");
}

TEST_F(ScriptedApacheTest, AFigureOfAMegabyteKeepsItsFirstThousandCharacters)
{
    const QByteArray huge(1024 * 1024 - 64, '9');
    Serve(HttpPeerReply::Body("Total Accesses: 5\nUptime: " + huge + "\n"));
    QFServerDefintionRef sensor = Apache(peer.Url(QString()));
    Check(sensor);
    Check(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Uptime), QString(1000, QLatin1Char('9')));
    EXPECT_EQ(sensor->GetPreviousProperty(SensorProperty::Uptime), QString(1000, QLatin1Char('9')));
    EXPECT_LT(sensor->HeldTextBytes(), 16 * 1024);
}

TEST_F(ScriptedApacheTest, UpMeansThePageNamesAccessesWhateverItsStatus)
{
    ClosedPortPeer closed;
    const struct {
        const char* name;
        HttpPeerReply reply;
        const char* status;
    } cases[] = {
        {"200 with figures", HttpPeerReply::Body(StatusPage(5)), "up"},
        {"500 with figures", HttpPeerReply::Status(500, StatusPage(5)), "up"},
        {"lower case", HttpPeerReply::Body("no accesses yet"), "up"},
        {"200 without figures", HttpPeerReply::Body("It works!"), "noStatus"},
        {"404", HttpPeerReply::Status(404, "Not Found"), "noStatus"},
        {"challenge not answered", HttpPeerReply::RequireBasic("a", "b", HttpPeerReply::Body(StatusPage(5))),
         "noStatus"},
        // A connection was made: only no connection at all is "down".
        {"closed at once", HttpPeerReply::CloseAtOnce(), "noStatus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.reply);
        const int before = peer.RequestCount();
        QFServerDefintionRef sensor = Apache(peer.Url(QString()));
        engine->EvalOneApacheStatus(sensor);
        EXPECT_EQ(peer.RequestCount(), before + 1);
        EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), c.status);
        EXPECT_EQ(sensor->GetDownSinceDate().has_value(), QString(c.status) == "down");
    }
    QFServerDefintionRef refused = Apache(QStringLiteral("http://127.0.0.1:%1").arg(closed.Port()));
    engine->EvalOneApacheStatus(refused);
    EXPECT_EQ(PropertyOf(refused, SensorProperty::Status), "down");
    EXPECT_EQ(refused->GetDownSinceDate(), kFirstCheck);
}

TEST_F(ScriptedApacheTest, TheRateIsRequestsPerSecondBetweenTwoChecks)
{
    QFServerDefintionRef sensor = Apache(peer.Url(QString()));
    Serve(HttpPeerReply::Body(StatusPage(1200)));
    Check(sensor);
    EXPECT_TRUE(sensor->GetHistory().isEmpty());

    clock.AdvanceSeconds(60);
    Serve(HttpPeerReply::Body(StatusPage(1500)));
    Check(sensor);
    EXPECT_EQ(sensor->GetHistory(), QStringList({"5"}));

    // A failed check counts nothing new.
    clock.AdvanceSeconds(30);
    Serve(HttpPeerReply::CloseAtOnce());
    Check(sensor);
    EXPECT_EQ(sensor->GetHistory(), QStringList({"5", "0"}));

    // A restarted server counts from the start again.
    clock.AdvanceSeconds(30);
    Serve(HttpPeerReply::Body(StatusPage(100)));
    Check(sensor);
    EXPECT_EQ(sensor->GetHistory(), QStringList({"5", "0", Str(-1400.0 / 30)}));

    // Two checks within the same second give no rate.
    Serve(HttpPeerReply::Body(StatusPage(200)));
    Check(sensor);
    EXPECT_EQ(sensor->GetHistory().size(), 3);
    // Nor does a clock set back.
    clock.AdvanceSeconds(-10);
    Check(sensor);
    EXPECT_EQ(sensor->GetHistory().size(), 3);
}

TEST_F(ScriptedApacheTest, ASilentServerIsDownWithinTheDeadline)
{
    Serve(HttpPeerReply::NeverAnswer());
    QFServerDefintionRef sensor = Apache(peer.Url(QString()));
    const auto start = std::chrono::steady_clock::now();
    engine->EvalOneApacheStatus(sensor);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, HTTPSocket::kRequestDeadlineSeconds - 1);
    EXPECT_LT(seconds, HTTPSocket::kRequestDeadlineSeconds + 10);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
    EXPECT_EQ(notifier.Notices(), QStringList({"DOWN since: 2026-03-04 05:06:07Httpd"}));
}
