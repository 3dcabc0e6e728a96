// The sensor list across starts of the program: a run adds, edits and
// removes sensors and quits, and the next run lists the same sensors, their
// secrets back from the test session's Secret Service, before its polling
// starts, and polls them; a run killed in the middle of edits loses at most
// the last half second of them and never the file; a file that cannot be
// read is set aside with a message and the program starts without it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "framework/base/Clock.h"
#include "monitor/RepositoryFile.h"
#include "monitor/RepositoryWriter.h"
#include "monitor/SensorProperty.h"
#include "support/HttpPeer.h"
#include "support/PrivateKeyring.h"
#include "support/TcpListenerPeer.h"
#include "support/TempHome.h"

namespace {

// Opening words of the message box about a list that was set aside. One test counts on no such box
// after a kill, another on exactly one after a damaged file.
const QString kSetAsideStart = QStringLiteral("Norvane could not read its sensor list (");

// Each test gets its own temporary home, and every probe it starts gets that home in its
// environment. What one run leaves on disk is therefore what the next run in the same test finds.
class RepositoryAcrossStarts : public ::testing::Test {
protected:
    // The folder has to exist before any probe runs, because the damaged-file test writes the
    // repository there itself.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(home.DataFolder())); }

    QString Path() const { return home.DataFolder() + QStringLiteral("/Repository.nvrp"); }
    QProcessEnvironment Environment() const { return ChildEnvironment(home.Root()); }

    // The sensors a listing run reports, each as property number to text.
    static QList<QMap<int, QString>> Listed(const ChildRun& run)
    {
        QList<QMap<int, QString>> list;
        for (const QString& event : run.Events()) {
            if (!event.startsWith(QLatin1String("sensor ")))
                continue;
            // mid(7) drops the seven characters of "sensor ", leaving the JSON object. Text that
            // does not parse gives an empty object and so an empty map, which is still appended,
            // so the list keeps one entry for each sensor event.
            const QJsonObject object = QJsonDocument::fromJson(event.mid(7).toUtf8()).object();
            QMap<int, QString> settings;
            for (auto it = object.begin(); it != object.end(); ++it)
                settings.insert(it.key().toInt(), it.value().toString());
            list.append(settings);
        }
        return list;
    }
    // Picks the message boxes whose text begins with start; an empty start picks every box.
    static QStringList BoxesAbout(const ChildRun& run, const QString& start)
    {
        QStringList boxes;
        for (const QString& event : run.Events()) {
            if (event.startsWith(QStringLiteral("box ") + start))
                boxes << event;
        }
        return boxes;
    }
    // Both texts go into one arg call, so a percent sign within the events is not taken for a
    // place marker.
    static std::string Describe(const ChildRun& run)
    {
        return QStringLiteral("events:\n  %1\nstderr: %2")
            .arg(run.Events().join(QLatin1String("\n  ")), run.standardError)
            .toStdString();
    }

    TempHome home;
};

}  // namespace

