#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "support/HttpPeer.h"

namespace {

// The probe runs the whole start-up in a fresh program folder of its own.
class StartUp : public ::testing::Test {
protected:
    QString LogFile() const { return myRoot.path() + QStringLiteral("/data/LogMessages.nvlo"); }
    QProcessEnvironment Environment() const { return ChildEnvironment(myRoot.path()); }
    QString PrefsFile() const { return myRoot.path() + QStringLiteral("/prefs/org.norvane.Norvane.plist"); }

    // The index of the first event starting with prefix, or -1.
    static int Find(const QStringList& events, const QString& prefix)
    {
        for (int i = 0; i < events.size(); ++i) {
            if (events.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    }

    QTemporaryDir myRoot;
};

QString Describe(const ChildRun& run)
{
    return QStringLiteral("events: %1\nstderr: %2").arg(run.Events().join(QLatin1String("\n  ")), run.standardError);
}

}  // namespace

TEST_F(StartUp, FirstStartRunsItsStepsInOrderAndQuitsCleanly)
{
    const ChildRun run = RunAppProbe("startup", {}, Environment());
    ASSERT_TRUE(run.finished) << Describe(run).toStdString();
    const QStringList events = run.Events();
    SCOPED_TRACE(Describe(run).toStdString());
    EXPECT_EQ(run.exitCode, 0);

    // The log store's one-time message comes while the engine is being
    // made: after the preference file, before the welcome window.
    const int box = Find(events, "box Norvane created a new 'Log Messages' database.");
    const int shown = Find(events, "welcome shown");
    const int closing = Find(events, "welcome closing");
    const int opened = Find(events, "opened");
    const int running = Find(events, "engine running");
    ASSERT_GE(box, 0);
    ASSERT_GT(shown, box);
    ASSERT_GT(closing, shown);
    ASSERT_GT(opened, closing);
    ASSERT_GT(running, opened);
    EXPECT_TRUE(events.at(box).endsWith("| prefs=1 prefsFile=1 engine=0 doQuitApp=0"));
    EXPECT_TRUE(events.at(shown).endsWith(
        "| prefs=1 prefsFile=1 engine=1 priority=4 delay=5000 running=0 doQuitApp=0"));
    // The board opens, and starts the engine, only once the application's
    // Open has returned.
    // The names of the installed fonts, if the machine has any.
    const QString fonts = QFontDatabase::families().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    EXPECT_TRUE(events.at(closing).startsWith("welcome closing icons=76 fonts=" + fonts + " |"));
    EXPECT_TRUE(events.at(closing).endsWith("running=0 doQuitApp=0"));
    EXPECT_TRUE(events.at(opened).endsWith("doQuitApp=1"));
    EXPECT_TRUE(events.at(running).endsWith("running=1 doQuitApp=1"));

    // Quitting after start-up shows nothing, and the engine ends in time.
    EXPECT_EQ(Find(events, "feedback"), -1);
    EXPECT_EQ(Find(events, "bug-report"), -1);
    EXPECT_NE(Find(events, "program ended workers=0 engine=0"), -1);
    EXPECT_EQ(Find(events, "probe time-out"), -1);

    EXPECT_TRUE(QFileInfo::exists(PrefsFile()));
    // The board started the engine once: one "[started]", then "[finished]".
    EXPECT_EQ(LogRows(LogFile()), (QStringList{"Norvane|[started]||Normal", "Norvane|[finished]||Normal"}));
}

TEST_F(StartUp, LaterStartsShowNoMessage)
{
    ASSERT_TRUE(RunAppProbe("startup", {}, Environment()).finished);
    const ChildRun again = RunAppProbe("startup", {}, Environment());
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(Find(again.Events(), "box "), -1) << Describe(again).toStdString();
    EXPECT_EQ(LogTitles(LogFile()), (QStringList{"[started]", "[finished]", "[started]", "[finished]"}));
}

// The window manager's close button on the board quits as Quit does: the
// quit sequence runs, the engine writes "[finished]", and the run ends 0.
TEST_F(StartUp, ClosingTheBoardFromTheWindowManagerQuitsThroughTheQuitSequence)
{
    ASSERT_TRUE(RunAppProbe("startup", {}, Environment()).finished);  // past the first start's message
    const ChildRun run = RunAppProbe("close-board", {}, Environment());
    ASSERT_TRUE(run.finished) << Describe(run).toStdString();
    SCOPED_TRACE(Describe(run).toStdString());
    EXPECT_EQ(run.exitCode, 0);
    const QStringList events = run.Events();
    const int requested = Find(events, "board close requested");
    ASSERT_GE(requested, 0);
    EXPECT_GT(Find(events, "loop ended 0"), requested);
    EXPECT_EQ(Find(events, "probe time-out"), -1);
    EXPECT_EQ(Find(events, "feedback"), -1);
    EXPECT_EQ(LogTitles(LogFile()), (QStringList{"[started]", "[finished]", "[started]", "[finished]"}));
}

TEST_F(StartUp, QuitWhileTheWelcomeWindowIsUpAsksForFeedback)
{
    const ChildRun run = RunAppProbe("quit-in-welcome", {}, Environment());
    ASSERT_TRUE(run.finished);
    const QStringList events = run.Events();
    SCOPED_TRACE(Describe(run).toStdString());
    EXPECT_EQ(run.exitCode, 0);
    const int feedback = Find(events, "feedback");
    ASSERT_GE(feedback, 0);
    EXPECT_TRUE(events.at(feedback).endsWith("running=0 doQuitApp=0"));
    // The quit closed the window before it loaded anything, and the board
    // never opened, so the engine never ran.
    EXPECT_EQ(Find(events, "opened"), -1);
    EXPECT_NE(Find(events, "program ended workers=0 engine=0"), -1);
    EXPECT_FALSE(LogTitles(LogFile()).contains("[started]"));
}

TEST_F(StartUp, MissingLogoEndsStartUpThroughTheErrorPath)
{
    const ChildRun run = RunAppProbe("no-logo", {}, Environment());
    ASSERT_TRUE(run.finished);
    const QStringList events = run.Events();
    SCOPED_TRACE(Describe(run).toStdString());
    EXPECT_EQ(run.exitCode, 0);
    const int box = Find(events, "box Due to a severe system error, the application needs to quit.\n\n"
                                 "Please send a bug report form.");
    const int report = Find(events, "bug-report");
    const int quit = Find(events, "quit 0");
    const int feedback = Find(events, "feedback");
    ASSERT_GE(box, 0);
    ASSERT_GT(report, box);
    ASSERT_GT(quit, report);
    ASSERT_GT(feedback, quit);
    EXPECT_EQ(events.at(report), "bug-report code=0 message=''[NOE]");
    EXPECT_EQ(Find(events, "welcome shown"), -1);
    EXPECT_EQ(Find(events, "opened"), -1);
}

TEST_F(StartUp, AStoreThatCannotOpenItsFileQuitsThroughTheQuitSequence)
{
    // The program folder's place is taken by a plain file: no store can be
    // made or opened there, whatever the rights of the user.
    const QString blocked = myRoot.path() + QStringLiteral("/data");
    ASSERT_TRUE(WriteFile(blocked, "not a folder"));
    const ChildRun run = RunAppProbe("startup", {}, Environment());
    ASSERT_TRUE(run.finished);
    const QStringList events = run.Events();
    SCOPED_TRACE(Describe(run).toStdString());
    const int quit = Find(events, "quit 1");
    const int feedback = Find(events, "feedback");
    ASSERT_GE(quit, 1);
    EXPECT_TRUE(events.at(quit - 1).startsWith("box "));
    ASSERT_GT(feedback, quit);
    EXPECT_TRUE(events.at(feedback).endsWith("engine=0 doQuitApp=0"));
    // Start-up stops there: no welcome window, no board, no polling.
    EXPECT_EQ(Find(events, "welcome shown"), -1);
    EXPECT_EQ(Find(events, "opened"), -1);
    EXPECT_NE(Find(events, "loop ended 1"), -1);
    EXPECT_NE(Find(events, "program ended workers=0 engine=0"), -1);
    EXPECT_EQ(run.exitCode, 1);
}

// The program's own end with a feature-list request in flight: the quit
// aborts the request, its worker thread is joined and gone, the engine
// writes "[finished]", and the application is destroyed in order, with no
// thread left running under it.
TEST_F(StartUp, QuittingWhileAFeatureListRequestWaitsEndsItsWorkerAndExitsCleanly)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/g.php?op=help", HttpPeerReply::NeverAnswer());
    bool requestArrived = false;
    const ChildRun run =
        RunAppProbe("feature-list", {peer.Url(QStringLiteral("/g.php"))}, Environment(), 60000, [&](QProcess& probe) {
            requestArrived = peer.WaitForRequests(1, 30000);
            // SIGTERM takes the program's own quit path.
            ::kill(static_cast<pid_t>(probe.processId()), SIGTERM);
        });
    ASSERT_TRUE(requestArrived) << Describe(run).toStdString();
    ASSERT_TRUE(run.finished) << Describe(run).toStdString();
    const QStringList events = run.Events();
    SCOPED_TRACE(Describe(run).toStdString());
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(Find(events, "request started 1"), -1);
    EXPECT_NE(Find(events, "loop ended 0"), -1);
    EXPECT_NE(Find(events, "program ended workers=0 engine=0"), -1) << "no report: a thread kept the program";
    EXPECT_FALSE(run.standardError.contains("QThread")) << "a thread was destroyed while it ran";
    EXPECT_EQ(LogTitles(LogFile()), (QStringList{"[started]", "[finished]"}));
    EXPECT_TRUE(peer.WaitUntilIdle(5000)) << "the request's connection was left open";
    EXPECT_EQ(peer.RequestCount(), 1);
}

TEST_F(StartUp, OpenManualHandsTheManualBesideTheProgramToTheDesktop)
{
    DesktopOpenerStub opener;
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("PATH"), opener.SearchPath());
    const ChildRun run = RunAppProbe("command", {"HelpOpenManualusingPreview"}, environment);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(opener.WaitForCalls(1)) << Describe(run).toStdString();
    const QString manual = opener.Calls().constFirst();
    EXPECT_EQ(QFileInfo(manual).fileName(), "NRV.pdf");
    EXPECT_EQ(QFileInfo(manual).absolutePath(), QFileInfo(QStringLiteral(NORVANE_APP_PROBE)).absolutePath());
    EXPECT_EQ(Find(run.Events(), "box Sorry."), -1);
}

