#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <thread>

#include "support/QtPrinters.h"
#include "support/ClosedPortPeer.h"
#include "support/HttpPeer.h"
#include "framework/base/FrameworkThread.h"
#include "framework/net/HTTPSocket.h"

namespace {

// Records every event in order as a short line, and what the page carried.
class RecordingSocket : public HTTPSocket {
public:
    bool AuthenticationRequired(const HTTPHeaders& headers, QString& userName, QString& password) override
    {
        events << QStringLiteral("auth %1").arg(headers.Value(QStringLiteral("WWW-Authenticate")));
        if (!answerChallenge)
            return false;
        userName = user;
        password = secret;
        return true;
    }
    void HeadersReceived(const HTTPHeaders& headers, int httpStatus) override
    {
        events << QStringLiteral("headers %1").arg(httpStatus);
        headerCount = headers.Count();
        threads.push_back(std::this_thread::get_id());
    }
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData) override
    {
        ++progressCount;
        lastReceived = bytesReceived;
        lastTotal = totalBytes;
        joined += newData;
        threads.push_back(std::this_thread::get_id());
    }
    void PageReceived(const QString& url, int httpStatus, const HTTPHeaders&, const QByteArray& content) override
    {
        events << QStringLiteral("page %1").arg(httpStatus);
        pageUrl = url;
        body = content;
        threads.push_back(std::this_thread::get_id());
    }
    void Error(int code) override
    {
        events << QStringLiteral("error %1").arg(code);
        threads.push_back(std::this_thread::get_id());
    }

    bool answerChallenge = false;
    QString user;
    QString secret;

    QStringList events;
    int headerCount = 0;
    int progressCount = 0;
    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    QByteArray joined;
    QString pageUrl;
    QByteArray body;
    std::vector<std::thread::id> threads;
};

// Runs a body on a framework thread, as the polling engine runs its probes.
class ProbeThread : public FrameworkThread {
public:
    explicit ProbeThread(std::function<void()> body) : myBody(std::move(body)) {}
    ~ProbeThread() override { StopAndWait(20000); }

protected:
    void ThreadBody() override { myBody(); }

private:
    std::function<void()> myBody;
};

class HTTPSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.Start()); }
    QByteArray HostPort() const { return "127.0.0.1:" + QByteArray::number(peer.Port()); }

    HttpPeer peer;
};

constexpr int kBound = 5000;

}  // namespace

TEST_F(HTTPSocketTest, SendsExactlyTheRequestLineAndHeadersOfAnHTTP10Get)
{
    RecordingSocket socket;
    EXPECT_TRUE(socket.SetRequestHeader(QStringLiteral("X-Browser"), QStringLiteral("Tarnwick")));
    socket.Get(peer.Url(QStringLiteral("/a/b.php?x=1&y=2")));
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_EQ(peer.LastRequest(), "GET /a/b.php?x=1&y=2 HTTP/1.0\r\n"
                                  "Host: " + HostPort() + "\r\n"
                                  "Accept: */*\r\n"
                                  "Accept-Language: en\r\n"
                                  "X-Browser: Tarnwick\r\n"
                                  "\r\n");
}