TEST_F(RepositoryAcrossStarts, ANewRunListsTheSameSensorsWithTheirSecretsAndPollsThem)
{
    REQUIRE_PRIVATE_KEYRING();
    HttpPeer web;
    TcpListenerPeer port;
    ASSERT_TRUE(web.Start());
    ASSERT_TRUE(port.Start());
    // Each sensor turns up only with the settings and secrets it was given.
    web.SetDefault(HttpPeerReply::Status(404));
    web.On("/server-status?auto", HttpPeerReply::Body("Total Accesses: 10\nTotal kBytes: 5\nUptime: 100\n"));
    // The page sensor carries two pairs of credentials: web and url-pw inside its URL, realm-user
    // and realm-pw as settings of their own. The page is set to ask for the second pair.
    web.On("/page", HttpPeerReply::RequireBasic("realm-user", "realm-pw", HttpPeerReply::Body("hello")));
    // The password is part of the request path here. If it came back wrong, the request would
    // match no entry and get the default 404 instead of 42.
    web.On("/g.php?op=cpu&pass=generic-pw", HttpPeerReply::Body("42"));
    // Kept without a scheme so that the expected addresses below can put a user and password in
    // front of it.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(web.Port());

    const ChildRun edit = RunAppProbe(QStringLiteral("repository-edit"),
                                      {web.Url(QString()), QString::number(port.Port())}, Environment());
    ASSERT_TRUE(edit.finished && edit.exitCode == 0) << Describe(edit);
    ASSERT_TRUE(edit.Events().contains(QStringLiteral("edited sensors=4"))) << Describe(edit);

    // The file holds none of the secrets, in any form.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &status), 0);
    // The mask leaves only the permission bits, so the file type in st_mode does not disturb the
    // comparison: read and write for the owner, nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const RepositoryFile::ReadResult file = RepositoryFile::Read(Path());
    // Asserted before the loop, which would pass without checking anything if no records had been
    // read.
    ASSERT_EQ(file.records.size(), 4u);
    for (const RepositoryFile::Record& record : file.records) {
        // All four passwords (apache-pw, realm-pw, url-pw, generic-pw) share the ending "-pw", so
        // one search finds each of them, even in the middle of an address or URL.
        for (const auto& [number, text] : record.settings)
            EXPECT_FALSE(text.contains(QLatin1String("-pw")) || text.contains(QLatin1String("realm-user")))
                << text.toStdString();
    }

    const ChildRun list = RunAppProbe(QStringLiteral("repository-list"), {}, Environment());
    ASSERT_TRUE(list.finished && list.exitCode == 0) << Describe(list);
    // Listed before the board started polling.
    EXPECT_TRUE(list.Events().contains(QStringLiteral("listed at welcome sensors=4 running=0"))) << Describe(list);
    // Other boxes are allowed here; only one that mentions a sensor fails the test.
    EXPECT_TRUE(BoxesAbout(list, QString()).filter(QStringLiteral("sensor")).isEmpty()) << Describe(list);

    using SP = QMap<int, QString>;
    // Compared as whole maps in list order, so a missing, additional or swapped setting fails as
    // well as a wrong one. Status Up also shows that the restored sensors were polled with success
    // before they were reported.
    const QList<SP> expected = {
        SP{{SensorProperty::Name, "Apache"},
           {SensorProperty::Address, "http://admin:apache-pw@" + host},
           {SensorProperty::Status, SensorStatus::Up},
           {SensorProperty::Kind, SensorKind::Apache}},
        SP{{SensorProperty::Name, "Page"},
           {SensorProperty::Address, "-"},
           {SensorProperty::Status, SensorStatus::Up},
           {SensorProperty::Kind, SensorKind::HTTPPing},
           {SensorProperty::UserId, "realm-user"},
           {SensorProperty::Password, "realm-pw"},
           {SensorProperty::URL, "http://web:url-pw@" + host + "/page"}},
        SP{{SensorProperty::Name, "Port renamed"},
           {SensorProperty::Address, "127.0.0.1"},
           {SensorProperty::Status, SensorStatus::Up},
           {SensorProperty::Kind, SensorKind::TCPWatcher},
           {SensorProperty::Port, QString::number(port.Port())}},
        SP{{SensorProperty::Name, QStringLiteral("CPU \u00e9")},
           {SensorProperty::Address, "-"},
           {SensorProperty::Status, SensorStatus::Up},
           {SensorProperty::Kind, SensorKind::Generic},
           {SensorProperty::Password, "generic-pw"},
           {SensorProperty::URL, web.Url(QStringLiteral("/g.php"))},
           {SensorProperty::Feature, "cpu : CPU load"},
           {SensorProperty::ExpectedValue, "42"}},
    };
    EXPECT_EQ(Listed(list), expected) << Describe(list);
    web.Stop();
    port.Stop();
}