TEST_F(StartUp, FilesNamedOnTheCommandLineAreOpenedOnceStartUpIsComplete)
{
    QTemporaryDir files;
    const QString good = files.filePath("Project.NVAN");
    const QString other = files.filePath("Project.txt");
    const QString broken = files.filePath("Broken.nvan");
    ASSERT_TRUE(WriteFile(good, PropertyListDocument()));
    ASSERT_TRUE(WriteFile(other, PropertyListDocument()));
    ASSERT_TRUE(WriteFile(broken, "no XML"));
    const ChildRun run = RunAppProbe("documents", {good, other, broken}, Environment());
    ASSERT_TRUE(run.finished);
    const QStringList events = run.Events();
    SCOPED_TRACE(Describe(run).toStdString());
    const int opened = Find(events, "opened");
    const int beep = Find(events, "beep");
    ASSERT_GE(opened, 0);
    ASSERT_GT(beep, opened);
    EXPECT_EQ(events.count("beep"), 1);
}

TEST_F(StartUp, NoticesQueuedAtTheEndAreStartedBeforeTheProgramGoes)
{
    // A tool that records each message in a file of its own.
    const QString folder = myRoot.path() + QStringLiteral("/tools");
    const QString records = myRoot.path() + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(records));
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("/growlnotify"),
                          QStringLiteral("#!/bin/sh\nf=$(mktemp '%1/notice.XXXXXX') && printf '%s' \"$5\" > \"$f\" "
                                         "&& mv \"$f\" \"$f.done\"\n")
                              .arg(records)
                              .toUtf8()));
    ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/growlnotify"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const int count = 40;
    const ChildRun run = RunAppProbe("notices", {folder, QString::number(count)}, Environment());
    ASSERT_TRUE(run.finished) << Describe(run).toStdString();
    EXPECT_EQ(run.exitCode, 0) << Describe(run).toStdString();

    // Every notice was started before the program went; the tools it left
    // running may still be writing.
    const QDir dir(records);
    QElapsedTimer clock;
    clock.start();
    while (dir.entryList({QStringLiteral("*.done")}, QDir::Files).size() < count && clock.elapsed() < 20000)
        QThread::msleep(20);
    QStringList messages;
    for (const QString& file : dir.entryList({QStringLiteral("*.done")}, QDir::Files)) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        messages.append(QString::fromUtf8(f.readAll()));
    }
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected.append(QStringLiteral("UP since: notice %1").arg(i));
    messages.sort();
    expected.sort();
    EXPECT_EQ(messages, expected);
}

