// The simple HTTP and generic probes against the scriptable loopback peer:
// what goes on the wire, and what each reply leaves in the sensor.
#include "EngineTestSupport.h"

#include <QMutexLocker>
#include <chrono>

#include "framework/base/Date.h"
#include "framework/base/NumberText.h"
#include "monitor/EngineLock.h"
#include "support/ClosedPortPeer.h"
#include "support/FixedClock.h"
#include "support/HttpPeer.h"

namespace {

// The instant the fixed clock starts at; expected check times, down dates and notice texts are all
// derived from it.
const QDateTime kCheckTime(QDate(2026, 3, 4), QTime(5, 6, 7));

// Each test gets a freshly started peer and a clock that stands still until the test advances it,
// so times can be compared exactly.
class HTTPProbeTest : public EngineTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a peer
    // that did not start.
    void SetUp() override { ASSERT_TRUE(peer.Start()); }

    QByteArray HostPort() const { return "127.0.0.1:" + QByteArray::number(peer.Port()); }
    // Builds the complete expected request, so a comparison also fixes the order of the headers
    // and the absence of others. A line passed in extra must bring its own line end, because the
    // last "\r\n" is the blank line that closes the headers.
    QByteArray Wire(const QByteArray& target, const QByteArray& browser, const QByteArray& extra = {}) const
    {
        return "GET " + target + " HTTP/1.0\r\n" + "Host: " + HostPort() + "\r\n" + "Accept: */*\r\n" +
               "Accept-Language: en\r\n" + "X-Browser: " + browser + "\r\n" + extra + "\r\n";
    }

    QFServerDefintionRef Simple(const QString& url, const QMap<int, QString>& more = {})
    {
        // The URL is written after the copy, so the url argument wins over a URL in more.
        QMap<int, QString> properties = more;
        properties[SensorProperty::URL] = url;
        return MakeSensor(SensorKind::HTTPPing, QStringLiteral("Web"), properties);
    }
    QFServerDefintionRef Generic(const QString& url, const QString& feature, const QMap<int, QString>& more = {})
    {
        QMap<int, QString> properties = more;
        properties[SensorProperty::URL] = url;
        properties[SensorProperty::Feature] = feature;
        return MakeSensor(SensorKind::Generic, QStringLiteral("Load"), properties);
    }

    HttpPeer peer;
    FixedClock clock{kCheckTime};
};

// The check time in the text form that the CheckTime property holds, for direct comparison.
QString CheckSeconds()
{
    return Str(Date(kCheckTime).TotalSeconds());
}

}  // namespace

TEST_F(HTTPProbeTest, SimpleProbeSendsItsGetWithTheBrowserHeader)
{
    engine->EvalOneSimpleHTTPPing(Simple(peer.Url(QStringLiteral("/status/page.html?x=1&y=2"))));
    EXPECT_EQ(peer.LastRequest(), Wire("/status/page.html?x=1&y=2", "Tarnwick"));
}

TEST_F(HTTPProbeTest, GenericProbeAsksForTheFeatureByNameWithTheBrowserHeader)
{
    // The feature is cut at its colon, trimmed and then percent-encoded: "disk free&pass=x : a"
    // becomes "disk free&pass=x" and goes out as "disk%20free%26pass%3Dx". In the last case the
    // literal is split before "e", since C++ would otherwise read that letter as a further digit
    // of the hex escape.
    const struct {
        const char* feature;
        const char* password;
        const char* target;
    } cases[] = {
        {"load : the one-minute load", "", "/sensor.php?op=load"},
        {"  load  ", "", "/sensor.php?op=load"},
        {"load", "s3cret", "/sensor.php?op=load&pass=s3cret"},
        {"", "", "/sensor.php?op="},
        // Data stays data: no field of its own, no raw blank or line end.
        {"disk free&pass=x : a", "p&w d=1", "/sensor.php?op=disk%20free%26pass%3Dx&pass=p%26w%20d%3D1"},
        {"temp\r\nX-Evil: 1", "", "/sensor.php?op=temp%0D%0AX-Evil"},
        {"gr\xC3\xB6\xC3\x9F" "e", "", "/sensor.php?op=gr%C3%B6%C3%9Fe"},
    };
    for (const auto& c : cases) {
        QMap<int, QString> more;
        // An empty password leaves the property unset, and the expected target then has no pass
        // field at all.
        if (*c.password)
            more[SensorProperty::Password] = QString::fromUtf8(c.password);
        engine->EvalOneGenericWatcher(
            Generic(peer.Url(QStringLiteral("/sensor.php")), QString::fromUtf8(c.feature), more));
        // The generic probe names itself "Norvane X" in X-Browser, where the simple probe sends
        // "Tarnwick".
        EXPECT_EQ(peer.LastRequest(), Wire(c.target, "Norvane X")) << c.feature;
    }
}

