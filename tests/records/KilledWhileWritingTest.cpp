// The stores and the preference file after the program is killed in the
// middle of its writes: a child writes log rows, commands and settings as
// the running program does and names each once it is stored; it is killed
// with SIGKILL at a different moment in every run, and the files it leaves
// are opened by the next run as the program would open them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <random>
#include <thread>

#include "RecordsTestSupport.h"
#include "core/QFAppPreferences.h"
#include "core/XMLDictionary.h"
#include "support/TempHome.h"

namespace {

constexpr int kRuns = 60;
constexpr int kReplyWaitMs = 20000;

const QStringList kStoreFiles = {QStringLiteral("LogMessages.nvlo"), QStringLiteral("Commands.nvdb")};

struct Acknowledged {
    QSet<QString> logs;      // log titles since the last first start
    QSet<QString> commands;  // command names since the last first start
    QSet<QString> prefs;     // preference keys
    int logCount = 0;        // over every run
    int commandCount = 0;
};

// What one run of the child did before it was killed.
struct ChildRun {
    bool ready = false;
    int acknowledged = 0;
    QString failure;
};

void Note(const QByteArray& line, Acknowledged& acked, ChildRun& run)
{
    const int space = line.indexOf(' ');
    const QByteArray kind = line.left(space);
    const QString what = QString::fromUtf8(line.mid(space + 1));
    if (line == "ready") {
        run.ready = true;
        return;
    }
    if (kind == "refused") {
        run.failure = QStringLiteral("a write was refused: ") + what;
        return;
    }
    if (kind == "log") {
        acked.logs.insert(what);
        ++acked.logCount;
    } else if (kind == "cmd") {
        acked.commands.insert(what);
        ++acked.commandCount;
    } else if (kind == "pref") {
        acked.prefs.insert(what);
    } else {
        run.failure = QStringLiteral("unexpected line: ") + QString::fromUtf8(line);
    }
    // The moment of the kill counts the writes that wait for the disk: log
    // rows, in write-ahead mode, come many times faster and would have the
    // child killed before the others had written at all.
    if (kind != "log")
        ++run.acknowledged;
}

// Starts the child, which names its writes after the run, and kills it
// once it has acknowledged `writes` writes, or, when writes is 0,
// delayMicroseconds after it started, wherever it is then (opening or
// creating its files, most likely).
ChildRun RunAndKill(int runIndex, int writes, int delayMicroseconds, Acknowledged& acked)
{
    ChildRun run;
    QProcess child;
    child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    child.start(QStringLiteral(NORVANE_RECORDS_PROBE), {QStringLiteral("write-until-killed"), QString::number(runIndex)});
    if (!child.waitForStarted(kReplyWaitMs)) {
        run.failure = QStringLiteral("the probe did not start: ") + child.errorString();
        return run;
    }
    QByteArray pending;
    auto takeLines = [&] {
        pending += child.readAllStandardOutput();
        for (int end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            Note(pending.left(end), acked, run);
    };
    auto endedByItself = [&] {
        if (child.state() == QProcess::Running)
            return false;
        run.failure = QStringLiteral("the probe ended by itself, exit %1: %2")
                          .arg(child.exitCode())
                          .arg(QString::fromUtf8(child.readAllStandardError()));
        return true;
    };
    // The pause is the moment of the kill, not a wait for anything.
    if (writes == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
    QElapsedTimer clock;
    clock.start();
    while (run.acknowledged < writes && run.failure.isEmpty()) {
        if (endedByItself())
            break;
        if (clock.elapsed() > kReplyWaitMs) {
            run.failure = QStringLiteral("the probe acknowledged only %1 writes in time").arg(run.acknowledged);
            break;
        }
        child.waitForReadyRead(100);
        takeLines();
    }
    if (run.failure.isEmpty())
        endedByItself();
    child.kill();
    child.waitForFinished(kReplyWaitMs);
    // Lines still in the pipe were acknowledged before the kill too.
    takeLines();
    return run;
}

QSet<QString> Column(const QString& file, const QString& sql)
{
    QSet<QString> values;
    for (const QStringList& row : RawDb::RowsAfterRecovery(file, sql))
        values.insert(row.value(0));
    return values;
}

}  // namespace

TEST(KilledWhileWriting, EveryStoreStaysWholeAndKeepsWhatWasAcknowledged)
{
    TempHome home;
    Acknowledged acked;
    std::mt19937 random(20260304);
    for (int runIndex = 0; runIndex < kRuns; ++runIndex) {
        SCOPED_TRACE(QStringLiteral("run %1").arg(runIndex).toStdString());
        // One run in four is a first start, killed while it creates the
        // store files; one is killed somewhere in its start on the files
        // the last kill left (rolling back their journals); the others after
        // a varying number of stored writes, which must come from a start
        // as the program's own.
        const bool firstStart = runIndex % 4 == 0;
        const bool early = runIndex % 4 < 2;
        if (firstStart) {
            for (const QString& name : kStoreFiles) {
                QFile::remove(home.DataFolder() + "/" + name);
                QFile::remove(home.DataFolder() + "/" + name + "-journal");
            }
            acked.logs.clear();
            acked.commands.clear();
        }
        const int writes = early ? 0 : std::uniform_int_distribution<int>(1, 120)(random);
        const int delay = std::uniform_int_distribution<int>(0, 40000)(random);
        const ChildRun run = RunAndKill(runIndex, writes, delay, acked);
        ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
        if (!early) {
            ASSERT_TRUE(run.ready);
        }

        for (const QString& name : kStoreFiles) {
            const QString file = home.DataFolder() + "/" + name;
            if (!QFileInfo::exists(file))
                continue;
            EXPECT_EQ(RawDb::RowsAfterRecovery(file, "PRAGMA integrity_check"), QList<QStringList>({{"ok"}})) << name.toStdString();
        }
        const QString logFile = home.DataFolder() + "/LogMessages.nvlo";
        const QString commandsFile = home.DataFolder() + "/Commands.nvdb";
        if (!acked.logs.isEmpty()) {
            const QSet<QString> missing = acked.logs - Column(logFile, "SELECT title FROM logs");
            EXPECT_TRUE(missing.isEmpty()) << missing.size() << " acknowledged log rows are missing";
        }
        if (QFileInfo::exists(commandsFile) &&
            !RawDb::RowsAfterRecovery(commandsFile, "SELECT name FROM sqlite_master WHERE name = 'commands'").isEmpty()) {
            // The default commands come with their table, all of them.
            EXPECT_EQ(RawDb::RowsAfterRecovery(commandsFile, "SELECT count(*) FROM commands WHERE rowid <= 7"),
                      QList<QStringList>({{"7"}}));
        }
        if (!acked.commands.isEmpty()) {
            const QSet<QString> missing = acked.commands - Column(commandsFile, "SELECT name FROM commands");
            EXPECT_TRUE(missing.isEmpty()) << missing.size() << " acknowledged commands are missing";
        }
        if (!acked.prefs.isEmpty()) {
            const QString prefsFile = home.PrefsFolder() + "/" + QFAppPreferences::kFileName;
            DictionaryRef saved = Dictionary::Create();
            ASSERT_TRUE(XMLDictionary::LoadXML(saved, prefsFile)) << "the preference file does not parse";
            int missing = 0;
            for (const QString& key : acked.prefs) {
                const QString value = QStringLiteral("value ") + key.mid(4);
                if (saved->Value(key, QString()).toString() != value)
                    ++missing;
            }
            EXPECT_EQ(missing, 0) << "acknowledged settings are missing or wrong";
        }
        if (HasFailure())
            return;
    }
    // Each writer was cut off many times over.
    EXPECT_GT(acked.logCount, 50);
    EXPECT_GT(acked.commandCount, 50);
    EXPECT_GT(acked.prefs.size(), 50);
}
