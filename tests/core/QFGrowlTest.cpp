/*
 * Checks how a notice is handed to an external notification tool by a shell command line, and how
 * the folder of that tool is chosen. Small scripts in temporary folders stand in for the tool; a
 * recording script writes down the arguments it was started with, and the test waits for that
 * record and compares it word by word. Test messages carry touch commands, so a word that is
 * quoted wrongly can leave marker files behind. PATH, the preference store and the memory of
 * having reported a missing tool belong to the whole process, so the tests set them before use and
 * clear the store afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "core/QFGlobals.h"
#include "core/QFGrowl.h"
#include "framework/base/Shell.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

// A message that a shell would act on in every way it could, were it not
// quoted: quotes of both kinds, expansions, command substitutions, command
// separators and line ends, each trying to create a marker file.
QString HostileMessage(const QString& markers)
{
    // One arg() call fills all five %1 places. Given to a shell bare, the first ";" would already
    // end the command and the touch after it would create m1.
    return QStringLiteral("DOWN since: 'x'; touch '%1/m1'; \"$(touch %1/m2)\" `touch %1/m3` $HOME\n"
                          "touch %1/m4 ; echo '\\'' && touch %1/m5 | ; & ''")
        .arg(markers);
}

// Knows the five names m1 to m5 that HostileMessage() uses; a marker added there has to be counted
// here. The answer means something only once the command line has run.
bool AnyMarker(const QString& markers)
{
    for (int i = 1; i <= 5; ++i) {
        if (QFileInfo::exists(QStringLiteral("%1/m%2").arg(markers).arg(i)))
            return true;
    }
    return false;
}

// Returns nothing because gtest's ASSERT macros need a void function. A failing one leaves only
// this helper: the test is marked as failed, but its caller goes on.
void WriteScript(const QString& path, const QByteArray& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + body);
    f.close();
    // The execute bit is needed for the script to be started by its path.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// A stand-in tool that records its arguments, NUL-separated, and renames the
// record into place only when it is whole.
void WriteRecorder(const QString& path, const QString& record)
{
    // NUL cannot occur inside an argument, while spaces and line ends do occur in the messages.
    // arg() fills the %1 places and leaves printf's %s alone. The record path stands between
    // single quotes in the script, so it must not contain one itself.
    WriteScript(path, QStringLiteral("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1.tmp' && mv '%1.tmp' '%1'\n")
                          .arg(record)
                          .toUtf8());
}

// The tool runs in the background, so its record may appear after the call that started it has
// returned. This polls every 10 ms and gives up after the timeout with a list that equals no
// expected arguments, so the comparison in the test fails instead of hanging.
QStringList WaitForRecord(const QString& record, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(record) && clock.elapsed() < timeoutMs)
        QThread::msleep(10);
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no record>")};
    QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\0'));
    // A NUL follows every argument, so the split leaves one empty entry at the end: "a" NUL "b"
    // NUL gives a, b and an empty string. Just one is removed, so an argument that is itself empty
    // is kept.
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

// Puts a folder in front of PATH for as long as the object lives. Programs in that folder are
// found first, while the old entries still supply the ordinary commands that the scripts use.
// Child processes inherit PATH when they start, so the object has to exist before the tool is
// launched.
class ScopedPath {
public:
    explicit ScopedPath(const QString& first) : myOld(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(first) + ":" + myOld);
    }
    ~ScopedPath() { qputenv("PATH", myOld); }

private:
    QByteArray myOld;
};

// The folder the build puts the shipped tool in, beside the test programs.
const QString kShippedFolder = QStringLiteral(NORVANE_RUNTIME_DIR "/");
const QString kDefaultTool = QStringLiteral("/usr/local/bin/growlnotify");

// Tests that expect the default folder to be empty ask this first and skip themselves otherwise,
// since their result would depend on the machine.
bool DefaultFolderHasATool()
{
    const QFileInfo tool(kDefaultTool);
    return tool.isFile() && tool.isExecutable();
}

// A notifier whose shipped folders are the test's own.
class NotifierShippedIn : public QFGrowl {
public:
    explicit NotifierShippedIn(QStringList folders) : myFolders(std::move(folders)) {}

protected:
    // Overriding this is enough to redirect the search: the folder given here turns up in the
    // message about a missing tool.
    QStringList ShippedToolFolders() const override { return myFolders; }

private:
    QStringList myFolders;
};

// A run that has said nothing yet, with a preference store that holds no
// "growlPath", on a machine whose default folder has no tool.
class NoticesOfANewRun : public ::testing::Test {
protected:
    // A skip in here also keeps the test body from running.
    void SetUp() override
    {
        if (DefaultFolderHasATool())
            GTEST_SKIP() << "this machine has a growlnotify in /usr/local/bin/, which takes precedence";
        // The report is made once per process, so an earlier test may have used it up already.
        QFGrowl::ForgetMissingToolReport();
        // Constructing a store writes its file. The home member exists by now, so that file lands
        // in the temporary home.
        prefs = std::make_shared<QFAppPreferences>();
        QFGlobals::SetPreferences(prefs);
    }
    void TearDown() override { QFGlobals::SetPreferences(nullptr); }

    TempHome home;
    RecordingUserInterface ui;
    std::shared_ptr<QFAppPreferences> prefs;
};

}  // namespace

TEST(QFGrowl, TheFolderRuleAndTheCommandLines)
{
    // A "/" is added only if the folder does not end in one, so "/opt/growl//" keeps both of its
    // own. An empty folder stands for the default one, and a relative folder stays relative.
    const struct {
        const char* folder;
        const char* path;
    } folders[] = {
        {"", "/usr/local/bin/growlnotify"},
        {"/usr/local/bin/", "/usr/local/bin/growlnotify"},
        {"/opt/growl", "/opt/growl/growlnotify"},
        {"/opt/growl//", "/opt/growl//growlnotify"},
        {"relative", "relative/growlnotify"},
    };
    for (const auto& f : folders)
        EXPECT_EQ(QFGrowl::ToolPath(QString::fromUtf8(f.folder)), QString::fromUtf8(f.path)) << f.folder;

    // The "&" at the end lets the shell return without waiting for the tool, and nohup lets the
    // tool outlive it.
    EXPECT_EQ(QFGrowl::NotificationCommandLine(QString(), QStringLiteral("UP since: 2026-03-04 05:06:07")),
              QStringLiteral("nohup '/usr/local/bin/growlnotify' -n Glimwater -s -m 'UP since: 2026-03-04 05:06:07'&"));
    // Within single quotes a shell treats only the single quote as special. It is written as '\'',
    // which closes the word, adds an escaped quote and opens the word again, so it's becomes
    // it'\''s. The double quote, "$", backquote, ";" and line end pass as they are.
    EXPECT_EQ(QFGrowl::NotificationCommandLine(QStringLiteral("/my tools/it's"), QStringLiteral("a'b\"c$d`e`;f\ng")),
              QStringLiteral("nohup '/my tools/it'\\''s/growlnotify' -n Glimwater -s -m 'a'\\''b\"c$d`e`;f\ng'&"));
    // An empty word has to be written as two quotes, or the argument would vanish and the ones
    // after it would move up.
    EXPECT_EQ(Shell::QuoteWord(QString()), QStringLiteral("''"));
    EXPECT_EQ(Shell::QuoteWord(QStringLiteral("''")), QStringLiteral("''\\'''\\'''"));
}

TEST(QFGrowl, ANeverStoredFolderCountsAsEmpty)
{
    TempHome home;
    // The process may still hold a store from elsewhere; with none set, the folder has to come out
    // empty too.
    QFGlobals::SetPreferences(nullptr);
    EXPECT_EQ(QFGrowl::StoredFolder(), QString());
    auto prefs = std::make_shared<QFAppPreferences>();
    QFGlobals::SetPreferences(prefs);
    EXPECT_EQ(QFGrowl::StoredFolder(), QString());  // "-not found-"
    prefs->SetProperty(QStringLiteral("growlPath"), QStringLiteral("/opt/tools"));
    EXPECT_EQ(QFGrowl::StoredFolder(), QStringLiteral("/opt/tools"));
    QFGlobals::SetPreferences(nullptr);
}

TEST(QFGrowl, TheCommandLineHandsAnyMessageToTheToolUnchanged)
{
    QTemporaryDir dir;
    // The folder needs quoting as much as the message does, so its name has quotes, spaces and
    // dollar signs as well.
    const QString folder = dir.filePath(QStringLiteral("tools with 'quotes' and $dollars"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Kept outside the folder with quotes in its name, because the recorder script puts this path
    // between single quotes.
    const QString record = dir.filePath(QStringLiteral("record"));
    WriteRecorder(folder + QStringLiteral("/growlnotify"), record);
    const QString message = HostileMessage(dir.path());

    // Run to completion, so that anything the line ran besides the tool has
    // finished when the shell returns.
    Shell sh;
    ASSERT_TRUE(sh.Execute(QFGrowl::NotificationCommandLine(folder, message))) << sh.Result().toStdString();
    EXPECT_EQ(sh.ErrorCode(), 0) << sh.Result().toStdString();
    // The shell has returned, but the tool was started with "&" and may still be writing.
    const QStringList args = WaitForRecord(record);
    EXPECT_EQ(args, (QStringList{QStringLiteral("-n"), QStringLiteral("Glimwater"), QStringLiteral("-s"),
                                 QStringLiteral("-m"), message}));
    EXPECT_FALSE(AnyMarker(dir.path()));
}

TEST(QFGrowl, ShowNotificationStartsTheStoredToolWithoutWaiting)
{
    TempHome home;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("growl folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString record = dir.filePath(QStringLiteral("record"));
    // The script looks for this file up to 500 times with 0.02 s between, about 10 s in all, and
    // then goes on by itself. A caller that waited for it would therefore miss the limit of 2000
    // ms below, and a failed test leaves no script running for good.
    const QString release = dir.filePath(QStringLiteral("release"));
    // The tool waits until the test lets it go, so a caller that waited for
    // it would not return.
    WriteScript(folder + QStringLiteral("/growlnotify"),
                QStringLiteral("n=0; while [ ! -e '%1' ] && [ $n -lt 500 ]; do sleep 0.02; n=$((n+1)); done\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%2.tmp' && mv '%2.tmp' '%2'\n")
                    .arg(release, record)
                    .toUtf8());
    auto prefs = std::make_shared<QFAppPreferences>();
    prefs->SetProperty(QStringLiteral("growlPath"), folder);  // no final "/"
    QFGlobals::SetPreferences(prefs);

    const QString message = HostileMessage(dir.path());
    QElapsedTimer clock;
    clock.start();
    // The notifier is a temporary and is gone at the end of this statement, so the tool has to go
    // on without it.
    QFGrowl().ShowNotification(message);
    EXPECT_LT(clock.elapsed(), 2000);
    // Opening for writing creates the empty file, which is all the script looks for.
    QFile(release).open(QIODevice::WriteOnly);

    EXPECT_EQ(WaitForRecord(record), (QStringList{QStringLiteral("-n"), QStringLiteral("Glimwater"),
                                                  QStringLiteral("-s"), QStringLiteral("-m"), message}));
    EXPECT_FALSE(AnyMarker(dir.path()));
    QFGlobals::SetPreferences(nullptr);
}

TEST(QFGrowl, TheShippedToolHandsTheMessageToNotifySend)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record"));
    WriteRecorder(dir.filePath(QStringLiteral("notify-send")), record);
    // With the recorder's folder first in PATH, the shipped tool finds it before any real
    // notify-send.
    ScopedPath path(dir.path());
    // The last line looks like options. It has to arrive as text, which the "--" in front of the
    // title and the message sees to.
    const QString message = HostileMessage(dir.path()) + QStringLiteral("\n-v --help");

    Shell sh;
    ASSERT_TRUE(sh.Execute(QFGrowl::NotificationCommandLine(QStringLiteral(NORVANE_RUNTIME_DIR), message)));
    EXPECT_EQ(WaitForRecord(record), (QStringList{QStringLiteral("--app-name=Glimwater"),
                                                  QStringLiteral("--expire-time=0"), QStringLiteral("--"),
                                                  QStringLiteral("Glimwater"), message}));
    EXPECT_FALSE(AnyMarker(dir.path()));
}

TEST(QFGrowl, IsGrowlAvailableRunsTheToolAndLooksForCopyright)
{
    QTemporaryDir dir;
    // Makes a folder and, unless the script is empty, a tool in it. An empty script gives a folder
    // without a tool, which some cases below use as it is and others fill by hand.
    auto folderWith = [&](const QString& name, const QByteArray& script) {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        if (!script.isEmpty())
            WriteScript(folder + QStringLiteral("/growlnotify"), script);
        return folder;
    };
    // Answers only if its first argument is -v, so a check that ran the tool in another way would
    // not find the word.
    const QString good = folderWith(QStringLiteral("good 'one'"), "[ \"$1\" = -v ] && echo 'growlnotify 9 Copyright 2026'\n");
    // The word counts on the error output too, and the exit status of 1 does not matter.
    const QString onStderr = folderWith(QStringLiteral("stderr"), "echo 'Copyright' >&2; exit 1\n");
    const QString silent = folderWith(QStringLiteral("silent"), "echo 'version 1'\n");
    const QString empty = folderWith(QStringLiteral("empty"), QByteArray());
    // Executable, but without a "#!" line: the shell would run it as a script.
    const QString bare = folderWith(QStringLiteral("no interpreter line"), QByteArray());
    {
        QFile f(bare + QStringLiteral("/growlnotify"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ \"$1\" = -v ] && echo 'growlnotify 2 Copyright 2026'\n");
        f.close();
        ASSERT_TRUE(QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
    }
    // A newly created file has no execute bit, so this tool cannot be started although its text
    // would print the word.
    const QString plain = folderWith(QStringLiteral("not executable"), QByteArray());
    {
        QFile f(plain + QStringLiteral("/growlnotify"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho Copyright\n");
    }

    QFGrowl growl;
    EXPECT_TRUE(growl.IsGrowlAvailable(good));
    EXPECT_TRUE(growl.IsGrowlAvailable(good + QLatin1Char('/')));
    EXPECT_TRUE(growl.IsGrowlAvailable(onStderr));
    EXPECT_TRUE(growl.IsGrowlAvailable(bare));
    EXPECT_FALSE(growl.IsGrowlAvailable(silent));
    EXPECT_FALSE(growl.IsGrowlAvailable(empty));
    EXPECT_FALSE(growl.IsGrowlAvailable(plain));
    EXPECT_FALSE(growl.IsGrowlAvailable(dir.filePath(QStringLiteral("no such folder"))));
    EXPECT_TRUE(growl.IsGrowlAvailable(QStringLiteral(NORVANE_RUNTIME_DIR)));  // the tool we ship
}

TEST(QFGrowl, AToolThatHangsIsNotAvailableAfterTwoSeconds)
{
    QTemporaryDir dir;
    // The word is printed at once, so what is checked is that a tool which does not end in time is
    // refused whatever it has said.
    WriteScript(dir.filePath(QStringLiteral("growlnotify")), "echo Copyright; sleep 60\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(QFGrowl().IsGrowlAvailable(dir.path()));
    // The lower limit leaves a little room below two seconds for timer rounding, the upper one
    // room for a slow machine while staying far below the 60 s of the script.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 6000);
}

TEST(QFGrowl, TheDefaultFolderWithoutAToolGivesWayToTheShippedOne)
{
    if (DefaultFolderHasATool())
        GTEST_SKIP() << "this machine has a growlnotify in /usr/local/bin/, which takes precedence";
    QFGrowl growl;
    // Never stored, stored empty, and the preferences window's Default
    // Location (with or without its final "/").
    for (const char* folder : {"", "/usr/local/bin/", "/usr/local/bin"}) {
        QStringList searched;
        bool found = false;
        EXPECT_EQ(growl.FolderInForce(QString::fromUtf8(folder), &searched, &found), kShippedFolder) << folder;
        EXPECT_TRUE(found);
        // The order counts: the default place is tried first and the shipped one last. The list
        // holds full paths of the tool, not folders.
        EXPECT_EQ(searched.first(), kDefaultTool);
        EXPECT_EQ(searched.last(), kShippedFolder + QStringLiteral("growlnotify"));
        EXPECT_TRUE(growl.IsGrowlAvailable(QString::fromUtf8(folder))) << folder;
    }
    // The folder in force already ends in "/", so the command line gets no second one.
    EXPECT_EQ(QFGrowl::NotificationCommandLine(growl.FolderInForce(QString()), QStringLiteral("DOWN since: x")),
              QStringLiteral("nohup '") + kShippedFolder + QStringLiteral("growlnotify' -n Glimwater -s -m 'DOWN since: x'&"));

    // A folder of the user's own is taken as it is, tool or not.
    QTemporaryDir dir;
    // Comes back with a final "/" although it holds no tool; there is no fallback from a folder
    // that the user chose.
    EXPECT_EQ(growl.FolderInForce(dir.path()), dir.path() + QLatin1Char('/'));
    EXPECT_FALSE(growl.IsGrowlAvailable(dir.path()));
}

TEST_F(NoticesOfANewRun, WithNoFolderStoredANoticeReachesNotifySendThroughTheShippedTool)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record"));
    WriteRecorder(dir.filePath(QStringLiteral("notify-send")), record);
    ScopedPath path(dir.path());

    // The message crosses two programs here, from the shell to the shipped tool and from there to
    // notify-send, and has to come out unchanged at the end.
    const QString message = HostileMessage(dir.path());
    QFGrowl().ShowNotification(message);
    EXPECT_EQ(WaitForRecord(record), (QStringList{QStringLiteral("--app-name=Glimwater"),
                                                  QStringLiteral("--expire-time=0"), QStringLiteral("--"),
                                                  QStringLiteral("Glimwater"), message}));
    EXPECT_FALSE(AnyMarker(dir.path()));
    // A tool was found, so there is nothing to tell the user.
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(NoticesOfANewRun, NoToolAnywhereIsSaidOncePerRunWithWhereItWasLookedFor)
{
    QTemporaryDir shipped;
    // The folder is empty, so neither the default place nor the shipped one has a tool.
    NotifierShippedIn growl({shipped.path()});

    EXPECT_FALSE(growl.IsGrowlAvailable(QString()));
    EXPECT_TRUE(ui.Messages().isEmpty());  // the preferences window shows its own hint

    growl.ShowNotification(QStringLiteral("DOWN since: 1"));
    growl.ShowNotification(QStringLiteral("UP since: 2"));
    // A second notifier shows that the report is remembered across objects: three notices from two
    // notifiers give one message.
    NotifierShippedIn(QStringList{shipped.path()}).ShowNotification(QStringLiteral("DOWN since: 3"));
    ASSERT_EQ(ui.Messages().size(), 1);
    const QString said = ui.Messages().first();
    EXPECT_TRUE(said.contains(kDefaultTool)) << said.toStdString();
    EXPECT_TRUE(said.contains(shipped.path() + QStringLiteral("/growlnotify"))) << said.toStdString();

    // A folder the user set is not looked past, and its missing tool is the
    // preferences window's to point out.
    QFGrowl::ForgetMissingToolReport();
    // With the report forgotten and the messages cleared, silence below comes from the stored
    // folder and not from having spoken before.
    ui.Clear();
    prefs->SetProperty(QStringLiteral("growlPath"), shipped.path());
    growl.ShowNotification(QStringLiteral("DOWN since: 4"));
    EXPECT_TRUE(ui.Messages().isEmpty());
}
