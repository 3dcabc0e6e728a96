// The polling engine's list, passes, log rows, pause, wake and stop, with
// real loopback peers and the real log store file.
#include "EngineTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <chrono>
#include <sqlite3.h>
#include <thread>

#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "monitor/EngineLock.h"
#include "monitor/SensorNotifier.h"
#include "support/ClosedPortPeer.h"
#include "support/FullBacklogPeer.h"
#include "support/HttpPeer.h"
#include "support/TcpListenerPeer.h"

namespace {

const QStringList kStartedRow{"Norvane", "[started]", "", "Normal"};
const QStringList kFinishedRow{"Norvane", "[finished]", "", "Normal"};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QFServerDefintionRef Tcp(const QString& name, int port)
{
    return MakeSensor(SensorKind::TCPWatcher, name,
                      {{SensorProperty::Address, QStringLiteral("127.0.0.1")},
                       {SensorProperty::Port, QString::number(port)}});
}

QFServerDefintionRef Http(const QString& name, const QString& url)
{
    return MakeSensor(SensorKind::HTTPPing, name, {{SensorProperty::URL, url}});
}

// A reply whose body follows its header after pauseMilliseconds.
HttpPeerReply SlowReply(int pauseMilliseconds)
{
    return HttpPeerReply::Pieces({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", "slow body"},
                                 pauseMilliseconds);
}

}  // namespace

TEST_F(EngineTest, AFreshEngineIsCleanAndLogsNothingUntilItRuns)
{
    EXPECT_FALSE(engine->IsDirty());
    EXPECT_FALSE(engine->myDoQuit);
    EXPECT_EQ(static_cast<qint32>(engine->mySecondsPerUpdate), 5);
    EXPECT_EQ(engine->DelayMilliseconds(), 5000);
    EXPECT_TRUE(engine->GetServerList().empty());
    ASSERT_TRUE(engine->myLogDB);
    EXPECT_TRUE(engine->myLogDB->IsConnected());
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(EngineTest, AddServerAppendsEachObjectOnce)
{
    QFServerDefintionRef a = Tcp(QStringLiteral("A"), 80);
    engine->AddServer(a);
    EXPECT_TRUE(engine->IsDirty());
    engine->SetClean();
    engine->AddServer(a);
    EXPECT_FALSE(engine->IsDirty());
    // Equal properties make no duplicate: only the very object does.
    QFServerDefintionRef twin = Tcp(QStringLiteral("A"), 80);
    engine->AddServer(twin);
    EXPECT_TRUE(engine->IsDirty());
    engine->SetClean();
    engine->AddServer(nullptr);
    EXPECT_FALSE(engine->IsDirty());

    QMutexLocker locker(&EngineLock());
    ASSERT_EQ(engine->GetServerList().size(), 2u);
    EXPECT_EQ(engine->GetServerList()[0], a);
    EXPECT_EQ(engine->GetServerList()[1], twin);
}

TEST_F(EngineTest, SampleSensorsAreAppendedWithoutTheDirtyFlag)
{
    // Listed only: the samples point at machines off this host, so this
    // engine never runs.
    engine->CreateSampleSensors();
    engine->CreateSampleSensors();
    EXPECT_FALSE(engine->IsDirty());
    QMutexLocker locker(&EngineLock());
    const auto& list = engine->GetServerList();
    ASSERT_EQ(list.size(), 6u);
    for (size_t first : {size_t(0), size_t(3)}) {
        const QFServerDefintionRef& apache = list[first];
        EXPECT_EQ(apache->GetProperty(SensorProperty::Kind), "apache");
        EXPECT_TRUE(apache->GetProperty(SensorProperty::Address).startsWith("http://"));
        EXPECT_FALSE(apache->GetProperty(SensorProperty::Address).endsWith("/"));
        EXPECT_NE(apache->GetProperty(SensorProperty::Name), "[unnamed]");

        const QFServerDefintionRef& tcp = list[first + 1];
        EXPECT_EQ(tcp->GetProperty(SensorProperty::Kind), "tcpWatcher");
        EXPECT_EQ(tcp->GetProperty(SensorProperty::Address), "192.168.1.1");
        EXPECT_EQ(tcp->GetProperty(SensorProperty::Port), "80");
        EXPECT_EQ(tcp->GetProperty(SensorProperty::Name), "IP 192.168.1.1");

        const QFServerDefintionRef& http = list[first + 2];
        EXPECT_EQ(http->GetProperty(SensorProperty::Kind), "httpPing");
        EXPECT_TRUE(http->GetProperty(SensorProperty::URL).startsWith("http://"));
        EXPECT_EQ(http->GetProperty(SensorProperty::Address), "-");
        EXPECT_EQ(http->GetProperty(SensorProperty::Name), "Apple Web");
        for (size_t i = first; i < first + 3; ++i)
            EXPECT_EQ(list[i]->GetProperty(SensorProperty::Status), "new");
    }
    EXPECT_NE(list[0], list[3]);
}

TEST_F(EngineTest, TheFirstPassLogsEachPolledSensorOnceAndLaterPassesNothing)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    ClosedPortPeer closed;
    peer.On("/web", HttpPeerReply::Body("fine"));
    peer.On("/sensor", HttpPeerReply::Status(404));
    peer.On("/server-status", HttpPeerReply::Body("Total Accesses: 10\n"));

    QFServerDefintionRef undefined = MakeSensor(SensorKind::Undefined, QStringLiteral("Found"),
                                                {{SensorProperty::Address, QStringLiteral("127.0.0.1")}});
    const QString apacheURL = QStringLiteral("http://bob:s3cret@127.0.0.1:%1").arg(peer.Port());
    const QList<QFServerDefintionRef> sensors = {
        Http(QStringLiteral("Web"), peer.Url(QStringLiteral("/web"))),
        Tcp(QStringLiteral("Gate"), listener.Port()),
        undefined,
        Tcp(QStringLiteral("Closed"), closed.Port()),
        MakeSensor(SensorKind::Generic, QStringLiteral("Load"),
                   {{SensorProperty::URL, peer.Url(QStringLiteral("/sensor"))},
                    {SensorProperty::Feature, QStringLiteral("load : one minute")},
                    {SensorProperty::Password, QStringLiteral("s3cret")}}),
        MakeSensor(SensorKind::Apache, QStringLiteral("Httpd"), {{SensorProperty::Address, apacheURL}}),
    };
    for (const QFServerDefintionRef& sensor : sensors)
        Add(sensor);

    engine->SetDelay(10);
    Start();
    ASSERT_TRUE(engine->WaitForPasses(3, 20000));
    ASSERT_TRUE(StopLikeTheApplication(5000));

    const QString apacheDetail = QStringLiteral("http://127.0.0.1:%1").arg(peer.Port());
    const QList<QStringList> expected = {
        kStartedRow,
        {"Web", "up", "-", "Normal"},
        {"Gate", "up", "127.0.0.1", "Normal"},
        {"Closed", "down", "127.0.0.1", "high"},
        {"Load", "noStatus", "-", "Normal"},
        {"Httpd", "up", apacheDetail, "Normal"},
        kFinishedRow,
    };
    EXPECT_EQ(LogRows(), expected);
    for (const QStringList& row : LogRows())
        EXPECT_FALSE(row.join(QLatin1Char('|')).contains(QStringLiteral("s3cret")));

    // Never probed, yet its previous values follow each pass.
    EXPECT_EQ(PropertyOf(undefined, SensorProperty::Status), "new");
    EXPECT_EQ(undefined->GetPreviousProperty(SensorProperty::Status), "new");
    EXPECT_TRUE(undefined->GetHistory().isEmpty());
    EXPECT_GE(listener.Accepted(), 3);
}

TEST_F(EngineTest, StatusChangesAreLoggedWithTheirSeverity)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    ClosedPortPeer closed;
    peer.On("/ok", HttpPeerReply::Body("fine"));
    peer.On("/missing", HttpPeerReply::Status(404));
    QFServerDefintionRef sensor = Http(QStringLiteral("Web"), peer.Url(QStringLiteral("/ok")));
    Add(sensor);