TEST_F(HTTPProbeTest, RepliesGiveStatusReplyTextAndSize)
{
    const QByteArray body512(512, 'x');
    // Three outcomes are told apart: the 2xx replies give "up", other replies with complete
    // headers give "noStatus", and a connection that ends before the headers do gives "down". The
    // reply text follows from the code and not from the server's reason phrase, as "999 Odd"
    // shows. The body of an error page still counts in the size: "oops" gives 4.
    const struct {
        const char* name;
        HttpPeerReply reply;
        const char* status;
        const char* replyText;
        const char* size;
        bool downSince;
    } cases[] = {
        {"200 with 512 bytes", HttpPeerReply::Status(200, body512), "up", "200 : Success : OK", "512", false},
        {"204 without body", HttpPeerReply::Status(204), "up", "204 : Success : No Contemt", "0", false},
        {"206", HttpPeerReply::Status(206, "ab"), "up", "206 : Success : Partial Content", "2", false},
        {"404", HttpPeerReply::Status(404, "none"), "noStatus", "404 : Request Incomplete : Not Found", "4", false},
        {"302 not followed", HttpPeerReply::Status(302, "", {{"Location", "/elsewhere"}}), "noStatus",
         "302 : Redirection : Moved Termporarily", "0", false},
        {"500", HttpPeerReply::Status(500, "oops"), "noStatus", "500 : Server Errors : Internal Server Error", "4",
         false},
        {"504", HttpPeerReply::Status(504), "noStatus", "504 : Server Errors : Gateway Time-Out", "0", false},
        {"418 unlisted", HttpPeerReply::Status(418, "tea"), "noStatus", "418 : No explanation", "3", false},
        {"999 unlisted", HttpPeerReply::Raw("HTTP/1.0 999 Odd\r\nContent-Length: 0\r\n\r\n"), "noStatus",
         "999 : No explanation", "0", false},
        {"closed at once", HttpPeerReply::CloseAtOnce(), "down", "", "0", true},
        {"cut inside the headers", HttpPeerReply::Raw("HTTP/1.0 200 OK\r\nContent-"), "down", "", "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the reply of the previous case under the same path.
        peer.On("/page", c.reply);
        for (const bool generic : {false, true}) {
            SCOPED_TRACE(generic ? "generic" : "simple");
            QFServerDefintionRef sensor = generic ? Generic(peer.Url(QStringLiteral("/page")), QStringLiteral("f"))
                                                  : Simple(peer.Url(QStringLiteral("/page")));
            // The generic probe appends its feature to the URL, so the peer needs the same reply
            // under the path with the query.
            if (generic)
                peer.On("/page?op=f", c.reply);
            // The peer counts requests over the whole test, so each probe is measured against the
            // count before it. Exactly one more means that the redirect was not followed and the
            // broken replies were not retried.
            const int before = peer.RequestCount();
            generic ? engine->EvalOneGenericWatcher(sensor) : engine->EvalOneSimpleHTTPPing(sensor);
            EXPECT_EQ(peer.RequestCount(), before + 1);
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), c.status);
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::ReplyText), c.replyText);
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::BytesReceived), c.size);
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::CheckTime), CheckSeconds());
            // Only the "down" cases set the date; with "noStatus" a sensor that was never down
            // stays without one.
            EXPECT_EQ(sensor->GetDownSinceDate().has_value(), c.downSince);
            if (c.downSince) {
                EXPECT_EQ(*sensor->GetDownSinceDate(), kCheckTime);
            }
        }
    }
}

