// Writes 10,000 log rows through QFModelDB_Log::AddLogMessage and prints the
// rows per second beside the same inserts made straight through the sqlite3
// C API in the same run: one transaction per row, the same journal settings
// (write-ahead log, synchronous=NORMAL) and busy time-out, files in the same
// folder. Goal: the store reaches at least half the raw rate; exits 1 when
// it does not.
//
//   bench_log_store [rows] [folder]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

#include "framework/base/UserInterface.h"
#include "framework/store/Database.h"
#include "records/QFModelDB_Log.h"

namespace {

// Two writers put the same row into their own SQLite files in alternating rounds, and the time
// each one spends adds up in its own nanosecond total. Both report success per row, so main sums
// stored rows rather than attempts and derives the rates, the ratio and the exit code from those
// sums. The message counter of the installed user interface joins the verdict at the end. The
// order of set-up matters: scratch folder, environment, interface, store, and only then the
// counting.
const char* kTableStatement =
    "create table logs( sensor, title, detail, timestamp, severity, rowid INTEGER PRIMARY KEY)";

// The bench shows no message boxes; it counts them, since any would mean a
// refused row.
class CountingInterface : public UserInterface {
public:
    int messages = 0;
    // Stays false while the store is being made, so its creation message is dropped; main sets it
    // afterwards, and from then on each message spoils the result.
    bool counting = false;
    void MessageBox(const QString& text) override
    {
        if (!counting)
            return;  // the one-time creation message
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    }
    void Beep() override {}
    void Quit(int code) override { NoteQuit(code); }
};

// The plain C way of writing one log row per transaction.
class RawLog {
public:
    // The table has to exist before the INSERT is prepared, because SQLite compiles a statement
    // against the current schema. The three statements are compiled once here and reused for every
    // row, which keeps parsing out of the timed loop.
    explicit RawLog(const QByteArray& path)
    {
        sqlite3_open_v2(path.constData(), &myDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(myDb, Database::kBusyTimeoutMs);
        sqlite3_exec(myDb, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(myDb, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(myDb, kTableStatement, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(myDb, "INSERT INTO logs (sensor, title, detail, timestamp, severity) VALUES (?1,?2,?3,?4,?5)",
                           -1, &myInsert, nullptr);
        sqlite3_prepare_v2(myDb, "BEGIN IMMEDIATE TRANSACTION", -1, &myBegin, nullptr);
        sqlite3_prepare_v2(myDb, "COMMIT", -1, &myCommit, nullptr);
    }
    // Statements are finalized first; sqlite3_close_v2 would otherwise put off the real close
    // until the last of them is gone.
    ~RawLog()
    {
        sqlite3_finalize(myInsert);
        sqlite3_finalize(myBegin);
        sqlite3_finalize(myCommit);
        sqlite3_close_v2(myDb);
    }
    // Formats the local time anew for each row, then runs begin, insert and commit. Step stands
    // left of && so that it runs even after an earlier failure: a refused insert is still followed
    // by COMMIT, and no transaction stays open for the next row.
    bool Add(const char* sensor, const char* title, const char* detail, const char* severity)
    {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local;
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        bool ok = Step(myBegin);
        // SQLITE_TRANSIENT makes SQLite copy the text. Bindings outlive a reset, so a plain
        // pointer to stamp would dangle after the return.
        sqlite3_bind_text(myInsert, 1, sensor, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(myInsert, 2, title, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(myInsert, 3, detail, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(myInsert, 4, stamp, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(myInsert, 5, severity, -1, SQLITE_TRANSIENT);
        ok = Step(myInsert) && ok;
        ok = Step(myCommit) && ok;
        return ok;
    }

private:
    static bool Step(sqlite3_stmt* statement)
    {
        // None of the three statements yields rows, so SQLITE_DONE is the only success. The reset
        // readies the statement for its next run.
        const bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return ok;
    }
    sqlite3* myDb = nullptr;
    sqlite3_stmt* myInsert = nullptr;
    sqlite3_stmt* myBegin = nullptr;
    sqlite3_stmt* myCommit = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const QStringList args = QCoreApplication::arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 10000;
    // Declared before the store and the raw log, so the folder is removed only after both are
    // destroyed.
    QTemporaryDir scratch(args.size() > 2 ? args.at(2) + QStringLiteral("/norvane-bench-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/norvane-bench-XXXXXX"));
    // Text that is not a number becomes 0 in toInt and ends here too.
    if (rows <= 0 || !scratch.isValid()) {
        std::fprintf(stderr, "usage: bench_log_store [rows] [folder]\n");
        return 2;
    }
    qputenv("NORVANE_HOME", scratch.path().toLocal8Bit());

    CountingInterface ui;
    UserInterface::Install(&ui);
    QFModelDB_Log store(nullptr);
    ui.counting = true;
    RawLog raw(QFile::encodeName(scratch.path() + QStringLiteral("/raw.nvlo")));

    // Both in turns, so a change in the disk's pace falls on both alike.
    const int rounds = 4;
    qint64 storeNs = 0;
    qint64 rawNs = 0;
    int storeOk = 0;
    int rawOk = 0;
    const QString sensor = QStringLiteral("Web shop");
    const QString detail = QStringLiteral("http://127.0.0.1:8080/");
    const QString severity = QStringLiteral("Normal");
    for (int round = 0; round < rounds; ++round) {
        // The first rounds take the remainder: 10 rows split into 3, 3, 2 and 2.
        const int count = rows / rounds + (round < rows % rounds ? 1 : 0);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i)
            storeOk += store.AddLogMessage(sensor, QStringLiteral("up"), detail, severity) ? 1 : 0;
        storeNs += clock.nsecsElapsed();
        clock.restart();
        for (int i = 0; i < count; ++i)
            rawOk += raw.Add("Web shop", "up", "http://127.0.0.1:8080/", "Normal") ? 1 : 0;
        rawNs += clock.nsecsElapsed();
    }
    UserInterface::Install(nullptr);

    // 10,000 rows in 2e9 ns give 5,000 rows per second.
    const double storeRate = storeOk / (storeNs / 1e9);
    const double rawRate = rawOk / (rawNs / 1e9);
    const double ratio = storeRate / rawRate;
    std::printf("log rows written, one transaction each, in %s\n", QFile::encodeName(scratch.path()).constData());
    std::printf("  AddLogMessage : %6d rows  %10.0f rows/s\n", storeOk, storeRate);
    std::printf("  sqlite3 C API : %6d rows  %10.0f rows/s\n", rawOk, rawRate);
    // A good ratio alone does not pass: one refused row or one message on the way misses the goal.
    // This also covers a raw count of 0, where the ratio is infinite or not a number.
    const bool whole = storeOk == rows && rawOk == rows && ui.messages == 0;
    std::printf("  ratio         : %.2f (goal: at least 0.50) %s\n", ratio,
                ratio >= 0.5 && whole ? "goal met" : "goal missed");
    if (!whole)
        std::printf("  warning: %d store rows and %d raw rows of %d stored, %d messages\n", storeOk, rawOk, rows,
                    ui.messages);
    return ratio >= 0.5 && whole ? 0 : 1;
}