// The churn probe reports each edit as a line with its number and time, and the sensor's name
// holds the number of the last edit. After the kill, a listing run shows which edit reached the
// file, and that number is checked against the reported times.
TEST_F(RepositoryAcrossStarts, AKillInTheMiddleOfEditsLosesAtMostTheLastHalfSecond)
{
    // How late a write may come beyond the half second, for a loaded machine.
    constexpr double kSlackMs = 700;
    // With a write interval of 500 ms, an edit must be in the file once it is 1200 ms old.
    constexpr double kKeptWithinMs = RepositoryWriter::kMinimumIntervalMs + kSlackMs;
    for (int round = 0; round < 2; ++round) {
        QProcess churn;
        churn.setProcessEnvironment(Environment());
        churn.start(QStringLiteral(NORVANE_APP_PROBE), {QStringLiteral("repository-churn")});
        ASSERT_TRUE(churn.waitForStarted(10000));

        // Edits for longer than the time a change may wait to be written
        // (ending at a different moment in each round), then a kill that
        // leaves no time for anything.
        QMap<int, double> editedAt;
        QByteArray pending;
        double firstMs = -1;
        // Counted from the first reported edit, so the probe's start-up time does not shorten it.
        // With a 500 ms interval this is 1600 ms in the first round and 1830 ms in the second,
        // which leaves the first edit at least 400 ms past the age at which it must be kept.
        const double wantMs = kKeptWithinMs + 400 + 230 * round;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && (firstMs < 0 || Clock::Microseconds() / 1000.0 - firstMs < wantMs)) {
            churn.waitForReadyRead(50);
            pending += churn.readAllStandardOutput();
            // A read may end in the middle of a line, so only text up to a newline is taken and
            // the rest waits for the next read. The loop's last step removes the line together
            // with its newline.
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                const QList<QByteArray> words = pending.left(end).split(' ');
                if (words.size() == 3 && words[0] == "edit") {
                    editedAt.insert(words[1].toInt(), words[2].toDouble());
                    if (firstMs < 0)
                        firstMs = words[2].toDouble();
                }
            }
        }
        ::kill(static_cast<pid_t>(churn.processId()), SIGKILL);
        // Compared with times printed by the probe, so both processes must read the same time
        // base. Any delay between the kill and this reading moves the cutoff later and uses up
        // part of the slack.
        const double killedMs = Clock::Microseconds() / 1000.0;
        ASSERT_TRUE(churn.waitForFinished(10000));
        ASSERT_FALSE(editedAt.isEmpty()) << QString::fromUtf8(churn.readAllStandardError()).toStdString();

        const ChildRun list = RunAppProbe(QStringLiteral("repository-list"), {}, Environment());
        ASSERT_TRUE(list.finished && list.exitCode == 0) << Describe(list);
        EXPECT_TRUE(BoxesAbout(list, kSetAsideStart).isEmpty()) << "the file is whole: " << Describe(list);
        const QList<QMap<int, QString>> listed = Listed(list);
        ASSERT_EQ(listed.size(), 1) << Describe(list);
        // A name that is not a number becomes 0 and fails the lower bound, since mustHave is above
        // 0.
        const int kept = listed.first().value(SensorProperty::Name).toInt();
        int mustHave = 0;
        for (auto it = editedAt.begin(); it != editedAt.end(); ++it) {
            // Finds the highest edit old enough to be required. For a kill at 5000 ms and a limit
            // of 1200 ms, that is the last edit stamped 3800 ms or earlier.
            if (it.value() <= killedMs - kKeptWithinMs)
                mustHave = std::max(mustHave, it.key());
        }
        ASSERT_GT(mustHave, 0) << "edits ran long enough to check";
        EXPECT_GE(kept, mustHave) << "round " << round;
        // One more than the last edit seen is allowed, because the probe may have saved an edit
        // whose line was not read before the kill.
        EXPECT_LE(kept, editedAt.lastKey() + 1) << "round " << round;
        // The next round must start without this round's sensor, as its checks expect a single
        // sensor numbered by its own edits.
        ASSERT_TRUE(QFile::remove(Path()));
    }
}