TEST_F(HTTPProbeTest, NoConnectionIsDown)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    const QString closedURL = QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port());
    // TLS is spoken for https: a plain server on the other end fails the
    // handshake instead of being read as plain HTTP.
    const QString tlsURL = QStringLiteral("https://127.0.0.1:%1/").arg(peer.Port());
    // The null QString stands for a sensor with an empty URL, which has to end in the same state
    // as a refused connection or a failed handshake.
    for (const QString& url : {closedURL, tlsURL, QString()}) {
        SCOPED_TRACE(url.toStdString());
        for (const bool generic : {false, true}) {
            QFServerDefintionRef sensor = generic ? Generic(url, QStringLiteral("f")) : Simple(url);
            generic ? engine->EvalOneGenericWatcher(sensor) : engine->EvalOneSimpleHTTPPing(sensor);
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::ReplyText), "");
            EXPECT_EQ(PropertyOf(sensor, SensorProperty::BytesReceived), "0");
            // An empty optional never equals a date, so this also checks that the date is present.
            EXPECT_EQ(sensor->GetDownSinceDate(), kCheckTime);
            // HasProperty tells a value that was never stored from one stored as empty text.
            EXPECT_FALSE(sensor->HasProperty(SensorProperty::GenericValue));
            EXPECT_TRUE(sensor->GetHistory().isEmpty());
        }
    }
}

TEST_F(HTTPProbeTest, DownSinceDateAndNoticesFollowTheDownness)
{
    ClosedPortPeer closed;
    const QString downURL = QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port());
    peer.On("/ok", HttpPeerReply::Body("fine"));
    peer.On("/missing", HttpPeerReply::Status(404));
    // One sensor is used throughout and only its URL changes, so each step starts from the state
    // the step before left behind.
    QFServerDefintionRef sensor = Simple(downURL);

    // Three failures in a row keep the date of the first and give one notice.
    for (int i = 0; i < 3; ++i) {
        engine->EvalOneSimpleHTTPPing(sensor);
        // The checks run at 05:06:07, 05:07:07 and 05:08:07, and the last advance leaves the clock
        // at 05:09:07, the time the later "UP since" notice carries.
        clock.AdvanceSeconds(60);
    }
    EXPECT_EQ(sensor->GetDownSinceDate(), kCheckTime);
    // The notice text runs straight from the date into the sensor's name, "Web", without a
    // separator.
    EXPECT_EQ(notifier.Notices(), QStringList({"DOWN since: 2026-03-04 05:06:07Web"}));

    // An error page leaves the date and sends nothing.
    sensor->SetProperty(SensorProperty::URL, peer.Url(QStringLiteral("/missing")));
    engine->EvalOneSimpleHTTPPing(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "noStatus");
    // "noStatus" lies between the two states: it neither ends the downtime nor starts a new one,
    // so the following "up" still has a downtime to close.
    EXPECT_EQ(sensor->GetDownSinceDate(), kCheckTime);
    EXPECT_EQ(notifier.Notices().size(), 1);

    sensor->SetProperty(SensorProperty::URL, peer.Url(QStringLiteral("/ok")));
    engine->EvalOneSimpleHTTPPing(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    EXPECT_FALSE(sensor->GetDownSinceDate().has_value());
    EXPECT_EQ(notifier.Notices(),
              QStringList({"DOWN since: 2026-03-04 05:06:07Web", "UP since: 2026-03-04 05:09:07Web"}));
    // The simple probe keeps no history.
    EXPECT_TRUE(sensor->GetHistory().isEmpty());
}

