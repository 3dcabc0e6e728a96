// The log store: rows stamped with local time, newest first, written by the
// polling engine's instance while the log window's instance reads.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>
#include <atomic>
#include <thread>

#include "RecordsTestSupport.h"
#include "records/QFModelDB_Log.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {
const QString kLogs = QStringLiteral("logs");

QStringList Column(QFModel& model, const QString& dataKey)
{
    QStringList values;
    model.MoveFirst(kLogs);
    for (int row = 0; row < model.Count(kLogs); ++row) {
        values.append(model.GetDataForKey(dataKey));
        model.MoveNext(kLogs);
    }
    return values;
}
}  // namespace

TEST(LogStore, TimestampsAreFixedWidthLocalTime)
{
    EXPECT_EQ(QFModelDB_Log::Timestamp(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), "2026-03-04 05:06:07");
    EXPECT_EQ(QFModelDB_Log::Timestamp(QDateTime(QDate(999, 12, 31), QTime(23, 59, 59))), "0999-12-31 23:59:59");
}

TEST(LogStore, UserNamesAndPasswordsInURLsNeverReachARow)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log log(nullptr);
    ASSERT_TRUE(log.AddLogMessage("Status page", "down", "http://admin:hunter2@127.0.0.1:8080/server-status", "high"));
    const auto rows = RawDb::Rows(log.DatabaseFile(), "SELECT detail FROM logs");
    EXPECT_EQ(rows, QList<QStringList>({{"http://127.0.0.1:8080/server-status"}}));
}

TEST(LogStore, NeitherFormOfCredentialsReachesAnyText)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log log(nullptr);
    ASSERT_TRUE(log.AddLogMessage("Gate root:pw@127.0.0.1", "down at http://a:b@127.0.0.1/", "root:pw@127.0.0.1",
                                  "high"));
    ASSERT_TRUE(log.AddLogMessage("ops@example.invalid", "up", "admin@host", "Normal"));
    const auto rows = RawDb::Rows(log.DatabaseFile(), "SELECT sensor, title, detail FROM logs ORDER BY rowid");
    EXPECT_EQ(rows, QList<QStringList>({{"Gate 127.0.0.1", "down at http://127.0.0.1/", "127.0.0.1"},
                                        {"ops@example.invalid", "up", "admin@host"}}));
}