    const QStringList urls = {peer.Url(QStringLiteral("/ok")), QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port()),
                              QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port()),
                              peer.Url(QStringLiteral("/missing")), peer.Url(QStringLiteral("/ok"))};
    for (const QString& url : urls) {
        sensor->SetProperty(SensorProperty::URL, url);
        engine->DoRegularTask();
    }
    const QList<QStringList> expected = {
        {"Web", "up", "-", "Normal"},
        {"Web", "down", "-", "high"},
        {"Web", "noStatus", "-", "Normal"},
        {"Web", "up", "-", "Normal"},
    };
    EXPECT_EQ(LogRows(), expected);
    ASSERT_EQ(notifier.Notices().size(), 2);
    EXPECT_TRUE(notifier.Notices().at(0).startsWith("DOWN since: "));
    EXPECT_TRUE(notifier.Notices().at(1).startsWith("UP since: "));
}

TEST_F(EngineTest, ALogThatRefusesRowsIsReportedOnceUntilARowIsWrittenAgain)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    ClosedPortPeer closed;
    peer.On("/ok", HttpPeerReply::Body("fine"));
    const QString up = peer.Url(QStringLiteral("/ok"));
    const QString down = QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port());
    QFServerDefintionRef sensor = Http(QStringLiteral("Web"), up);
    QFServerDefintionRef other = Http(QStringLiteral("Other"), up);
    Add(sensor);
    Add(other);
    auto pass = [&](const QString& url) {
        sensor->SetProperty(SensorProperty::URL, url);
        engine->DoRegularTask();
    };
    auto execute = [&](const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(LogFile().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const QString refused = "Norvane could not write to its log (" + LogFile() +
                            "): no such table: logs. Further failures are not shown until a row is written "
                            "again.";

    ui.Clear();
    execute("DROP TABLE logs");
    for (const QString& url : {up, down, up, down})
        pass(url);
    EXPECT_EQ(ui.Messages(), QStringList({refused}));
    // The rest of each pass went on: every probe ran, the notices went out.
    EXPECT_EQ(PropertyOf(sensor, SensorProperty::Status), "down");
    EXPECT_EQ(PropertyOf(other, SensorProperty::Status), "up");
    EXPECT_EQ(notifier.Notices().size(), 3);

    // Once a row is written, the next refusal is shown again, once.
    execute("create table logs( sensor, title, detail, timestamp, severity, rowid INTEGER PRIMARY KEY)");
    pass(up);
    EXPECT_EQ(LogRows(), QList<QStringList>({{"Web", "up", "-", "Normal"}}));
    execute("DROP TABLE logs");
    pass(down);
    pass(up);
    engine->LogMessage(QStringLiteral("[suspended]"));
    EXPECT_EQ(ui.Messages(), QStringList({refused, refused}));
}

TEST_F(EngineTest, LogMessageWritesAnEngineRow)
{
    engine->LogMessage(QStringLiteral("[suspended]"));
    engine->LogMessage(QStringLiteral("[enabled]"));
    EXPECT_EQ(LogRows(), QList<QStringList>({{"Norvane", "[suspended]", "", "Normal"},
                                             {"Norvane", "[enabled]", "", "Normal"}}));
}

TEST_F(EngineTest, RunStartsOnceAndAStopDuringTheSleepEndsAtOnce)
{
    engine->SetDelay(60000);
    engine->Run();
    engine->Run();
    ASSERT_TRUE(engine->WaitForPasses(1, 5000));
    EXPECT_TRUE(engine->IsDirty());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StopLikeTheApplication(5000));
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_TRUE(engine->myDoQuit);
    EXPECT_EQ(LogRows(), QList<QStringList>({kStartedRow, kFinishedRow}));
    EXPECT_EQ(engine->PassesCompleted(), 1);
}