TEST_F(HTTPProbeTest, CredentialsGoOnlyOnTheRetryAfterAChallenge)
{
    const QByteArray annPw = "Authorization: Basic " + QByteArray("ann:pw").toBase64() + "\r\n";
    // The second request carries the Basic header even when user and password are both empty:
    // "Og==" is the Base64 form of a lone ":".
    const struct {
        const char* name;
        const char* user;
        const char* password;
        const char* status;
        const char* replyText;
        QByteArray secondAuthorization;
    } cases[] = {
        {"right credentials", "ann", "pw", "up", "200 : Success : OK", annPw},
        {"wrong credentials", "ann", "nope", "noStatus", "401 : Request Incomplete : Unauthorized",
         "Authorization: Basic " + QByteArray("ann:nope").toBase64() + "\r\n"},
        {"no credentials", "", "", "noStatus", "401 : Request Incomplete : Unauthorized",
         "Authorization: Basic Og==\r\n"},
    };
    peer.On("/private", HttpPeerReply::RequireBasic("ann", "pw", HttpPeerReply::Body("granted")));
    // The generic probe also puts the password into the query, so its protected path includes
    // pass=pw.
    peer.On("/private?op=f&pass=pw", HttpPeerReply::RequireBasic("ann", "pw", HttpPeerReply::Body("42")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMap<int, QString> more{{SensorProperty::UserId, QString::fromUtf8(c.user)},
                                {SensorProperty::Password, QString::fromUtf8(c.password)}};
        const int before = peer.RequestCount();
        QFServerDefintionRef sensor = Simple(peer.Url(QStringLiteral("/private")), more);
        engine->EvalOneSimpleHTTPPing(sensor);
        // Two requests exactly: the bare one and a single retry, with no third after a second 401.
        // The assertion is fatal because the lines below index both requests.
        ASSERT_EQ(peer.RequestCount(), before + 2);
        // The first request must match without an extra header, which proves that the credentials
        // are held back until the server asks for them.
        EXPECT_EQ(peer.Requests().at(before), Wire("/private", "Tarnwick"));
        EXPECT_EQ(peer.Requests().at(before + 1), Wire("/private", "Tarnwick", c.secondAuthorization));
        EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), c.status);
        EXPECT_EQ(PropertyOf(sensor, SensorProperty::ReplyText), c.replyText);
    }

    // The generic probe answers the challenge too (its editors set no user).
    QFServerDefintionRef generic = Generic(peer.Url(QStringLiteral("/private")), QStringLiteral("f"),
                                           {{SensorProperty::UserId, QStringLiteral("ann")},
                                            {SensorProperty::Password, QStringLiteral("pw")}});
    const int before = peer.RequestCount();
    engine->EvalOneGenericWatcher(generic);
    ASSERT_EQ(peer.RequestCount(), before + 2);
    EXPECT_EQ(peer.Requests().at(before), Wire("/private?op=f&pass=pw", "Norvane X"));
    // The password travels twice here, in the query and in the Authorization header.
    EXPECT_EQ(peer.Requests().at(before + 1), Wire("/private?op=f&pass=pw", "Norvane X", annPw));
    EXPECT_EQ(PropertyOf(generic, SensorProperty::GenericValue), "42");
}

TEST_F(HTTPProbeTest, GenericValueIsTheWholeBodyAndChangesOnlyWhenUp)
{
    // The path holds "load" alone, since the text after the colon in the feature is not sent.
    peer.On("/v?op=load", HttpPeerReply::Body("42\n"));
    // The expected value 7 differs from the 42 served, so a probe that compared them would show in
    // the status.
    QFServerDefintionRef sensor = Generic(peer.Url(QStringLiteral("/v")), QStringLiteral("load : the load"),
                                          {{SensorProperty::ExpectedValue, QStringLiteral("7")}});
    engine->EvalOneGenericWatcher(sensor);
    // Up whatever the expected value says; the body is kept as it came.
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::GenericValue), "42\n");
    // LastResult is the length of the body in characters: "42\n" has 3, the line end included. For
    // plain ASCII it equals the byte count.
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::LastResult), "3");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::BytesReceived), "3");
    EXPECT_EQ(sensor->GetHistory(), QStringList({"42\n"}));

    // An error page and a failed connection keep the last value.
    peer.On("/v?op=load", HttpPeerReply::Status(500, "broken"));
    engine->EvalOneGenericWatcher(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "noStatus");
    peer.On("/v?op=load", HttpPeerReply::CloseAtOnce());
    engine->EvalOneGenericWatcher(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::GenericValue), "42\n");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::LastResult), "3");
    // Neither failure added an entry, so the history holds successful readings only.
    EXPECT_EQ(sensor->GetHistory(), QStringList({"42\n"}));

    peer.On("/v?op=load", HttpPeerReply::Body("17"));
    engine->EvalOneGenericWatcher(sensor);
    // New readings go to the end, with the oldest first.
    EXPECT_EQ(sensor->GetHistory(), QStringList({"42\n", "17"}));
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::GenericValue), "17");
}

TEST_F(HTTPProbeTest, GenericBodyInPiecesIsJoinedInOrder)
{
    // "grüße": a character split between two pieces still reads whole; the
    // size counts bytes, property 22 characters.
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    // The first piece stops after C3, the first of the two bytes of "ü", so decoding piece by
    // piece would spoil the character. There is no Content-Length, so the body ends when the peer
    // closes the connection.
    peer.On("/p?op=f", HttpPeerReply::Pieces({head + "gr\xC3", "\xBC\xC3\x9F", "e\n"}, 30));
    QFServerDefintionRef sensor = Generic(peer.Url(QStringLiteral("/p")), QStringLiteral("f"));
    engine->EvalOneGenericWatcher(sensor);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::GenericValue), QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e\n"));
    // In bytes: g, r, two for "ü", two for "ß", e and the line end make 8. In characters the same
    // text makes 6.
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::BytesReceived), "8");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::LastResult), "6");
}

