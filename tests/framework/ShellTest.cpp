/*
 * Runs real commands through Shell and checks output, exit code and time-out. Execute answers true
 * when the command ran to its end, whatever its exit code, and false when it could not start or
 * was killed at the time-out; both failures leave ErrorCode at -1, and TimedOut tells them apart.
 * Commands that outlive the call, or should not, are followed through files they write and through
 * /proc.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "framework/base/Shell.h"

namespace {

// Waits for content, not mere existence: a shell redirection creates the file empty before the
// command writes to it.
bool WaitForFile(const QString& path, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (QFileInfo(path).size() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Alive and not a zombie: a killed child of init may linger as one briefly.
bool ProcessAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    // The state letter follows the program name in parentheses, and the name may itself contain
    // one, hence the last. In "123 (sleep) S 1" the parenthesis is at 10 and the state at 12.
    const qsizetype close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) != "Z";
}

}  // namespace

TEST(Shell, RunsALineAndKeepsOutputAndExitCode)
{
    Shell sh;
    ASSERT_TRUE(sh.Execute(QStringLiteral("echo out; echo err >&2; exit 3")));
    EXPECT_EQ(sh.ErrorCode(), 3);
    EXPECT_FALSE(sh.TimedOut());
    EXPECT_TRUE(sh.Result().contains("out\n"));
    EXPECT_TRUE(sh.Result().contains("err\n"));

    ASSERT_TRUE(sh.Execute(QStringLiteral("true")));
    EXPECT_EQ(sh.ErrorCode(), 0);
    // The second run replaces the first one's output instead of adding to it.
    EXPECT_EQ(sh.Result(), "");
}

TEST(Shell, PassesArgumentsToAProgramUnchanged)
{
    const QStringList odd = {QStringLiteral("a b"), QStringLiteral("'q\"$(x)`y`;z\nline")};
    Shell sh;
    // printf repeats its format for each further argument, so "[%s]" puts brackets around both. A
    // shell in between would have expanded or split the second one.
    ASSERT_TRUE(sh.Execute(QStringLiteral("/usr/bin/printf"), {QStringLiteral("[%s]"), odd[0], odd[1]}));
    EXPECT_EQ(sh.ErrorCode(), 0);
    EXPECT_EQ(sh.Result(), "[" + odd[0] + "][" + odd[1] + "]");
}

TEST(Shell, AMissingProgramFailsWithoutWaiting)
{
    Shell sh;
    EXPECT_FALSE(sh.Execute(QStringLiteral("/nonexistent/tool"), {}));
    EXPECT_EQ(sh.ErrorCode(), -1);
    EXPECT_FALSE(sh.TimedOut());
}

// A script without a "#!" line is no format the system runs by itself; a
// shell runs it as a script of its own, with the arguments unchanged. A file
// that is neither (not executable) still fails.
TEST(Shell, RunsAnExecutableScriptWithoutAnInterpreterLineAsTheShellWould)
{
    QTemporaryDir dir;
    // The space and quotes in the name check that the script's own path also arrives unchanged, as
    // $0.
    const QString script = dir.filePath(QStringLiteral("tool 'one'"));
    {
        // The inner block closes the file before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("printf '[%s]' \"$0\" \"$@\"; exit 4\n");
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    Shell sh;
    ASSERT_TRUE(sh.Execute(script, {QStringLiteral("-v"), QStringLiteral("a b")})) << sh.Result().toStdString();
    EXPECT_EQ(sh.ErrorCode(), 4);
    EXPECT_EQ(sh.Result(), "[" + script + "][-v][a b]");

    ASSERT_TRUE(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(sh.Execute(script, {}));
    EXPECT_EQ(sh.ErrorCode(), -1);
}

TEST(Shell, KillsTheCommandAndWhatItStartedAtTheTimeOut)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    Shell sh;
    sh.SetTimeout(300);
    QElapsedTimer clock;
    clock.start();
    // The grandchild writes its pid; the time-out must end it too.
    EXPECT_FALSE(sh.Execute(QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile)));
    // Far below the 30 seconds of the sleep, so only a kill can end the call in time.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(sh.TimedOut());
    EXPECT_EQ(sh.ErrorCode(), -1);

    ASSERT_TRUE(WaitForFile(pidFile, 2000));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 pid = f.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    QElapsedTimer gone;
    gone.start();
    // A killed process does not vanish at once, so its end is polled for.
    while (ProcessAlive(pid) && gone.elapsed() < 3000)
        QThread::msleep(20);
    EXPECT_FALSE(ProcessAlive(pid));
}

TEST(Shell, ADetachedLineRunsWithoutBeingWaitedFor)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("done"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Shell::ExecuteDetached(QStringLiteral("sleep 0.3; echo ran > '%1'").arg(marker)));
    // Less than the 300 ms the line sleeps, so the call cannot have waited for it.
    EXPECT_LT(clock.elapsed(), 250);
    EXPECT_TRUE(WaitForFile(marker, 5000));
}

TEST(Shell, QuotesAnyTextAsOneShellWord)
{
    // A single quote inside the text closes the word, adds an escaped quote and opens the word
    // again, so it's becomes 'it'\''s'. Empty text becomes '' and so still counts as an argument.
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"host", "'host'"},
        {"", "''"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"a b", "'a b'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shell::QuoteWord(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
}
