/*
 * Drives the preferences window through its own widgets and checks the outcome in what the fields
 * show, in a store read afresh from the file, and in the delay of the polling engine. The window
 * loads its fields when it is made, so stored values are set before it opens; PushButton1 then
 * saves and PushButton2 cancels. The check for the notifier tool comes later than the edit that
 * causes it, so a test reads GrowlChecks() before the edit and waits for the count to rise before
 * it looks at the hint. The tool is a small shell script in a temporary folder.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "HelpFixture.h"
#include "core/QFGrowl.h"
#include "framework/base/Shell.h"
#include "help/PrefsWindow.h"
#include "monitor/QFServerManager.h"

namespace {

// The carriage return belongs to the key. Without it the store looks up a different entry, and the
// window shows an empty mail server.
const QString kMailKey = QStringLiteral("smtpServerOutgoing\r");

// A file that is missing or can't be opened reads as empty, so a log not yet written counts as
// zero runs.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder holding a notifier tool that answers -v with a copyright line
// and notes each run in a file beside it.
class NotifierFolder {
public:
    explicit NotifierFolder(const QString& name = QStringLiteral("tools"))
    {
        // The name may hold quotes and shell characters. The log of runs lies in the root, beside
        // this folder and not in it.
        myFolder = myRoot.filePath(name);
        QDir().mkpath(myFolder);
        // The script ignores its arguments and answers alike to whatever it is called with. The
        // log's path is quoted because it becomes part of shell text.
        const QString script =
            QStringLiteral("#!/bin/sh\necho run >> %1\necho 'growlnotify 2.1 Copyright The Norvane developers'\n")
                .arg(Shell::QuoteWord(myRoot.filePath(QStringLiteral("runs"))));
        QFile tool(myFolder + QStringLiteral("/growlnotify"));
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(script.toUtf8());
        // Closed before it is ever run: the text must be flushed to disk, and Linux refuses to
        // execute a file that is still open for writing.
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The folder as a user types it: without the final "/".
    QString Folder() const { return myFolder; }
    QString Root() const { return myRoot.path(); }
    // Each run appends one line "run", so the number of matches is the number of runs.
    int Runs() const { return FileBytes(myRoot.filePath(QStringLiteral("runs"))).count("run"); }

private:
    // Deletes the folder, the tool and the log when the object goes, so it has to outlive the
    // checks that look for the tool.
    QTemporaryDir myRoot;
    QString myFolder;
};

class PrefsWindowTest : public HelpFixture {
protected:
    // Gives back the window already open if there is one, with its fields untouched; after a close
    // it gives a new one loaded from the store.
    PrefsWindow* OpenWindow()
    {
        PrefsWindow* window = PrefsWindow::Instance();
        LetWindowsOpen();
        return window;
    }
    // The hint as the notifications tab shows it, whichever tab is in front.
    static bool HintShown(PrefsWindow* window) { return !window->GrowlInfoField->isHidden(); }
    // Types text into the folder field key by key, as a user would.
    static void TypeFolder(PrefsWindow* window, const QString& text)
    {
        // The field's tab has to be in front for the field to take the focus, and the check box
        // must be ticked beforehand, as a disabled field takes no keys.
        window->MainTabPanel->setCurrentIndex(1);
        window->GrowlPath->setFocus();
        // With everything selected, the first key replaces the old text instead of adding to it.
        window->GrowlPath->selectAll();
        QTest::keyClicks(window->GrowlPath, text);
    }
    // The count must be taken before the edit. With 1 before, this answers true once the count
    // reaches 2, and false if that takes over five seconds.
    static bool WaitForCheck(PrefsWindow* window, int checksBefore)
    {
        return SpinUntil([&] { return window->GrowlChecks() > checksBefore; }, 5000);
    }
};

}  // namespace

TEST_F(PrefsWindowTest, OnAnEmptyStoreEverythingShowsEmptyAndNothingIsWritten)
{
    const QString file = preferences->GetPreferencesFilePath();
    // Taken before the window opens, so that a write made by merely opening it would show as a
    // difference.
    const QByteArray before = FileBytes(file);
    PrefsWindow* window = OpenWindow();

    EXPECT_EQ(window->windowTitle(), "NRV Preferences");
    EXPECT_EQ(window->size(), QSize(460, 324));
    EXPECT_EQ(window->MainTabPanel->currentIndex(), 0);
    EXPECT_EQ(window->PopupMenu1->currentText(), "5 seconds");
    EXPECT_FALSE(window->UseGROWLCheckBox->isChecked());
    EXPECT_FALSE(window->GrowlPath->isEnabled());
    EXPECT_FALSE(window->BevelButton1->isEnabled());
    EXPECT_EQ(window->GrowlPath->text(), "") << "a folder never stored shows empty";
    EXPECT_EQ(window->OutgoingSMTPServerField->text(), "") << "and so does a mail server";
    // The machine may or may not have the tool installed, so the expected hint comes from asking
    // QFGrowl the same question.
    EXPECT_EQ(HintShown(window), !QFGrowl().IsGrowlAvailable(QString()));
    EXPECT_EQ(window->GrowlChecks(), 1);
    EXPECT_EQ(FileBytes(file), before);

    // Saving the untouched window stores empty texts, never "-not found-".
    window->PushButton1->click();
    EXPECT_TRUE(window->IsClosed());
    QFGlobals::PreferencesRef reread = Restart();
    // An absent key would read as QFPreferences::kNotFound, so the empty text shows that the key
    // was really written.
    EXPECT_EQ(reread->GetProperty(PrefsWindow::kGrowlPathKey).toString(), "");
    EXPECT_EQ(reread->GetProperty(kMailKey).toString(), "");
    EXPECT_EQ(reread->GetProperty(PrefsWindow::kUseGrowlKey), Variant(false));
    EXPECT_FALSE(FileBytes(file).contains("-not found-"));
}

TEST_F(PrefsWindowTest, SavedValuesComeBackAfterARestartTheMailServerUnderItsKeyWithTheReturn)
{
    NotifierFolder tools;
    PrefsWindow* window = OpenWindow();
    window->UseGROWLCheckBox->setChecked(true);
    window->GrowlPath->setText(tools.Folder());
    window->OutgoingSMTPServerField->setText(QStringLiteral("smtp.example.org"));
    window->PushButton1->click();
    ASSERT_TRUE(window->IsClosed());
    EXPECT_EQ(PrefsWindow::Existing(), nullptr);

    // The next start reads the file afresh.
    QFGlobals::PreferencesRef reread = Restart();
    EXPECT_EQ(reread->GetProperty(PrefsWindow::kUseGrowlKey), Variant(true));
    EXPECT_EQ(reread->GetProperty(PrefsWindow::kGrowlPathKey).toString(), tools.Folder()) << "stored as typed";
    EXPECT_EQ(reread->GetProperty(kMailKey).toString(), "smtp.example.org");
    // The name without the return is still absent: saving wrote the one key and no second spelling
    // of it.
    EXPECT_EQ(reread->GetProperty(QStringLiteral("smtpServerOutgoing")).toString(), QFPreferences::kNotFound);

    PrefsWindow* again = OpenWindow();
    ASSERT_NE(again, window);
    EXPECT_TRUE(again->UseGROWLCheckBox->isChecked());
    EXPECT_TRUE(again->GrowlPath->isEnabled());
    EXPECT_EQ(again->GrowlPath->text(), tools.Folder());
    EXPECT_EQ(again->OutgoingSMTPServerField->text(), "smtp.example.org");
    EXPECT_FALSE(HintShown(again)) << "the folder without its final slash holds the tool";
    EXPECT_EQ(again->PopupMenu1->currentIndex(), 0);
}

TEST_F(PrefsWindowTest, AMailServerStoredWithoutTheReturnIsAnotherKey)
{
    preferences->SetProperty(QStringLiteral("smtpServerOutgoing"), QStringLiteral("wrong.example.org"));
    EXPECT_EQ(OpenWindow()->OutgoingSMTPServerField->text(), "");
    // An open window would be handed back without reloading, so it is closed before the other key
    // is tried.
    PrefsWindow::Existing()->close();

    preferences->SetProperty(kMailKey, QStringLiteral("right.example.org"));
    EXPECT_EQ(OpenWindow()->OutgoingSMTPServerField->text(), "right.example.org");
}

// A folder stored as empty text differs from one never stored: the latter shows empty, the former
// turns into the default location, in the field and in the file, before anything is saved.
TEST_F(PrefsWindowTest, AFolderStoredEmptyIsReplacedAtOnceAndCancelStoresNothing)
{
    preferences->SetProperty(PrefsWindow::kGrowlPathKey, QString());
    preferences->SetProperty(kMailKey, QStringLiteral("mail.example.org"));
    PrefsWindow* window = OpenWindow();
    EXPECT_EQ(window->GrowlPath->text(), "/usr/local/bin/");
    EXPECT_EQ(Restart()->GetProperty(PrefsWindow::kGrowlPathKey).toString(), "/usr/local/bin/");

    window->UseGROWLCheckBox->setChecked(true);
    window->GrowlPath->setText(QStringLiteral("/somewhere/else"));
    window->OutgoingSMTPServerField->clear();
    window->PushButton2->click();
    EXPECT_TRUE(window->IsClosed());
    QFGlobals::PreferencesRef reread = Restart();
    // The default written on opening stays after Cancel; only the edits made in the window are
    // dropped.
    EXPECT_EQ(reread->GetProperty(PrefsWindow::kGrowlPathKey).toString(), "/usr/local/bin/");
    EXPECT_EQ(reread->GetProperty(kMailKey).toString(), "mail.example.org");
    EXPECT_EQ(reread->GetProperty(PrefsWindow::kUseGrowlKey).toString(), QFPreferences::kNotFound);
}

TEST_F(PrefsWindowTest, TheCheckBoxEnablesTheFolderAndItsButtonOnly)
{
    PrefsWindow* window = OpenWindow();
    // The hint depends on the folder, not on the check box, so it must be the same after ticking
    // and unticking.
    const bool hint = HintShown(window);
    window->UseGROWLCheckBox->setChecked(true);
    EXPECT_TRUE(window->GrowlPath->isEnabled());
    EXPECT_TRUE(window->BevelButton1->isEnabled());
    EXPECT_EQ(HintShown(window), hint);
    window->UseGROWLCheckBox->setChecked(false);
    EXPECT_FALSE(window->GrowlPath->isEnabled());
    EXPECT_FALSE(window->BevelButton1->isEnabled());
    EXPECT_EQ(HintShown(window), hint);
    EXPECT_EQ(window->BevelButton1->focusPolicy(), Qt::NoFocus);
}

TEST_F(PrefsWindowTest, DefaultLocationFillsTheFieldAndTheCheckFollows)
{
    NotifierFolder tools;
    // Stored with the final slash here, while other tests leave it out; the tool is found either
    // way.
    preferences->SetProperty(PrefsWindow::kGrowlPathKey, tools.Folder() + QStringLiteral("/"));
    PrefsWindow* window = OpenWindow();
    EXPECT_FALSE(HintShown(window));
    window->UseGROWLCheckBox->setChecked(true);

    const int checks = window->GrowlChecks();
    window->BevelButton1->click();
    EXPECT_EQ(window->GrowlPath->text(), "/usr/local/bin/");
    ASSERT_TRUE(WaitForCheck(window, checks));
    // The default location may hold a tool on this machine, so the expectation is computed, not
    // fixed.
    EXPECT_EQ(HintShown(window), !QFGrowl().IsGrowlAvailable(QStringLiteral("/usr/local/bin/")));

    window->PushButton2->click();
    EXPECT_EQ(Restart()->GetProperty(PrefsWindow::kGrowlPathKey).toString(), tools.Folder() + QStringLiteral("/"));
}

TEST_F(PrefsWindowTest, TheFolderIsCheckedOnceTypingPausesNotOnEveryKey)
{
    NotifierFolder tools;
    PrefsWindow* window = OpenWindow();
    window->UseGROWLCheckBox->setChecked(true);
    const int checks = window->GrowlChecks();
    const int runs = tools.Runs();

    TypeFolder(window, tools.Folder());
    // A check on every key would already have raised the count by up to the length of the path.
    EXPECT_EQ(window->GrowlChecks(), checks) << "no check while the keys come";
    ASSERT_TRUE(WaitForCheck(window, checks));
    EXPECT_EQ(window->GrowlChecks(), checks + 1);
    EXPECT_EQ(tools.Runs(), runs + 1) << "the tool ran once for the whole folder";
    EXPECT_FALSE(HintShown(window));

    // One key more: a folder without the tool.
    TypeFolder(window, tools.Folder() + QStringLiteral("x"));
    // The first pause raised the count by one, so the wait starts from there: with checks at 1, it
    // ends when the count reaches 3.
    ASSERT_TRUE(WaitForCheck(window, checks + 1));
    EXPECT_TRUE(HintShown(window));
}

TEST_F(PrefsWindowTest, HostileFolderTextsRunNothingAndAQuotedFolderStillWorks)
{
    NotifierFolder quoted(QStringLiteral("my 'growl' $(tools) `x`"));
    // The mark lies in the root, whose path has none of the odd characters, so a command that did
    // run would be able to create it.
    const QString mark = quoted.Root() + QStringLiteral("/MARK");
    // The first four texts would create the mark if a shell interpreted them. The last two create
    // no file in any case and are held to the hint alone.
    const QStringList hostile = {
        QStringLiteral("'; touch %1; '").arg(mark),
        QStringLiteral("$(touch %1)").arg(mark),
        QStringLiteral("`touch %1`").arg(mark),
        QStringLiteral("/tmp; touch %1 #").arg(mark),
        QStringLiteral("-v"),
        QStringLiteral("\n/bin/"),
    };
    PrefsWindow* window = OpenWindow();
    window->UseGROWLCheckBox->setChecked(true);
    for (const QString& text : hostile) {
        const int checks = window->GrowlChecks();
        window->GrowlPath->setText(text);
        ASSERT_TRUE(WaitForCheck(window, checks)) << text.toStdString();
        EXPECT_TRUE(HintShown(window)) << text.toStdString();
    }
    // Looked for only after the loop has waited for the check of each text, so no command is still
    // to come.
    EXPECT_FALSE(QFile::exists(mark));

    const int checks = window->GrowlChecks();
    window->GrowlPath->setText(quoted.Folder());
    ASSERT_TRUE(WaitForCheck(window, checks));
    EXPECT_FALSE(HintShown(window));
    // The log shows that the script itself ran, once, so the quotes, the dollar sign and the
    // backquotes in the folder's name arrived unchanged.
    EXPECT_EQ(quoted.Runs(), 1);
}

TEST_F(PrefsWindowTest, TheIntervalPopupSetsTheEnginesDelayAndIsNeverRestored)
{
    QFServerManager* engine = MakeEngine();
    engine->SetDelay(5000);
    PrefsWindow* window = OpenWindow();
    EXPECT_EQ(engine->DelayMilliseconds(), 5000) << "opening the window sets nothing";

    // Index 0 comes after the others because the popup starts there, and choosing the current
    // entry changes nothing. Five minutes comes last, which leaves the engine at 300000 for the
    // check after reopening.
    const struct {
        int index;
        const char* text;
        int seconds;
    } choices[] = {{1, "10 seconds", 10}, {2, "30 seconds", 30}, {3, "60 seconds", 60},
                   {0, "5 seconds", 5}, {4, "5 minutes", 300}};
    for (const auto& choice : choices) {
        window->PopupMenu1->setCurrentIndex(choice.index);
        EXPECT_EQ(window->PopupMenu1->currentText(), choice.text);
        EXPECT_EQ(qint32(engine->mySecondsPerUpdate), choice.seconds) << choice.text;
        EXPECT_EQ(engine->DelayMilliseconds(), choice.seconds * 1000) << choice.text;
    }
    // The entries run from 0 to 4; an index outside them, such as the -1 of an empty selection,
    // gives 0 seconds.
    EXPECT_EQ(PrefsWindow::SecondsOfInterval(5), 0);
    EXPECT_EQ(PrefsWindow::SecondsOfInterval(-1), 0);

    window->PushButton2->click();
    PrefsWindow* again = OpenWindow();
    EXPECT_EQ(again->PopupMenu1->currentText(), "5 seconds");
    // Cancel doesn't take the interval back: the popup shows its first entry again while the
    // engine keeps five minutes.
    EXPECT_EQ(engine->DelayMilliseconds(), 300000);
    EXPECT_EQ(Restart()->GetProperty(QStringLiteral("mySecondsPerUpdate")).toString(), QFPreferences::kNotFound);
}

TEST_F(PrefsWindowTest, AskingAgainBringsTheSameWindowWithoutReloading)
{
    PrefsWindow* window = OpenWindow();
    window->OutgoingSMTPServerField->setText(QStringLiteral("typed.example.org"));
    // Stored behind the open window's back. Had asking again reloaded the fields, this value would
    // have replaced the typed one.
    preferences->SetProperty(kMailKey, QStringLiteral("stored.example.org"));
    EXPECT_EQ(OpenWindow(), window);
    EXPECT_EQ(window->OutgoingSMTPServerField->text(), "typed.example.org");
}

TEST_F(PrefsWindowTest, ReturnSavesEscapeCancelsAndTheWindowWidensOnly)
{
    PrefsWindow* window = OpenWindow();
    EXPECT_EQ(window->minimumSize(), QSize(460, 324));
    EXPECT_EQ(window->maximumHeight(), 324);
    window->resize(600, 500);
    // The width follows the request, but the height is held at its maximum of 324.
    EXPECT_EQ(window->size(), QSize(600, 324));
    // The window grew from 460 to 600, and the panel takes all of those 140 pixels.
    EXPECT_EQ(window->MainTabPanel->width(), 436 + 140);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: a margin of 12 in
    // a width of 600 gives 587.
    EXPECT_EQ(window->PushButton1->geometry().right(), 600 - 12 - 1);

    window->MainTabPanel->setCurrentIndex(2);
    window->OutgoingSMTPServerField->setFocus();
    window->OutgoingSMTPServerField->setText(QStringLiteral("smtp.example.org"));
    QTest::keyClick(window->OutgoingSMTPServerField, Qt::Key_Escape);
    EXPECT_TRUE(window->IsClosed());
    // Checked before the second window saves the same text, so that Escape and Return are told
    // apart.
    EXPECT_EQ(Restart()->GetProperty(kMailKey).toString(), QFPreferences::kNotFound);

    PrefsWindow* again = OpenWindow();
    again->MainTabPanel->setCurrentIndex(2);
    again->OutgoingSMTPServerField->setText(QStringLiteral("smtp.example.org"));
    QTest::keyClick(again->OutgoingSMTPServerField, Qt::Key_Return);
    EXPECT_TRUE(again->IsClosed());
    EXPECT_EQ(Restart()->GetProperty(kMailKey).toString(), "smtp.example.org");
}