TEST_F(HTTPProbeTest, BodiesAreCutAtOneMebibyte)
{
    // Three times the limit, so the cut falls well inside the body.
    const QByteArray huge(3 * 1024 * 1024, '7');
    peer.On("/big", HttpPeerReply::Body(huge));
    peer.On("/big?op=f", HttpPeerReply::Body(huge));
    QFServerDefintionRef simple = Simple(peer.Url(QStringLiteral("/big")));
    engine->EvalOneSimpleHTTPPing(simple);
    // 1048576 is 1024 * 1024; the size reports what was kept of the body, not the 3 MiB served.
    EXPECT_EQ(PropertyOf(simple, SensorProperty::BytesReceived), "1048576");
    QFServerDefintionRef generic = Generic(peer.Url(QStringLiteral("/big")), QStringLiteral("f"));
    engine->EvalOneGenericWatcher(generic);
    EXPECT_EQ(PropertyOf(generic, SensorProperty::BytesReceived), "1048576");
    // Two limits apply one after the other: LastResult counts the body after the cut at one
    // mebibyte, while the stored value keeps just its first 1000 characters.
    EXPECT_EQ(PropertyOf(generic, SensorProperty::LastResult), "1048576");
    EXPECT_EQ(PropertyOf(generic, SensorProperty::GenericValue), QString(1000, QLatin1Char('7')));
}

TEST_F(HTTPProbeTest, AMebibyteReplyOnEveryCheckLeavesTheSensorABoundedShare)
{
    // A value a chart can still read, then a megabyte of text, on every
    // check until the history is full and has turned over.
    const QByteArray reply = "1234 " + QByteArray(1024 * 1024 - 5, 'x');
    peer.On("/big?op=f", HttpPeerReply::Body(reply));
    QFServerDefintionRef sensor = Generic(peer.Url(QStringLiteral("/big")), QStringLiteral("f"));
    Add(sensor);
    // The history holds 201 entries, so 205 checks fill it and push out the 4 oldest.
    const int checks = 205;
    for (int check = 0; check < checks; ++check)
        engine->DoRegularTask();
    // Each pass must have probed the sensor once, although the fixed clock never moves; otherwise
    // the history below would not have turned over.
    ASSERT_EQ(peer.RequestCount(), checks);

    const QString kept = QString::fromLatin1(reply.left(1000));
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "up");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::GenericValue), kept);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::LastResult), "1048576");
    // The previous value is a further copy of the text, so it has to be shortened as well.
    EXPECT_EQ(sensor->GetPreviousProperty(SensorProperty::GenericValue), kept);
    const QStringList history = sensor->GetHistory();
    ASSERT_EQ(history.size(), 201);
    for (const QString& entry : history)
        ASSERT_EQ(entry, kept);
    const qsizetype held = sensor->HeldTextBytes();
    // 201 entries of 1000 characters at 2 bytes each in a QString make 402000 bytes. This lower
    // bound shows that HeldTextBytes really counts the history, which gives the upper bound below
    // its meaning.
    EXPECT_GE(held, 201 * 2000);
    EXPECT_LT(held, QFServerDefintion::kHeldTextLimitBytes);
}

TEST_F(HTTPProbeTest, ASilentServerIsDownWithinTheDeadline)
{
    peer.On("/silent", HttpPeerReply::NeverAnswer());
    QFServerDefintionRef sensor = Simple(peer.Url(QStringLiteral("/silent")));
    // Real time is measured with the steady clock, because the fixture's own clock stands still.
    // The test therefore takes as long as the request deadline itself.
    const auto start = std::chrono::steady_clock::now();
    engine->EvalOneSimpleHTTPPing(sensor);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One second of tolerance below the deadline shows that the probe really waited; the 10
    // seconds above it leave room for a slow machine.
    EXPECT_GE(seconds, HTTPSocket::kRequestDeadlineSeconds - 1);
    EXPECT_LT(seconds, HTTPSocket::kRequestDeadlineSeconds + 10);
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::ReplyText), "");
    EXPECT_TRUE(sensor->GetDownSinceDate().has_value());
}

// Each of the four probes must return on a null sensor without touching it, and the count of 0
// shows that nothing was sent to the peer.
TEST_F(HTTPProbeTest, ANullSensorIsIgnored)
{
    engine->EvalOneSimpleHTTPPing(nullptr);
    engine->EvalOneGenericWatcher(nullptr);
    engine->EvalOneApacheStatus(nullptr);
    engine->EvalOneTCPWatcher(nullptr);
    EXPECT_EQ(peer.RequestCount(), 0);
}