// Through the program's own menu item: what the preferences window saved
// in one run is what it shows in the next; the chosen interval drives the
// running engine but is not kept.
TEST_F(StartUp, PreferencesSavedInOneRunAreShownInTheNext)
{
    const ChildRun first = RunAppProbe("preferences", {"smtp.example.org"}, Environment());
    ASSERT_TRUE(first.finished) << Describe(first).toStdString();
    SCOPED_TRACE(Describe(first).toStdString());
    const int shown = Find(first.Events(), "preferences ");
    const int saved = Find(first.Events(), "saved ");
    ASSERT_GE(shown, 0);
    ASSERT_GT(saved, shown);
    EXPECT_TRUE(first.Events().at(shown).startsWith("preferences mail= notify=0 interval=5 seconds |"));
    EXPECT_TRUE(first.Events().at(saved).contains(" delay=300000 ")) << "the engine waits 5 minutes now";
    EXPECT_EQ(first.exitCode, 0);

    const ChildRun second = RunAppProbe("preferences", {"smtp2.example.org"}, Environment());
    ASSERT_TRUE(second.finished);
    const int again = Find(second.Events(), "preferences ");
    ASSERT_GE(again, 0) << Describe(second).toStdString();
    EXPECT_TRUE(second.Events().at(again).startsWith("preferences mail=smtp.example.org notify=1 interval=5 seconds |"))
        << Describe(second).toStdString();
    EXPECT_TRUE(second.Events().at(again).contains(" delay=5000 ")) << "the interval starts afresh";
}

// "Send Feedback..." in the running program posts the message to the
// configured report service and thanks the user.
TEST_F(StartUp, FeedbackFromTheHelpMenuReachesTheConfiguredService)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.On("/emu.php", HttpPeerReply::Status(200, "stored"));
    const ChildRun run = RunAppProbe("feedback", {peer.Url(QString())}, Environment());
    ASSERT_TRUE(run.finished) << Describe(run).toStdString();
    SCOPED_TRACE(Describe(run).toStdString());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(Find(run.Events(), "box Thanks for your feedback!"), -1);
    ASSERT_EQ(peer.RequestCount(), 1);
    const QByteArray request = peer.LastRequest();
    EXPECT_TRUE(request.startsWith("POST /emu.php HTTP/1.0\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("&Client%2DName=Probe&")) << request.toStdString();
    EXPECT_TRUE(request.endsWith("&Client%2DMessage=Hello+from+the+probe")) << request.toStdString();
    EXPECT_NE(Find(run.Events(), "program ended workers=0 engine=0"), -1);
}
