#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <chrono>
#include <functional>
#include <thread>

#include "framework/base/InteractiveShell.h"

namespace {

constexpr int kBoundMs = 10000;

// Reads the program's output as it comes until done says so of what was
// read, or the bound passes; answers all that was read.
QByteArray ReadUntil(InteractiveShell& shell, const std::function<bool(const QByteArray&)>& done,
                     int milliseconds = kBoundMs)
{
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    while (!done(seen) && clock.elapsed() < milliseconds) {
        pollfd ready {shell.OutputDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(milliseconds - clock.elapsed()));
        seen += shell.ReadAll();
        if (shell.OutputEnded())
            break;
    }
    return seen;
}

QByteArray ReadUntil(InteractiveShell& shell, const QByteArray& needle, int milliseconds = kBoundMs)
{
    return ReadUntil(shell, [&needle](const QByteArray& seen) { return seen.contains(needle); }, milliseconds);
}

pid_t NumberIn(const QByteArray& text, const char* pattern)
{
    const auto match = QRegularExpression(QLatin1String(pattern)).match(QString::fromLatin1(text));
    return match.hasMatch() ? static_cast<pid_t>(match.captured(1).toInt()) : 0;
}

bool Gone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Gone, or ended and waiting for its new parent to reap it.
bool Ended(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return Gone(pid);
    const QByteArray fields = stat.readAll();
    const qsizetype close = fields.lastIndexOf(')');
    return close >= 0 && fields.mid(close + 2, 1) == "Z";
}

}  // namespace

TEST(InteractiveShell, PassesArgumentsAsTheyAreAndKeepsMergedOutputAndExitCode)
{
    InteractiveShell shell;
    shell.SetEnvironment("NORVANE_TEST_VALUE", "from-the-caller");
    ASSERT_TRUE(shell.Execute("/bin/sh", {"-c", R"(printf '%s|' "$@"; echo "$NORVANE_TEST_VALUE" >&2; exit 3)", "sh",
                                          "a b", "'q'", "$HOME;`x`"}));
    ASSERT_TRUE(shell.WaitForEnd(kBoundMs));
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_EQ(shell.ReadAll(), QByteArray("a b|'q'|$HOME;`x`|from-the-caller\n"));
    EXPECT_EQ(shell.ExitCode(), 3);
    EXPECT_TRUE(shell.ReadAll().isEmpty());
}

TEST(InteractiveShell, AProgramThatCannotStartIsRefused)
{
    InteractiveShell shell;
    EXPECT_FALSE(shell.Execute("/nonexistent/program", {}));
    EXPECT_FALSE(shell.Execute("norvane-no-such-program", {}));
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_FALSE(shell.Write("x"));
    EXPECT_TRUE(shell.WaitForEnd(0));
    EXPECT_EQ(shell.ExitCode(), -1);
}

TEST(InteractiveShell, InputReachesTheProgramAndAClosedInputIsAFailedWrite)
{
    InteractiveShell shell;
    ASSERT_TRUE(shell.Execute("cat", {}));
    ASSERT_TRUE(shell.Write("line one\n"));
    EXPECT_EQ(ReadUntil(shell, "line one\n"), QByteArray("line one\n"));
    shell.Close();
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_FALSE(shell.Write("after\n"));

    // A program that closed its input: the write fails, nothing is raised.
    ASSERT_TRUE(shell.Execute("/bin/sh", {"-c", "exec 0<&-; echo closed; sleep 30"}));
    ReadUntil(shell, "closed");
    EXPECT_FALSE(shell.Write(QByteArray(1 << 20, 'x')));
}

TEST(InteractiveShell, StopFromAnotherThreadEndsTheProgramAndWhatItStarted)
{
    InteractiveShell shell;
    ASSERT_TRUE(shell.Execute("/bin/sh", {"-c", "sleep 30 & echo \"group $$ child $!\"; wait"}));
    const QByteArray started = ReadUntil(shell, "child");
    const pid_t group = NumberIn(started, R"(group (\d+))");
    const pid_t child = NumberIn(started, R"(child (\d+))");
    ASSERT_GT(child, 0);

    QElapsedTimer clock;
    clock.start();
    std::thread stopper([&shell] { shell.Stop(); });
    EXPECT_TRUE(shell.WaitForEnd(kBoundMs));
    stopper.join();
    EXPECT_LT(clock.elapsed(), kBoundMs);
    EXPECT_EQ(shell.ExitCode(), -1);
    EXPECT_TRUE(Gone(group));
    // The background sleep was in the program's group and went with it; a
    // killed process ends as soon as it runs, though its new parent may reap
    // it later. Not a child of ours: nothing to wait on but its state.
    QElapsedTimer ending;
    ending.start();
    while (!Ended(child) && ending.elapsed() < kBoundMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Ended(child));
}

TEST(InteractiveShell, ATerminalProgramLeadsItsOwnDumbTerminal)
{
    InteractiveShell shell;
    shell.SetTerminal(true);
    ASSERT_TRUE(shell.Execute("/bin/sh", {"-c", "tty; echo \"term=$TERM\"; stty -a"}));
    ASSERT_TRUE(shell.WaitForEnd(kBoundMs));
    const QByteArray output = ReadUntil(shell, "\x7f");  // to the end of the output
    EXPECT_TRUE(output.contains("/dev/pts/")) << output.constData();
    EXPECT_TRUE(output.contains("term=dumb")) << output.constData();
    EXPECT_TRUE(output.contains("columns 80")) << output.constData();
}

TEST(InteractiveShell, ControlCharactersReachTheTerminalAndCloseHangsUp)
{
    InteractiveShell shell;
    shell.SetTerminal(true);
    ASSERT_TRUE(shell.Execute("/bin/sh", {}));
    ASSERT_TRUE(shell.Write("echo \"shell $$\"\n"));
    // The terminal echoes the line as it is typed, so the number follows.
    const char* kShellNumber = R"(shell (\d+)\r?\n)";
    const QByteArray echoed = ReadUntil(shell, [kShellNumber](const QByteArray& seen) {
        return NumberIn(seen, kShellNumber) > 0;
    });
    const pid_t pid = NumberIn(echoed, kShellNumber);
    ASSERT_GT(pid, 0) << echoed.toPercentEncoding(" ").constData();

    // Ctrl-C ends the foreground command; the shell goes on. The command
    // says when it runs in the foreground (the quotes keep the echo of the
    // typed line from matching).
    ASSERT_TRUE(shell.Write("sh -c 'echo \"fore\"ground; exec sleep 30'\n"));
    ReadUntil(shell, "foreground");
    ASSERT_TRUE(shell.Write("\x03"));
    ASSERT_TRUE(shell.Write("echo after-$((20+22))\n"));
    EXPECT_TRUE(ReadUntil(shell, "after-42").contains("after-42"));
    EXPECT_TRUE(shell.IsRunning());

    shell.Close();
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_TRUE(Gone(pid));
}