TEST_F(HTTPSocketTest, TakesPathAndQueryAsGivenWhateverTheScheme)
{
    struct Case {
        QString url;
        QByteArray requestLine;
        QByteArray host;
    };
    const QString port = QString::number(peer.Port());
    const QByteArray hostPort = HostPort();
    const Case cases[] = {
        {"http://127.0.0.1:" + port, "GET / HTTP/1.0", hostPort},
        {"http://127.0.0.1:" + port + "?op=help", "GET /?op=help HTTP/1.0", hostPort},
        {"http://127.0.0.1:" + port + "/s.php?op=load&pass=x%26y", "GET /s.php?op=load&pass=x%26y HTTP/1.0", hostPort},
        {"127.0.0.1:" + port + "/no-scheme", "GET /no-scheme HTTP/1.0", hostPort},
        {"ftp://127.0.0.1:" + port + "/other-scheme", "GET /other-scheme HTTP/1.0", hostPort},
        {"HTTP://localhost:" + port + "/upper", "GET /upper HTTP/1.0", "localhost:" + port.toUtf8()},
        {"http://127.0.0.1:" + port + "/a/../b/./c", "GET /a/../b/./c HTTP/1.0", hostPort},
        {"http://127.0.0.1:" + port + "/page#part", "GET /page HTTP/1.0", hostPort},
        {"http://127.0.0.1:" + port + "/with blank", "GET /with%20blank HTTP/1.0", hostPort},
        {"http://127.0.0.1:" + port + QString::fromUtf8("/caf\xc3\xa9"), "GET /caf%C3%A9 HTTP/1.0", hostPort},
    };
    for (const Case& c : cases) {
        RecordingSocket socket;
        socket.Get(c.url);
        EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"})) << c.url.toStdString();
        const QByteArray request = peer.LastRequest();
        EXPECT_TRUE(request.startsWith(c.requestLine + "\r\n")) << c.url.toStdString() << "\n" << request.data();
        EXPECT_TRUE(request.contains("\r\nHost: " + c.host + "\r\n")) << request.data();
    }
}

TEST_F(HTTPSocketTest, NeverSendsCredentialsWrittenIntoTheURL)
{
    RecordingSocket socket;
    socket.Get("http://ann:s3cret@127.0.0.1:" + QString::number(peer.Port()) + "/private");
    const QByteArray request = peer.LastRequest();
    EXPECT_TRUE(request.startsWith("GET /private HTTP/1.0\r\nHost: " + HostPort() + "\r\n")) << request.data();
    EXPECT_FALSE(request.contains("Authorization")) << request.data();
    EXPECT_FALSE(request.contains("ann")) << request.data();
}

TEST_F(HTTPSocketTest, ReplacesDefaultHeadersWithTheCallersAndKeepsTheirOrder)
{
    RecordingSocket socket;
    socket.SetRequestHeader(QStringLiteral("X-Browser"), QStringLiteral("Norvane X"));
    socket.SetRequestHeader(QStringLiteral("accept-language"), QStringLiteral("de"));
    socket.SetRequestHeader(QStringLiteral("X-Browser"), QStringLiteral("Ostrelle"));
    socket.Get(peer.Url());
    EXPECT_EQ(peer.LastRequest(), "GET / HTTP/1.0\r\n"
                                  "Host: " + HostPort() + "\r\n"
                                  "Accept: */*\r\n"
                                  "Accept-Language: de\r\n"
                                  "X-Browser: Ostrelle\r\n"
                                  "\r\n");
}

TEST_F(HTTPSocketTest, RefusesLineBreaksFromDataAndSendsNothing)
{
    {
        RecordingSocket socket;
        socket.Get(peer.Url(QStringLiteral("/x\r\nInjected: 1")));
        EXPECT_EQ(socket.events, QStringList({"error -1"}));
        EXPECT_EQ(socket.ErrorCode(), HTTPSocket::kErrorNoConnection);
    }
    for (const auto& header : {std::pair<QString, QString>{"X-Browser", "a\r\nInjected: 1"},
                               std::pair<QString, QString>{"X-Browser", "a\nb"},
                               std::pair<QString, QString>{"Bad Name", "v"},
                               std::pair<QString, QString>{"Bad:Name", "v"},
                               std::pair<QString, QString>{"", "v"}}) {
        RecordingSocket socket;
        EXPECT_FALSE(socket.SetRequestHeader(header.first, header.second)) << header.first.toStdString();
        socket.Get(peer.Url());
        EXPECT_EQ(socket.events, QStringList({"error -1"}));
    }
    RecordingSocket unusable;
    for (const QString& url : {QString(), QStringLiteral("http://"), QStringLiteral("http:///path"),
                               QStringLiteral("http://-/server-status?auto"), QStringLiteral("-/server-status?auto"),
                               QStringLiteral("http://127.0.0.1:99999/"), QStringLiteral("http://127.0.0.1:/"),
                               QStringLiteral("http://bad host/")}) {
        unusable.events.clear();
        unusable.Get(url);
        EXPECT_EQ(unusable.events, QStringList({"error -1"})) << url.toStdString();
    }
    EXPECT_EQ(peer.RequestCount(), 0);
}