// Starts the engine on hung followed by another sensor, stops it while
// hung's probe waits and checks that nothing was written.
void EngineTest::StopDuringProbe(const QFServerDefintionRef& hung, const std::function<bool()>& probeRuns)
{
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    QFServerDefintionRef next = Tcp(QStringLiteral("Next"), listener.Port());
    Add(hung);
    Add(next);
    Start();
    ASSERT_TRUE(probeRuns());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StopLikeTheApplication(5000));
    // Well inside the probe's own deadline.
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_EQ(PropertyOf(hung, SensorProperty::Status), "new");
    EXPECT_FALSE(hung->HasProperty(SensorProperty::CheckTime));
    EXPECT_FALSE(hung->GetDownSinceDate().has_value());
    EXPECT_TRUE(hung->GetHistory().isEmpty());
    EXPECT_EQ(PropertyOf(next, SensorProperty::Status), "new");
    EXPECT_EQ(listener.Accepted(), 0);
    EXPECT_TRUE(notifier.Notices().isEmpty());
    EXPECT_EQ(LogRows(), QList<QStringList>({kStartedRow, kFinishedRow}));
}

TEST_F(EngineTest, AStopDuringAHungHTTPProbeWritesNoResult)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/hang", HttpPeerReply::NeverAnswer());
    StopDuringProbe(Http(QStringLiteral("Hung"), peer.Url(QStringLiteral("/hang"))),
                    [&] { return peer.WaitForRequests(1, 5000); });
}

TEST_F(EngineTest, AStopDuringAHungTCPProbeWritesNoResult)
{
    FullBacklogPeer full;
    ASSERT_TRUE(full.Start());
    QFServerDefintionRef hung = Tcp(QStringLiteral("Hung"), full.Port());
    StopDuringProbe(hung, [&] { return WaitUntil([&] { return hung->HasPreviousProperty(SensorProperty::Status); }, 5000); });
}