TEST(LogStore, AddLogMessageAppendsOneStampedRowAndTellsNobody)
{
    TempHome home;
    RecordingUserInterface ui;
    RecordingView view;
    QFModelDB_Log log(&view);
    ui.Clear();

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(log.AddLogMessage("Web shop", "down", "http://127.0.0.1:8080/", "high"));
    EXPECT_TRUE(log.AddLogMessage("Norvane", "[started]", "", "Normal"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_EQ(log.Count(kLogs), 0) << "the loaded rows are not refreshed by a write";
    EXPECT_TRUE(ui.Messages().isEmpty());

    const auto rows = RawDb::Rows(log.DatabaseFile(), "SELECT sensor, title, detail, severity, timestamp FROM logs ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).mid(0, 4), QStringList({"Web shop", "down", "http://127.0.0.1:8080/", "high"}));
    EXPECT_EQ(rows.at(1).mid(0, 4), QStringList({"Norvane", "[started]", "", "Normal"}));
    const QRegularExpression form("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");
    for (const QStringList& row : rows) {
        EXPECT_TRUE(form.match(row.at(4)).hasMatch()) << row.at(4).toStdString();
        const QDateTime stamp = QDateTime::fromString(row.at(4), "yyyy-MM-dd HH:mm:ss");
        EXPECT_TRUE(stamp >= before && stamp <= after) << row.at(4).toStdString();
    }
}

TEST(LogStore, TheFileIsInWriteAheadModeWithItsLogAndIndexAsPrivateAsItself)
{
    TempHome home;
    RecordingUserInterface ui;
    auto mode = [](const QString& path) {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QFModelDB_Log engine(nullptr);
    ASSERT_TRUE(engine.AddLogMessage("Web shop", "up", "", "Normal"));
    const QString file = engine.DatabaseFile();
    EXPECT_EQ(RawDb::Rows(file, "PRAGMA journal_mode"), QList<QStringList>({{"wal"}}));
    // A second instance, as the log window opens it, reads the row and
    // writes its own.
    QFModelDB_Log window(nullptr);
    EXPECT_EQ(window.Count(kLogs), 1);
    ASSERT_TRUE(window.AddLogMessage("Norvane", "[suspended]", "", "Normal"));
    EXPECT_EQ(RawDb::Rows(file, "SELECT count(*) FROM logs"), QList<QStringList>({{"2"}}));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        EXPECT_EQ(mode(file + suffix), 0600) << suffix.toStdString();
}

TEST(LogStore, RowsAreListedNewestFirstByTheirTimestampText)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log log(nullptr);
    // Written out of order, as across a change of the clock.
    for (const char* stamp : {"2026-03-04 05:06:07", "2025-12-31 23:59:59", "2026-03-04 05:06:08", "2026-01-10 00:00:00"}) {
        DictionaryRef values = Dictionary::Create();
        values->SetValue("sensor", "s");
        values->SetValue("title", QString::fromLatin1(stamp));
        values->SetValue("timestamp", QString::fromLatin1(stamp));
        ASSERT_TRUE(log.NewRecordWithoutNotification(kLogs, values));
    }
    EXPECT_EQ(Column(log, "logs.timestamp"), QStringList({"2026-03-04 05:06:08", "2026-03-04 05:06:07",
                                                          "2026-01-10 00:00:00", "2025-12-31 23:59:59"}));
    EXPECT_EQ(log.GetQueryForName(kLogs), "select * from logs ORDER BY timestamp DESC");
}

TEST(LogStore, ARowWrittenByAnotherInstanceShowsAfterTheNextMoveFirst)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log engine(nullptr);
    RecordingView view;
    QFModelDB_Log window(&view);
    ui.Clear();
    EXPECT_TRUE(engine.AddLogMessage("Norvane", "[started]", "", "Normal"));
    window.MoveFirst(kLogs);
    ASSERT_EQ(window.Count(kLogs), 1);

    EXPECT_TRUE(engine.AddLogMessage("db", "down", "127.0.0.1", "high"));
    EXPECT_EQ(window.Count(kLogs), 1) << "the window's rows change only when it reloads";
    window.MoveFirst(kLogs);
    EXPECT_EQ(window.Count(kLogs), 2);
    EXPECT_TRUE(view.events.isEmpty());

    // Deleting every row in the window leaves an empty table the engine
    // writes into as before.
    while (window.Count(kLogs) > 0) {
        window.MoveFirst(kLogs);
        window.DeleteSelectedRecord(kLogs);
        window.MoveFirst(kLogs);
    }
    EXPECT_EQ(view.events, QStringList({"changed", "changed"}));
    EXPECT_TRUE(engine.AddLogMessage("db", "up", "127.0.0.1", "Normal"));
    window.MoveFirst(kLogs);
    EXPECT_EQ(Column(window, "logs.title"), QStringList({"up"}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The polling thread writes through the engine's instance while the menu
// command writes through the same instance and the log window reloads
// through its own: no row may be lost to a locked file or interleaved
// transactions.
TEST(LogStore, ConcurrentWritersAndAReaderLoseNoRow)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log engine(nullptr);
    QFModelDB_Log window(nullptr);
    ui.Clear();
    constexpr int kRowsPerWriter = 150;
    std::atomic<int> stored{0};

    auto writer = [&](const QString& sensor) {
        for (int i = 0; i < kRowsPerWriter; ++i) {
            if (engine.AddLogMessage(sensor, QString::number(i), "", "Normal"))
                ++stored;
        }
    };
    std::thread polling(writer, QStringLiteral("polling"));
    std::thread other([&] {
        // A second connection writing on its own, as another store instance.
        QFModelDB_Log second(nullptr);
        for (int i = 0; i < kRowsPerWriter; ++i) {
            if (second.AddLogMessage("second", QString::number(i), "", "Normal"))
                ++stored;
        }
    });
    writer(QStringLiteral("menu"));
    polling.join();
    other.join();
    for (int i = 0; i < 20; ++i)
        window.MoveFirst(kLogs);

    EXPECT_EQ(stored.load(), 3 * kRowsPerWriter);
    EXPECT_EQ(window.Count(kLogs), 3 * kRowsPerWriter);
    for (const char* sensor : {"polling", "menu", "second"}) {
        EXPECT_EQ(RawDb::Rows(engine.DatabaseFile(), "SELECT count(DISTINCT title) FROM logs WHERE sensor = ?1", {sensor}),
                  QList<QStringList>({{QString::number(kRowsPerWriter)}}));
    }
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST(LogStore, AReaderReloadingDuringWritesHoldsNoLockThatLosesARow)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log engine(nullptr);
    QFModelDB_Log window(nullptr);
    ui.Clear();
    constexpr int kRows = 200;
    std::atomic<bool> done{false};
    std::atomic<int> stored{0};
    std::thread polling([&] {
        for (int i = 0; i < kRows; ++i)
            stored += engine.AddLogMessage("s", QString::number(i), "", "Normal") ? 1 : 0;
        done = true;
    });
    int reloads = 0;
    while (!done) {
        window.MoveFirst(kLogs);
        ++reloads;
    }
    polling.join();
    window.MoveFirst(kLogs);
    EXPECT_EQ(stored.load(), kRows);
    EXPECT_EQ(window.Count(kLogs), kRows);
    EXPECT_GT(reloads, 0);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}