TEST_F(HTTPSocketTest, DeliversEveryReplyAsItCameWithoutFollowingRedirects)
{
    struct Case {
        const char* name;
        HttpPeerReply reply;
        QStringList events;
        QByteArray body;
    };
    const Case cases[] = {
        {"200", HttpPeerReply::Body("hello"), {"headers 200", "page 200"}, "hello"},
        {"204 without body", HttpPeerReply::Status(204), {"headers 204", "page 204"}, ""},
        {"302 not followed", HttpPeerReply::Status(302, "moved", {{"Location", "/elsewhere"}}),
         {"headers 302", "page 302"}, "moved"},
        {"404", HttpPeerReply::Status(404, "<h1>Not Found</h1>"), {"headers 404", "page 404"}, "<h1>Not Found</h1>"},
        {"500", HttpPeerReply::Status(500, "oops"), {"headers 500", "page 500"}, "oops"},
        {"unlisted 999", HttpPeerReply::Raw("HTTP/1.0 999 Odd\r\n\r\nodd"), {"headers 999", "page 999"}, "odd"},
        {"body ends with the connection", HttpPeerReply::Raw("HTTP/1.0 200 OK\r\n\r\nuntil close"),
         {"headers 200", "page 200"}, "until close"},
        {"bare line feeds", HttpPeerReply::Raw("HTTP/1.0 200 OK\nContent-Length: 2\n\nok"),
         {"headers 200", "page 200"}, "ok"},
        {"body shorter than announced", HttpPeerReply::Raw("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"),
         {"headers 200", "page 200"}, "abc"},
        {"garbage", HttpPeerReply::Raw("SSH-2.0-OpenSSH_9.2\r\nnonsense\r\n\r\n"), {"page 0"}, ""},
        {"closes at once", HttpPeerReply::CloseAtOnce(), {"page 0"}, ""},
        {"cut in the status line", HttpPeerReply::Raw("HTTP/1."), {"page 0"}, ""},
        {"cut in the headers", HttpPeerReply::Raw("HTTP/1.0 200 OK\r\nContent-Ty"), {"page 0"}, ""},
    };
    for (const Case& c : cases) {
        peer.On("/case", c.reply);
        RecordingSocket socket;
        socket.Get(peer.Url(QStringLiteral("/case")));
        EXPECT_EQ(socket.events, c.events) << c.name;
        EXPECT_EQ(socket.body, c.body) << c.name;
        EXPECT_EQ(socket.joined, c.body) << c.name;
        EXPECT_EQ(socket.lastReceived, c.body.size()) << c.name;
        EXPECT_EQ(socket.ErrorCode(), 0) << c.name;
        EXPECT_EQ(socket.pageUrl, peer.Url(QStringLiteral("/case"))) << c.name;
    }
    EXPECT_EQ(peer.RequestCount(), int(std::size(cases)));
}

TEST_F(HTTPSocketTest, ReportsProgressPieceByPieceWithTheRunningCount)
{
    peer.On("/slow", HttpPeerReply::Pieces({"HTTP/1.0 200 OK\r\nContent-Length: 13\r\n\r\n", "one-", "two-", "three"},
                                           100));
    RecordingSocket socket;
    std::vector<qint64> counts;
    socket.Get(peer.Url(QStringLiteral("/slow")));
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_EQ(socket.joined, "one-two-three");
    EXPECT_EQ(socket.body, "one-two-three");
    EXPECT_GE(socket.progressCount, 3);
    EXPECT_EQ(socket.lastReceived, 13);
    EXPECT_EQ(socket.lastTotal, 13);
}