TEST_F(EngineTest, ACompletionDoesNotLiftTheUsersPause)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/slow", SlowReply(400));
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    QFServerDefintionRef slow = Http(QStringLiteral("Slow"), peer.Url(QStringLiteral("/slow")));
    QFServerDefintionRef next = Tcp(QStringLiteral("Next"), listener.Port());
    Add(slow);
    Add(next);

    engine->SetDelay(0);
    Start();
    ASSERT_TRUE(peer.WaitForRequests(1, 5000));
    engine->Suspend();
    // The probe in progress still ends and writes its result...
    ASSERT_TRUE(WaitUntil([&] { return PropertyOf(slow, SensorProperty::Status) == "up"; }, 10000));
    // ...but the next sensor waits for the user.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(engine->IsSuspended());
    EXPECT_EQ(listener.Accepted(), 0);
    EXPECT_EQ(PropertyOf(next, SensorProperty::Status), "new");

    engine->Resume();
    EXPECT_TRUE(WaitUntil([&] { return PropertyOf(next, SensorProperty::Status) == "up"; }, 5000));
}

TEST_F(EngineTest, UpdateNowStartsTheNextPassAtOnceButNotDuringThePause)
{
    engine->SetDelay(60000);
    Start();
    ASSERT_TRUE(engine->WaitForPasses(1, 5000));
    engine->UpdateNow();
    ASSERT_TRUE(engine->WaitForPasses(2, 5000));

    engine->Suspend();
    engine->UpdateNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(engine->PassesCompleted(), 2);
    engine->Resume();
    EXPECT_TRUE(engine->WaitForPasses(3, 5000));
    // No pass follows without another request.
    EXPECT_FALSE(engine->WaitForPasses(4, 300));
}

TEST_F(EngineTest, TheUpdateIntervalSetsTheDelayBetweenPasses)
{
    engine->SetDelay(60000);
    Start();
    ASSERT_TRUE(engine->WaitForPasses(1, 5000));
    // Shortens the pause in progress too.
    engine->mySecondsPerUpdate = 1;
    EXPECT_EQ(static_cast<qint32>(engine->mySecondsPerUpdate), 1);
    EXPECT_EQ(engine->DelayMilliseconds(), 1000);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine->WaitForPasses(3, 10000));
    EXPECT_GE(SecondsSince(start), 0.9);
    // The last of the two settings decides.
    engine->SetDelay(60000);
    EXPECT_EQ(engine->DelayMilliseconds(), 60000);
    const qint64 passes = engine->PassesCompleted();
    EXPECT_FALSE(engine->WaitForPasses(passes + 2, 1500));
}

TEST_F(EngineTest, TheDirtyFlagIsRaisedAfterEachPassOfAnEmptyList)
{
    engine->SetDelay(10);
    Start();
    ASSERT_TRUE(engine->WaitForPasses(1, 5000));
    engine->SetClean();
    EXPECT_TRUE(WaitUntil([&] { return engine->IsDirty(); }, 5000));
    ASSERT_TRUE(StopLikeTheApplication(5000));
    EXPECT_EQ(LogRows(), QList<QStringList>({kStartedRow, kFinishedRow}));
}

TEST_F(EngineTest, ASensorRemovedDuringItsProbeIsStillWrittenAndTheNextWaits)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/slow", SlowReply(300));
    TcpListenerPeer first;
    TcpListenerPeer second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    QFServerDefintionRef removed = Http(QStringLiteral("Removed"), peer.Url(QStringLiteral("/slow")));
    QFServerDefintionRef moved = Tcp(QStringLiteral("Moved"), first.Port());
    QFServerDefintionRef last = Tcp(QStringLiteral("Last"), second.Port());
    for (const auto& sensor : {removed, moved, last})
        Add(sensor);

    std::thread pass([this] { engine->DoRegularTask(); });
    const bool asked = peer.WaitForRequests(1, 5000);
    {
        QMutexLocker locker(&EngineLock());
        auto& list = engine->GetServerList();
        list.erase(list.begin());
    }
    pass.join();
    ASSERT_TRUE(asked);

    EXPECT_EQ(PropertyOf(removed, SensorProperty::Status), "up");
    EXPECT_EQ(PropertyOf(moved, SensorProperty::Status), "new");
    EXPECT_EQ(PropertyOf(last, SensorProperty::Status), "up");
    EXPECT_EQ(first.Accepted(), 0);
    EXPECT_EQ(SensorRows(), QList<QStringList>({{"Removed", "up", "-", "Normal"},
                                                {"Last", "up", "127.0.0.1", "Normal"}}));

    engine->DoRegularTask();
    EXPECT_EQ(PropertyOf(moved, SensorProperty::Status), "up");
}