// A file that cannot be read is set aside whole, the user is told once with
// its name, and the program starts with an empty list that it keeps.
struct UnreadableAtStart {
    const char* name;
    // Turns the bytes of a valid repository into the unreadable ones. It is a plain function
    // pointer, so the lambdas given for it cannot capture anything.
    QByteArray (*bytes)(const QByteArray& repository);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would dump the raw bytes of the struct.
void PrintTo(const UnreadableAtStart& file, std::ostream* out)
{
    *out << file.name;
}

class UnreadableRepositoryAtStart : public RepositoryAcrossStarts,
                                    public ::testing::WithParamInterface<UnreadableAtStart> {};

TEST_P(UnreadableRepositoryAtStart, StartsWithAClearMessageAndTheFileKeptAside)
{
    std::vector<RepositoryFile::Record> records(2);
    records[0].settings = {{SensorProperty::Name, QStringLiteral("one")}};
    records[1].settings = {{SensorProperty::Name, QStringLiteral("two")}};
    QString error;
    // A valid file is written first, so that cases which damage a repository start from real
    // content.
    ASSERT_TRUE(RepositoryFile::Write(Path(), records, error)) << error.toStdString();
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = GetParam().bytes(file.readAll());
    file.close();
    ASSERT_TRUE(WriteFile(Path(), bytes));

    const ChildRun run = RunAppProbe(QStringLiteral("repository-list"), {}, Environment());
    ASSERT_TRUE(run.finished && run.exitCode == 0) << Describe(run);
    const QStringList boxes = BoxesAbout(run, kSetAsideStart);
    // Exactly one box: the user is told, but not twice.
    ASSERT_EQ(boxes.size(), 1) << Describe(run);
    EXPECT_TRUE(boxes.first().contains(Path())) << boxes.first().toStdString();
    EXPECT_TRUE(Listed(run).isEmpty());
    EXPECT_TRUE(run.Events().contains(QStringLiteral("listed at welcome sensors=0 running=0"))) << Describe(run);

    const QStringList aside =
        QDir(home.DataFolder()).entryList({QStringLiteral("Repository-unreadable-*.nvrp")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(boxes.first().contains(aside.first()));
    QFile kept(home.DataFolder() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Byte for byte the file that was planted, so setting it aside neither repaired nor shortened
    // it.
    EXPECT_EQ(kept.readAll(), bytes);
    // The quit wrote the new, empty list.
    const RepositoryFile::ReadResult after = RepositoryFile::Read(Path());
    // The outcome matters beside the empty list, since a failed read could also leave no records.
    EXPECT_EQ(after.outcome, RepositoryFile::ReadResult::Outcome::Read);
    EXPECT_TRUE(after.records.empty());
}

// Truncated and Over16MiB are built from the valid repository; the other two ignore it and supply
// a document of their own.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableRepositoryAtStart,
    ::testing::Values(
        UnreadableAtStart{"Truncated", [](const QByteArray& repository) { return repository.left(repository.size() - 40); }},
        UnreadableAtStart{"EntityBomb",
                          [](const QByteArray&) {
                              QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY l0 \"ha\">\n";
                              // Each entity repeats the one before it ten times, so l9 would
                              // expand to 10^9 copies of "ha", about 2 GB, from a file of well
                              // under 1 KB.
                              for (int i = 1; i < 10; ++i)
                                  bomb += QStringLiteral("<!ENTITY l%1 \"%2\">\n")
                                              .arg(i)
                                              .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                                              .toUtf8();
                              return bomb + "]>\n<plist version=\"1.0\"><dict><key>kType</key><string>&l9;</string>"
                                            "</dict></plist>\n";
                          }},
        UnreadableAtStart{"Over16MiB",
                          [](const QByteArray& repository) {
                              QByteArray big = repository;
                              // XML allows white space before the root element, so the document
                              // stays well formed and only its size, 17 MiB of newlines more, sets
                              // it apart from a valid repository.
                              big.insert(big.indexOf("<plist"), QByteArray(17 * 1024 * 1024, '\n'));
                              return big;
                          }},
        UnreadableAtStart{"WorkbenchDocument", [](const QByteArray&) { return PropertyListDocument(); }}),
    [](const ::testing::TestParamInfo<UnreadableAtStart>& info) { return std::string(info.param.name); });