TEST_F(HTTPSocketTest, CutsAHugeBodyAtOneMebibyte)
{
    peer.On("/huge", HttpPeerReply::Body(QByteArray(3 * 1024 * 1024, 'x')));
    RecordingSocket socket;
    socket.Get(peer.Url(QStringLiteral("/huge")));
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_EQ(socket.body.size(), HTTPSocket::kMaxBodyBytes);
    EXPECT_EQ(socket.lastReceived, HTTPSocket::kMaxBodyBytes);
    EXPECT_EQ(socket.joined.size(), HTTPSocket::kMaxBodyBytes);

    HTTPSocket blocking;
    EXPECT_EQ(blocking.SendRequest(peer.Url(QStringLiteral("/huge")), 5, 1000), QByteArray(1000, 'x'));
}

TEST_F(HTTPSocketTest, AnswersA401WithBasicCredentialsOnlyWhenTheHandlerAgrees)
{
    peer.On("/private", HttpPeerReply::RequireBasic("ann", "s3cret", HttpPeerReply::Body("granted")));

    RecordingSocket agreeing;
    agreeing.answerChallenge = true;
    agreeing.user = QStringLiteral("ann");
    agreeing.secret = QStringLiteral("s3cret");
    agreeing.Get(peer.Url(QStringLiteral("/private")));
    // The 401 itself raises nothing but the question.
    EXPECT_EQ(agreeing.events,
              QStringList({"auth Basic realm=\"Norvane test\"", "headers 200", "page 200"}));
    EXPECT_EQ(agreeing.body, "granted");
    ASSERT_EQ(peer.RequestCount(), 2);
    EXPECT_FALSE(peer.Requests().at(0).contains("Authorization"));
    EXPECT_EQ(peer.Requests().at(1), "GET /private HTTP/1.0\r\n"
                                     "Host: " + HostPort() + "\r\n"
                                     "Accept: */*\r\n"
                                     "Accept-Language: en\r\n"
                                     "Authorization: Basic YW5uOnMzY3JldA==\r\n"
                                     "\r\n");

    RecordingSocket declining;
    declining.Get(peer.Url(QStringLiteral("/private")));
    EXPECT_EQ(declining.events, QStringList({"auth Basic realm=\"Norvane test\"", "headers 401", "page 401"}));
    EXPECT_EQ(declining.body, "Authorization Required");
    ASSERT_EQ(peer.RequestCount(), 3);
    EXPECT_FALSE(peer.LastRequest().contains("Authorization"));

    HTTPSocket withoutHandler;
    EXPECT_EQ(withoutHandler.SendRequest(peer.Url(QStringLiteral("/private")), 5), "Authorization Required");
    EXPECT_FALSE(peer.LastRequest().contains("Authorization"));
    EXPECT_EQ(peer.RequestCount(), 4);
}

TEST_F(HTTPSocketTest, AsksOnceAndDeliversASecond401)
{
    peer.On("/private", HttpPeerReply::RequireBasic("ann", "s3cret", HttpPeerReply::Body("granted")));
    RecordingSocket socket;
    socket.answerChallenge = true;  // with empty credentials, as a sensor without user id sends them
    socket.Get(peer.Url(QStringLiteral("/private")));
    EXPECT_EQ(socket.events, QStringList({"auth Basic realm=\"Norvane test\"", "headers 401", "page 401"}));
    ASSERT_EQ(peer.RequestCount(), 2);
    EXPECT_TRUE(peer.LastRequest().contains("\r\nAuthorization: Basic Og==\r\n")) << peer.LastRequest().data();
}