TEST_F(EngineTest, ASilentServerDoesNotHoldTheRestOfThePass)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/silent", HttpPeerReply::NeverAnswer());
    TcpListenerPeer listener;
    ASSERT_TRUE(listener.Start());
    QFServerDefintionRef silent = Http(QStringLiteral("Silent"), peer.Url(QStringLiteral("/silent")));
    QFServerDefintionRef next = Tcp(QStringLiteral("Next"), listener.Port());
    Add(silent);
    Add(next);

    const auto start = std::chrono::steady_clock::now();
    engine->DoRegularTask();
    EXPECT_LT(SecondsSince(start), HTTPSocket::kRequestDeadlineSeconds + 10);
    EXPECT_EQ(PropertyOf(silent, SensorProperty::Status), "down");
    EXPECT_EQ(PropertyOf(next, SensorProperty::Status), "up");
    EXPECT_EQ(SensorRows(), QList<QStringList>({{"Silent", "down", "-", "high"},
                                                {"Next", "up", "127.0.0.1", "Normal"}}));
}

TEST_F(EngineTest, EachTransitionStartsItsOwnDesktopNoticeAndThePassDoesNotWaitForIt)
{
    // The desktop notifier itself, with a tool that holds until released and
    // then records its arguments in a file of its own.
    SensorNotifier::Install(nullptr);
    QTemporaryDir tools;
    const QString folder = tools.filePath(QStringLiteral("growl 'tools'"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString release = tools.filePath(QStringLiteral("release"));
    const QString records = tools.filePath(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    {
        QFile tool(folder + QStringLiteral("/growlnotify"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QStringLiteral("#!/bin/sh\n"
                                  "n=0; while [ ! -e '%1' ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                  "f=$(mktemp '%2/notice.XXXXXX') && "
                                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$f\" && mv \"$f\" \"$f.done\"\n")
                       .arg(release, records)
                       .toUtf8());
        tool.close();
        ASSERT_TRUE(tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    auto prefs = std::make_shared<QFAppPreferences>();
    prefs->SetProperty(QStringLiteral("growlPath"), folder);
    QFGlobals::SetPreferences(prefs);

    ClosedPortPeer closed;
    TcpListenerPeer listener;
    ASSERT_TRUE(closed.IsReady());
    ASSERT_TRUE(listener.Start());
    const QStringList names = {QStringLiteral("Gate 'one'"), QStringLiteral("Gate \"two\""), QStringLiteral("Gate $3")};
    QList<QFServerDefintionRef> sensors;
    for (const QString& name : names) {
        sensors.append(Tcp(name, closed.Port()));
        Add(sensors.last());
    }
    engine->DoRegularTask();  // all three go down
    for (const QFServerDefintionRef& sensor : sensors)
        sensor->SetProperty(SensorProperty::Port, QString::number(listener.Port()));
    engine->DoRegularTask();  // and come back up
    // Every notice has started, and not one tool has been let go yet.
    ASSERT_TRUE(SensorNotifier::WaitForDesktopNotices(10000));
    EXPECT_TRUE(QDir(records).entryList({QStringLiteral("*.done")}, QDir::Files).isEmpty());

    QFile(release).open(QIODevice::WriteOnly);
    const QDir recordDir(records);
    EXPECT_TRUE(WaitUntil([&] { return recordDir.entryList({QStringLiteral("*.done")}, QDir::Files).size() >= 6; },
                          20000));
    QStringList downs;
    QStringList ups;
    for (const QString& file : recordDir.entryList({QStringLiteral("*.done")}, QDir::Files)) {
        QFile f(recordDir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\0'));
        args.removeLast();
        ASSERT_EQ(args.size(), 5) << args.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(args.mid(0, 4), (QStringList{"-n", "Glimwater", "-s", "-m"}));
        const QString message = args.at(4);
        // "DOWN since: " or "UP since: ", the date and time, the name.
        const QString prefix = message.startsWith(QStringLiteral("DOWN since: ")) ? QStringLiteral("DOWN since: ")
                                                                                  : QStringLiteral("UP since: ");
        const QString name = message.mid(prefix.size() + 19);
        EXPECT_TRUE(QDateTime::fromString(message.mid(prefix.size(), 19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
            << message.toStdString();
        (prefix.startsWith(QLatin1Char('D')) ? downs : ups).append(name);
    }
    downs.sort();
    ups.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(downs, expected);
    EXPECT_EQ(ups, expected);
    QFGlobals::SetPreferences(nullptr);
}
