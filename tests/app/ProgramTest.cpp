// The norvane program itself, started as the desktop would start it.
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/QFModelDB_Log.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

// A program folder whose log store exists already, so the program starts
// without its one-time message box (nobody could answer it here).
class Program : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        RecordingUserInterface ui;
        QFModelDB_Log store(nullptr);
        ASSERT_TRUE(store.IsConnected());
    }
    QString LogFile() const { return home.DataFolder() + QStringLiteral("/LogMessages.nvlo"); }

    TempHome home;
};

// Waits for the program to print its first-paint line: start-up complete.
bool WaitForLine(QProcess& program, const QString& start, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        if (!program.waitForReadyRead(100) && program.state() != QProcess::Running)
            return false;
        seen += program.readAllStandardOutput();
        if (seen.contains(start.toUtf8()))
            return true;
    }
    return false;
}

}  // namespace

TEST_P(Program, EndsOnTheSignalThroughItsQuitSequence)
{
    QProcess program;
    QProcessEnvironment environment = ChildEnvironment(home.Root());
    environment.insert(QStringLiteral("NORVANE_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NORVANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitForLine(program, QStringLiteral("norvane first-paint monotonic-ms "), 30000))
        << program.readAllStandardError().toStdString();

    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(LogTitles(LogFile()), (QStringList{"[started]", "[finished]"}));
}

INSTANTIATE_TEST_SUITE_P(TermInterruptAndHangUp, Program, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "SIG" + std::string(sigabbrev_np(info.param));
                         });