TEST_F(HTTPSocketTest, ARefusedConnectionIsErrorMinusOne)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    RecordingSocket socket;
    EXPECT_EQ(socket.ErrorCode(), 0);
    socket.Get(QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port()));
    EXPECT_EQ(socket.events, QStringList({"error -1"}));
    EXPECT_EQ(socket.ErrorCode(), HTTPSocket::kErrorNoConnection);
    EXPECT_EQ(socket.HTTPStatusCode(), 0);
    EXPECT_TRUE(socket.SendRequest(QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port()), 5).isEmpty());

    // The next request starts afresh.
    socket.events.clear();
    socket.Get(peer.Url());
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_EQ(socket.ErrorCode(), 0);
    EXPECT_EQ(socket.HTTPStatusCode(), 200);
}

TEST_F(HTTPSocketTest, ANeverAnsweringServerEndsAtTheDeadlineWithMinusOne)
{
    peer.On("/hang", HttpPeerReply::NeverAnswer());
    RecordingSocket socket;
    QElapsedTimer timer;
    timer.start();
    socket.Get(peer.Url(QStringLiteral("/hang")));
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(socket.events, QStringList({"error -1"}));
    EXPECT_GE(elapsed, HTTPSocket::kRequestDeadlineSeconds * 1000 - 100);
    EXPECT_LT(elapsed, HTTPSocket::kRequestDeadlineSeconds * 1000 + 3000);
    EXPECT_TRUE(peer.WaitUntilIdle(kBound));
}

TEST_F(HTTPSocketTest, TheBlockingRequestAnswersTheBodyOfAnyStatusOrNothingInTime)
{
    peer.On("/features", HttpPeerReply::Body("cpu:CPU load\r\nmem:Memory\r\n"));
    peer.On("/missing", HttpPeerReply::Status(404, "<title>404 Not Found</title>"));
    peer.On("/hang", HttpPeerReply::NeverAnswer());
    peer.On("/trickle", HttpPeerReply::RawThenHang("HTTP/1.0 200 OK\r\n\r\npartial"));

    HTTPSocket socket;
    EXPECT_EQ(socket.SendRequest(peer.Url(QStringLiteral("/features?op=help")), 10), "cpu:CPU load\r\nmem:Memory\r\n");
    // The editors' request carries the client's own headers only.
    EXPECT_EQ(peer.LastRequest(), "GET /features?op=help HTTP/1.0\r\n"
                                  "Host: " + HostPort() + "\r\n"
                                  "Accept: */*\r\n"
                                  "Accept-Language: en\r\n"
                                  "\r\n");
    EXPECT_EQ(socket.SendRequest(peer.Url(QStringLiteral("/missing")), 10), "<title>404 Not Found</title>");

    for (const char* target : {"/hang", "/trickle"}) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(socket.SendRequest(peer.Url(QString::fromLatin1(target)), 1).isEmpty()) << target;
        EXPECT_EQ(socket.ErrorCode(), HTTPSocket::kErrorNoConnection) << target;
        EXPECT_GE(timer.elapsed(), 900) << target;
        EXPECT_LT(timer.elapsed(), 4000) << target;
    }
}

TEST_F(HTTPSocketTest, AStopRequestAbortsAHungRequestAtOnce)
{
    peer.On("/hang", HttpPeerReply::NeverAnswer());
    RecordingSocket socket;
    std::atomic<qint64> elapsed{-1};
    ProbeThread thread([&] {
        QElapsedTimer timer;
        timer.start();
        socket.Get(peer.Url(QStringLiteral("/hang")));
        elapsed = timer.elapsed();
    });
    thread.Run();
    ASSERT_TRUE(peer.WaitForRequests(1, kBound));
    QElapsedTimer sinceStop;
    sinceStop.start();
    thread.RequestStop();
    ASSERT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_LT(sinceStop.elapsed(), 1000);
    EXPECT_LT(elapsed.load(), HTTPSocket::kRequestDeadlineSeconds * 1000);
    EXPECT_EQ(socket.events, QStringList({"error -2"}));
    EXPECT_EQ(socket.ErrorCode(), HTTPSocket::kErrorAborted);
    // The connection is gone too.
    EXPECT_TRUE(peer.WaitUntilIdle(kBound));
}

