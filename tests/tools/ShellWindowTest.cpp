/*
 * Tests the shell windows with a real bash: commands go in through the window's methods, its input
 * field and its action menu, and the results are read back from the transcript. Output arrives
 * through Qt events, so the tests poll a condition while running the event loop, up to a fixed
 * bound. Process numbers printed by the shell are followed through /proc, which ties these tests
 * to Linux. The fixture keeps guarded pointers to the windows and deletes those still open when a
 * test ends.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "framework/base/Shell.h"
#include "monitor/QFServerDefintion.h"
#include "monitor/SensorProperty.h"
#include "monitor/ShellCommandTarget.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"
#include "tools/ConnectedShell.h"
#include "tools/ShellOutputWindow.h"
#include "tools/ToolsWindows.h"

namespace {

// Bounds each wait on the shell; the jobs below sleep 300 seconds, so a job that was not
// interrupted cannot end by itself within it.
constexpr int kBoundMs = 15000;

// Runs the event loop until cond holds or the bound passes.
template <class Cond>
bool WaitFor(Cond cond, int milliseconds = kBoundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        // Looked at only after cond has failed, so cond is tried at least once, and once more
        // after the last round of events.
        if (clock.elapsed() > milliseconds)
            return false;
        // Called outside a running event loop, this does not carry out deferred deletions; tests
        // that close a window deliver those themselves with sendPostedEvents.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The fields of /proc/PID/stat after the program's name.
QList<QByteArray> StatFields(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray fields = stat.readAll();
    // The program's name stands in parentheses and may itself hold spaces or a ")", so the split
    // starts after the last one. Skipping 2 characters passes the ")" and the space, which makes
    // the state field 0.
    return fields.mid(fields.lastIndexOf(')') + 2).split(' ');
}

// Whether the process runs as its terminal's foreground job.
bool InForeground(pid_t pid)
{
    // A process that is gone gives an empty list and so counts as not in the foreground. Otherwise
    // its process group must be the one the terminal names as foreground, and it must not be
    // stopped: with pgrp 4242 and tpgid 4242, state S passes and T does not.
    const QList<QByteArray> fields = StatFields(pid);
    // state, ppid, pgrp, session, tty, tpgid
    return fields.size() > 5 && fields.at(0) != "T" && fields.at(2) == fields.at(5);
}

// A zombie counts as ended: it still has its number, and so still answers kill, until its parent
// collects it.
bool Ended(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists. An error other than
    // ESRCH does not prove it gone.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The process may disappear between the kill above and this open, which also means it ended.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

class ShellWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A window that was closed and deleted during the test has left a null pointer here, and
        // deleting null does nothing.
        for (const QPointer<ShellOutputWindow>& window : windows)
            delete window.data();
        // Carries out deletions still pending from this test, so that no window is left over for
        // the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ShellOutputWindow* New()
    {
        ShellOutputWindow* window = ShellOutputWindow::Create();
        // A window that does not come from here must be added to the list by the test itself.
        windows << window;
        return window;
    }
    static QString Transcript(ShellOutputWindow* window) { return window->OutField->toPlainText(); }
    // Waits until the transcript shows text, which a command computes so
    // that the echo of the typed line never matches it.
    static bool Shows(ShellOutputWindow* window, const QString& text)
    {
        return WaitFor([&] { return Transcript(window).contains(text); });
    }
    static pid_t NumberAfter(ShellOutputWindow* window, const QString& label)
    {
        // The line end after the digits keeps a number that has only partly arrived from being
        // taken. The echo of the typed line does not match, since a "$" follows the label there.
        // The label goes into the pattern as it is, so it must hold no special characters.
        const QRegularExpression pattern(label + QStringLiteral("(\\d+)\\n"));
        pid_t number = 0;
        // The result needs no check: after a timeout number is still 0, which callers can tell
        // from a real process number.
        WaitFor([&] {
            const auto match = pattern.match(Transcript(window));
            number = match.hasMatch() ? static_cast<pid_t>(match.captured(1).toInt()) : 0;
            return number > 0;
        });
        return number;
    }

    TempHome home;
    RecordingUserInterface ui;
    QList<QPointer<ShellOutputWindow>> windows;
};

}  // namespace

TEST_F(ShellWindow, RunsBashAndSendsTypedLinesAndCommands)
{
    ShellOutputWindow* window = New();
    EXPECT_EQ(window->windowTitle(), "Shell Window");
    EXPECT_TRUE(window->aShell->IsRunning());
    // The echo of the typed line shows the expression; only the shell's own output holds "out-42".
    window->DoCommand("echo out-$((6*7))\n");
    EXPECT_TRUE(Shows(window, "out-42"));

    QTest::keyClicks(window->InField, "echo typed-$((2*3))");
    QTest::keyClick(window->InField, Qt::Key_Return);
    EXPECT_TRUE(Shows(window, "typed-6"));
    EXPECT_TRUE(window->InField->text().isEmpty());
    // Return on an empty line sends just a line end.
    QTest::keyClick(window->InField, Qt::Key_Return);

    // DoCommand adds no line end: the text waits for the next one.
    window->DoCommand("echo joined-");
    // The two calls form one line, "echo joined-$((1+1))-line", so the shell prints
    // "joined-2-line".
    window->DoCommand("$((1+1))-line\n");
    EXPECT_TRUE(Shows(window, "joined-2-line"));
    // Output arrives as UTF-8, whole also when a character is split.
    window->DoCommand("printf 'split-\\303'; sleep 0.2; printf '\\274-%s\\n' $((5*5))\n");
    // Octal 303 and 274 are the two UTF-8 bytes of U+00FC. The sleep makes them arrive apart, so a
    // decoder that kept no state between reads would show two damaged characters.
    EXPECT_TRUE(Shows(window, QString::fromUtf8("split-\u00FC-25")));
}

TEST_F(ShellWindow, TheActionMenuInterruptsBackgroundsAndResumesTheJob)
{
    ShellOutputWindow* window = New();
    EXPECT_EQ(ShellOutputWindow::ActionItems(),
              (QStringList{"Interrupt command [Ctrl-C]", "Send to background [Ctrl-Z & bg]", "Send to forground [fg]"}));
    // A job that says when it runs in the foreground (quoted so that the
    // echo of the typed line does not match).
    const QString job = "sh -c 'echo \"fore\"ground-$1-$$; exec sleep 300' sh %1\n";
    window->DoCommand(job.arg(1));
    ASSERT_TRUE(Shows(window, "foreground-1"));
    // The index is the position in ActionItems: 0 interrupts.
    window->BevelButton1_Action(0);
    window->DoCommand("echo interrupted-$((40+2))\n");
    // The shell reads this command only once the sleep has given the terminal back, so its output
    // proves the interrupt.
    EXPECT_TRUE(Shows(window, "interrupted-42"));

    window->DoCommand(job.arg(2));
    // exec replaces sh with sleep under the same process number, so the number printed by the job
    // is the one to follow.
    const pid_t second = NumberAfter(window, "foreground-2-");
    ASSERT_GT(second, 0);
    window->BevelButton1_Action(1);  // Ctrl-Z, then bg: the shell is free again
    window->DoCommand("echo free-$((1+1)) $(jobs -r | wc -l)\n");
    // The 1 counts running jobs only: had bg not taken effect, the job would be stopped and the
    // count 0.
    EXPECT_TRUE(Shows(window, "free-2 1"));
    window->BevelButton1_Action(2);  // fg, then Ctrl-C ends it
    // Ctrl-C goes to the foreground job, so it must not be sent before fg has handed the terminal
    // over.
    ASSERT_TRUE(WaitFor([&] { return InForeground(second); }));
    window->DoCommand("\x03");
    window->DoCommand("echo jobs-$(jobs | wc -l)-left\n");
    EXPECT_TRUE(Shows(window, "jobs-0-left")) << Transcript(window).toStdString();
}

TEST_F(ShellWindow, AfterTheShellEndsCommandsShowTheFailureAndTypedLinesAreDropped)
{
    ShellOutputWindow* window = New();
    bool completed = false;
    QObject::connect(window->aShell.get(), &ConnectedShell::Completed, [&] { completed = true; });
    window->DoCommand("exit\n");
    ASSERT_TRUE(WaitFor([&] { return completed; }));
    EXPECT_FALSE(window->aShell->IsRunning());

    // Taken after the shell has ended, so that later differences come from the window alone.
    const QString before = Transcript(window);
    QTest::keyClicks(window->InField, "echo nothing");
    QTest::keyClick(window->InField, Qt::Key_Return);
    // The field is cleared although the line went nowhere, and unlike DoCommand no failure is
    // shown.
    EXPECT_TRUE(window->InField->text().isEmpty());
    EXPECT_EQ(Transcript(window), before);

    window->DoCommand("echo x\n");
    EXPECT_EQ(Transcript(window), before + "\n--- Failed to run");
    window->BevelButton1_Action(1);  // two writes, two failures
    // One failure from "echo x" and two from the menu item make three.
    EXPECT_EQ(Transcript(window), before + "\n--- Failed to run\n--- Failed to run\n--- Failed to run");
}

TEST_F(ShellWindow, ClosingTheWindowHangsUpItsShellAndItsJobs)
{
    ShellOutputWindow* window = New();
    window->DoCommand("echo shell-$$\n");
    const pid_t shell = NumberAfter(window, "shell-");
    // $! is the number of the job just put in the background, $$ above that of the shell itself.
    window->DoCommand("sleep 300 & echo job-$!\n");
    const pid_t job = NumberAfter(window, "job-");
    ASSERT_GT(shell, 0);
    ASSERT_GT(job, 0);

    window->close();
    // Closing only posts the deletion; here the window is really destroyed, and its shell with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked without waiting, because the shell must be gone once the window is; the job gets
    // time to react to the hangup.
    EXPECT_TRUE(Ended(shell));
    EXPECT_TRUE(WaitFor([&] { return Ended(job); })) << Transcript(window).toStdString();
}

TEST_F(ShellWindow, EveryMenuWindowHasItsOwnShellAtTheStoredPlace)
{
    QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>());
    // The stored text is "x,y". Both windows are expected at exactly this point, with no offset
    // for the second.
    QFGlobals::GetPreferences()->SetProperty("winPrefixwinShell", "140,120");
    ShellOutputWindow* first = New();
    ShellOutputWindow* second = New();
    EXPECT_EQ(first->frameGeometry().topLeft(), QPoint(140, 120));
    EXPECT_EQ(second->frameGeometry().topLeft(), QPoint(140, 120));
    first->DoCommand("echo first-$$\n");
    second->DoCommand("echo second-$$\n");
    EXPECT_NE(NumberAfter(first, "first-"), NumberAfter(second, "second-"));
    EXPECT_FALSE(Transcript(first).contains("second-"));
    // The preferences are shared by the whole program, so they are dropped again before the next
    // test.
    QFGlobals::SetPreferences(nullptr);
}

TEST_F(ShellWindow, StoredCommandsRunInTheWorkbenchTranscriptNeverInAMenuWindow)
{
    ToolsWindows::Register();
    ShellOutputWindow* menuWindow = New();
    QFServerDefintion sensor;
    sensor.SetProperty(SensorProperty::Address, "127.0.0.1");
    sensor.PerformShellCommand("echo at-%s-$((3*3))");
    ShellOutputWindow* transcript = ShellOutputWindow::Instance();
    // This window was not made by New, so it is handed to the fixture for deletion here.
    windows << transcript;
    EXPECT_NE(transcript, menuWindow);
    EXPECT_EQ(ShellOutputWindow::Instance(), transcript);
    EXPECT_EQ(ShellCommandTarget::Shared(), static_cast<ShellCommandTarget*>(transcript));
    EXPECT_EQ(transcript->windowTitle(), "Workbench Transcript");
    EXPECT_EQ(menuWindow->windowTitle(), "Shell Window");
    EXPECT_TRUE(Shows(transcript, "at-127.0.0.1-9"));
    EXPECT_FALSE(Transcript(menuWindow).contains("at-"));

    // Once closed, the next command gets a new transcript.
    transcript->close();
    // The old transcript is destroyed here; its pointer must not be used from now on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sensor.PerformShellCommand("echo again-$((2*2))");
    ShellOutputWindow* next = ShellOutputWindow::Instance();
    windows << next;
    EXPECT_TRUE(Shows(next, "again-4"));
}

// Addresses that try to make the shell do more than the stored command;
// each command ends by touching its own file only when it ran as it should.
TEST_F(ShellWindow, HostileAddressesRunNothingExtraInARealShell)
{
    ToolsWindows::Register();
    QTemporaryDir folder;
    const QString canary = folder.filePath("canary");
    // 19 addresses, of which only the last two but "h&touch" are to run: the URL with a query and
    // the bracketed one. The rest are refused, the name with a non-ASCII letter among them.
    const char* const hostile[] = {
        "x;touch canary", "$(touch canary)", "`touch canary`", "a|touch>canary", "a>canary", "a&>canary",
        "'>canary'", "\">canary\"", "-o canary", "x\ntouch canary", "x\rtouch canary", "a\\;touch${IFS}canary",
        "http://h/$(touch${IFS}canary)", "http://h/'>canary'", "http://h/a;touch>canary", "m\u00FCnchen.example",
        "h&touch", "http://h/?a=1&b=2#x~[y]@z", "[::1]:80"};
    // The address is tried bare, in single quotes and in double quotes, since other characters are
    // special in each case.
    const QString templates[] = {"echo %s", "echo '%s'", "echo \"%s\""};

    // The transcript works in the test's own folder.
    QFServerDefintion setup;
    // The addresses name the file without a folder, so the shell must work in this one for a stray
    // touch to create the very file looked for.
    setup.PerformShellCommand("cd " + Shell::QuoteWord(folder.path()));
    ShellOutputWindow* transcript = ShellOutputWindow::Instance();
    windows << transcript;
    int step = 0;
    for (const char* address : hostile) {
        for (const QString& command : templates) {
            QFServerDefintion sensor;
            sensor.SetProperty(SensorProperty::Address, QString::fromUtf8(address));
            sensor.PerformShellCommand(command);
            ++step;
            // Serves as a fence: the shell takes its lines in order, so once the step shows, the
            // line before it has been dealt with and the file check means something. The "+0"
            // keeps the echo of this line from matching.
            transcript->DoCommand(QStringLiteral("echo step-$((%1+0))\n").arg(step));
            ASSERT_TRUE(Shows(transcript, QStringLiteral("step-%1\n").arg(step))) << address;
            EXPECT_FALSE(QFile::exists(canary)) << address << " in " << command.toStdString();
        }
    }
    // The harmless ones ran; the others were refused with a message.
    EXPECT_TRUE(Transcript(transcript).contains("http://h/?a=1&b=2#x~[y]@z"));
    EXPECT_TRUE(Transcript(transcript).contains("[::1]:80"));
    // 17 refused addresses in 3 templates each make 51 messages.
    EXPECT_EQ(ui.Messages().size(), 3 * (std::size(hostile) - 2));
}