TEST_F(HTTPSocketTest, AnAbortedTokenStopsRequestsBeforeTheyStart)
{
    auto token = AbortToken::Create();
    RecordingSocket socket;
    socket.SetAbortToken(token);
    socket.Get(peer.Url());
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));

    peer.On("/hang", HttpPeerReply::NeverAnswer());
    std::thread aborter([&] {
        if (peer.WaitForRequests(2, kBound))
            token->Abort();
    });
    socket.events.clear();
    socket.Get(peer.Url(QStringLiteral("/hang")));
    aborter.join();
    EXPECT_EQ(socket.events, QStringList({"error -2"}));

    socket.events.clear();
    EXPECT_TRUE(socket.SendRequest(peer.Url(), 5).isEmpty());
    EXPECT_EQ(socket.events, QStringList({"error -2"}));
    EXPECT_EQ(peer.RequestCount(), 2);
}

TEST_F(HTTPSocketTest, RaisesEventsOnTheRequestingThreadWithAFreshCurlHandlePerRequest)
{
    RecordingSocket socket;
    const int handlesBefore = HTTPSocket::CurlEasyHandlesCreated();
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        socket.Get(peer.Url());
        socket.Get(peer.Url(QStringLiteral("/again")));
    }).join();
    EXPECT_EQ(HTTPSocket::CurlEasyHandlesCreated(), handlesBefore + 2);
    EXPECT_EQ(HTTPSocket::CurlEasyHandlesOpen(), 0);
    ASSERT_FALSE(socket.threads.empty());
    for (const std::thread::id& id : socket.threads)
        EXPECT_EQ(id, worker);
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200", "headers 200", "page 200"}));
    // One connection per request.
    EXPECT_EQ(peer.RequestCount(), 2);
}

// libcurl 7.88 reads freed memory when a handle that already ran a request
// is reused for this reply; on a fresh handle it is a reply without a
// status line, and the thread's next request goes on as usual.
TEST_F(HTTPSocketTest, AMalformedStatusLineAfterGoodRepliesOnOneThreadIsAReplyWithoutStatus)
{
    peer.On("/hostile", HttpPeerReply::Raw(QByteArray::fromHex("485454502f32300a203a0a")));
    std::thread([&] {
        for (int pass = 0; pass < 5; ++pass) {
            RecordingSocket socket;
            socket.Get(peer.Url(QStringLiteral("/good")));
            socket.Get(peer.Url(QStringLiteral("/hostile")));
            EXPECT_EQ(socket.HTTPStatusCode(), 0);
            EXPECT_EQ(socket.ErrorCode(), 0);
            EXPECT_TRUE(socket.body.isEmpty());
            EXPECT_TRUE(socket.SendRequest(peer.Url(QStringLiteral("/hostile")), 5).isEmpty());
            socket.Get(peer.Url(QStringLiteral("/good")));
            EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200", "page 0", "page 0", "headers 200",
                                                  "page 200"}));
        }
    }).join();
    EXPECT_EQ(peer.RequestCount(), 20);
    EXPECT_EQ(HTTPSocket::CurlEasyHandlesOpen(), 0);
}

TEST_F(HTTPSocketTest, IgnoresProxiesFromTheEnvironment)
{
    ClosedPortPeer nowhere;
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(nowhere.Port());
    const QByteArray oldHttp = qgetenv("http_proxy");
    const QByteArray oldAll = qgetenv("ALL_PROXY");
    qputenv("http_proxy", proxy);
    qputenv("ALL_PROXY", proxy);
    RecordingSocket socket;
    socket.Get(peer.Url(QStringLiteral("/direct")));
    oldHttp.isNull() ? qunsetenv("http_proxy") : qputenv("http_proxy", oldHttp);
    oldAll.isNull() ? qunsetenv("ALL_PROXY") : qputenv("ALL_PROXY", oldAll);
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_TRUE(peer.LastRequest().startsWith("GET /direct HTTP/1.0\r\n"));
}

TEST_F(HTTPSocketTest, SpeaksTLSForHttpsURLs)
{
    // A plain HTTP peer receives a TLS handshake, not a readable request,
    // and the client gives up with -1 rather than falling back to plain text.
    RecordingSocket socket;
    socket.Get(QStringLiteral("https://127.0.0.1:%1/secret").arg(peer.Port()));
    ASSERT_TRUE(peer.WaitForRequests(1, kBound));
    const QByteArray first = peer.Requests().at(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.at(0), char(0x16)) << "expected a TLS handshake record";
    EXPECT_FALSE(first.contains("GET /secret"));
    EXPECT_EQ(socket.events, QStringList({"error -1"}));
}

TEST_F(HTTPSocketTest, HooksStandInForOverridesOnAPlainSocket)
{
    peer.On("/private", HttpPeerReply::RequireBasic("u", "p", HttpPeerReply::Body("in")));
    HTTPSocket socket;
    QStringList seen;
    socket.OnAuthenticationRequired = [&](const HTTPHeaders&, QString& user, QString& password) {
        seen << "auth";
        user = QStringLiteral("u");
        password = QStringLiteral("p");
        return true;
    };
    socket.OnHeadersReceived = [&](const HTTPHeaders& headers, int status) {
        seen << QStringLiteral("headers %1 %2").arg(status).arg(headers.Value(QStringLiteral("content-length")));
    };
    socket.OnReceiveProgress = [&](qint64 received, qint64 total, const QByteArray& data) {
        seen << QStringLiteral("progress %1/%2 %3").arg(received).arg(total).arg(QString::fromUtf8(data));
    };
    socket.OnPageReceived = [&](const QString&, int status, const HTTPHeaders&, const QByteArray& content) {
        seen << QStringLiteral("page %1 %2").arg(status).arg(QString::fromUtf8(content));
    };
    socket.OnError = [&](int code) { seen << QStringLiteral("error %1").arg(code); };
    socket.Get(peer.Url(QStringLiteral("/private")));
    EXPECT_EQ(seen, QStringList({"auth", "headers 200 2", "progress 2/2 in", "page 200 in"}));
}

TEST(HTTPFormEncoding, EscapesItsListOfCharactersThenBlanksAndNothingElse)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {">> YES <<", ">>+YES+<<"},
        {"Keep me (later) & 100%", "Keep+me+%28later%29+%26+100%25"},
        {"App-Long Version", "App%2DLong+Version"},
        // Every escaped character, "%" first so that no escape is escaped again.
        {"%&=,/\\][{}`~-_()*^$#!+", "%25%26%3D%2C%2F%5C%5D%5B%7B%7D%60%7E%2D%5F%28%29%2A%5E%24%23%21%2B"},
        {"two\r\nlines\n", "two%0D%0Alines%0A"},
        // Letters, digits and the rest go as they are.
        {"a.b:c;d?e\"f'g<h>i@j|k\t", "a.b:c;d?e\"f'g<h>i@j|k\t"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTTPSocket::EncodeFormText(QString::fromUtf8(c.text)), QByteArray(c.encoded)) << c.text;
    EXPECT_EQ(HTTPSocket::EncodeFormText(QStringLiteral("Zoë 日本")), QStringLiteral("Zoë+日本").toUtf8());
}

TEST(HTTPFormEncoding, JoinsThePairsInTheDictionarysOrder)
{
    DictionaryRef form = Dictionary::Create();
    form->SetValue(QStringLiteral("Feedback-Type"), QStringLiteral("*** In app feedback ***"));
    form->SetValue(QStringLiteral("Client-Name"), QString());
    form->SetValue(QStringLiteral("KeepMe Informed"), QStringLiteral("No."));
    EXPECT_EQ(HTTPSocket::EncodeFormData(form),
              "Feedback%2DType=%2A%2A%2A+In+app+feedback+%2A%2A%2A&Client%2DName=&KeepMe+Informed=No.");
    EXPECT_EQ(HTTPSocket::EncodeFormData(Dictionary::Create()), "");
}

TEST_F(HTTPSocketTest, PostsTheFormWithItsContentTypeAndLength)
{
    peer.On("/emu.php", HttpPeerReply::Status(200, "thanks"));
    DictionaryRef form = Dictionary::Create();
    form->SetValue(QStringLiteral("a"), QStringLiteral("1 2"));
    form->SetValue(QStringLiteral("b"), QStringLiteral("x&y"));
    RecordingSocket socket;
    socket.SetFormData(form);
    EXPECT_EQ(socket.Post(peer.Url(QStringLiteral("/emu.php")), 10), "thanks");
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_EQ(socket.ErrorCode(), 0);
    EXPECT_EQ(peer.LastRequest(), "POST /emu.php HTTP/1.0\r\n"
                                  "Host: " + HostPort() + "\r\n"
                                  "Accept: */*\r\n"
                                  "Accept-Language: en\r\n"
                                  "Content-type: application/x-www-form-urlencoded\r\n"
                                  "Content-length: 13\r\n"
                                  "\r\n"
                                  "a=1+2&b=x%26y");

    // A GET afterwards carries no body and none of the post's headers.
    socket.Get(peer.Url(QStringLiteral("/after")));
    EXPECT_TRUE(peer.LastRequest().startsWith("GET /after HTTP/1.0\r\n"));
    EXPECT_FALSE(peer.LastRequest().contains("Content-"));
}

TEST_F(HTTPSocketTest, APostGivesUpAfterItsTimeWithoutProgressOnly)
{
    peer.On("/silent", HttpPeerReply::NeverAnswer());
    // Pieces 600 ms apart: never a second without progress, 1.8 s in all.
    peer.On("/slow", HttpPeerReply::Pieces({"HTTP/1.0 200 OK\r\n", "\r\n", "a", "b"}, 600));
    RecordingSocket socket;

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(socket.Post(peer.Url(QStringLiteral("/silent")), 1).isEmpty());
    EXPECT_EQ(socket.events, QStringList({"error -1"}));
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_TRUE(peer.WaitUntilIdle(kBound)) << "the connection is closed";

    socket.events.clear();
    timer.restart();
    EXPECT_EQ(socket.Post(peer.Url(QStringLiteral("/slow")), 1), "ab");
    EXPECT_GE(timer.elapsed(), 1500);
    EXPECT_EQ(socket.events, QStringList({"headers 200", "page 200"}));
    EXPECT_EQ(socket.ErrorCode(), 0);
}

TEST_F(HTTPSocketTest, APostToNobodyOrAnAbortedOneFails)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    RecordingSocket socket;
    socket.Post(QStringLiteral("http://127.0.0.1:%1/emu.php").arg(closed.Port()), 10);
    EXPECT_EQ(socket.ErrorCode(), HTTPSocket::kErrorNoConnection);

    peer.On("/silent", HttpPeerReply::NeverAnswer());
    auto token = AbortToken::Create();
    socket.SetAbortToken(token);
    std::thread aborter([&] {
        if (peer.WaitForRequests(1, kBound))
            token->Abort();
    });
    QElapsedTimer timer;
    timer.start();
    socket.Post(peer.Url(QStringLiteral("/silent")), 10);
    aborter.join();
    EXPECT_EQ(socket.ErrorCode(), HTTPSocket::kErrorAborted);
    EXPECT_LT(timer.elapsed(), 5000);
}
