/*
 * Runs the application's document handling on small files in a temporary directory and judges it
 * by what a recording user interface collected. Accepted content shows up as a single beep, while
 * refused names, refused content and a cancelled dialog leave the event list empty. The
 * file-dialog tests first queue an answer on the event loop and then call the open action, whose
 * dialog the queued poll finds and closes. A separate test checks the lookup of the registered
 * file types.
 */
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/App.h"
#include "app/FileTypes1.h"
#include "framework/desktop/FileTypes.h"
#include "support/EventLoopPoll.h"
#include "support/RecordingUserInterface.h"

namespace {

class Documents : public ::testing::Test {
protected:
    QString Make(const QString& name, const QByteArray& content)
    {
        const QString path = myDir.filePath(name);
        EXPECT_TRUE(WriteFile(path, content));
        return path;
    }

    // Googletest builds a new fixture for each test, so files and recorded events of one test
    // cannot reach the next.
    QTemporaryDir myDir;
    RecordingUserInterface ui;
};

// Answers the next open-file dialog: chooses path, or cancels when empty.
// Gives up after a few seconds, so a dialog that never comes fails the test
// instead of hanging it.
void AnswerNextFileDialog(const QString& path, bool* answered)
{
    PollOnEventLoop(App::Instance(), 20, 250, [path, answered] {
        // With no modal window, or one of another class, the cast gives null and the poll goes on.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        *answered = true;
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            // QFileDialog declares accept protected, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
        }
        return true;
    });
}

}  // namespace

TEST(FileTypesAtStart, TheThreeDocumentTypesAreKnownByName)
{
    const struct { const char* name; const char* extension; const char* type; } rows[] = {
        {"application/nvane", ".nvan", "nvan"},
        {"application/nvlogs", ".nvlo", "nvlo"},
        {"application/nvdbs", ".nvdb", "nvdb"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<FileType> type = FileTypes::Find(QLatin1String(row.name));
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(type->Extensions, QLatin1String(row.extension));
        EXPECT_EQ(type->MacType, QLatin1String(row.type));
        EXPECT_EQ(type->MacCreator, "qfNR");
    }
    EXPECT_EQ(FileTypes1::pNvaneDocument.Name, "application/nvane");
    // The extension is matched without regard to case, so .NVLO still gives nvlo.
    EXPECT_EQ(FileTypes::MacTypeOf("/x/LogMessages.NVLO"), "nvlo");
    EXPECT_EQ(FileTypes::MacTypeOf("/x/notes.txt"), "");
}

TEST_F(Documents, AWorkbenchDocumentIsAcknowledgedWithOneBeep)
{
    App::Instance()->OpenDocument(Make("Project.nvan", PropertyListDocument()));
    EXPECT_EQ(ui.Events(), QStringList{"<beep>"});
}

TEST_F(Documents, UpperCaseExtensionOpensToo)
{
    App::Instance()->OpenDocument(Make("PROJECT.NVAN", PropertyListDocument()));
    EXPECT_EQ(ui.Beeps(), 1);
}

TEST_F(Documents, OtherNamesAreIgnoredWithoutAWord)
{
    // The same content earns a beep as Project.nvan, so the silence here comes from the name: nvan
    // has no dot, and Project.nvan.bak ends in another extension.
    for (const char* name : {"Project.xml", "Project", "nvan", "Project.nvan.bak", ".nvanx"}) {
        SCOPED_TRACE(name);
        App::Instance()->OpenDocument(Make(QLatin1String(name), PropertyListDocument()));
    }
    App::Instance()->OpenDocument(QString());
    EXPECT_TRUE(ui.Events().isEmpty());
}

TEST_F(Documents, ContentThatIsNoPropertyListGivesNothing)
{
    // These names carry the accepted extension, so the refusal comes from the read: no XML, an
    // array at the root, version 1.1, an empty file and a path that was never written.
    App::Instance()->OpenDocument(Make("Broken.nvan", "this is not XML at all"));
    App::Instance()->OpenDocument(Make("List.nvan", "<plist version=\"1.0\"><array/></plist>"));
    App::Instance()->OpenDocument(Make("Newer.nvan", "<plist version=\"1.1\"><dict/></plist>"));
    App::Instance()->OpenDocument(Make("Empty.nvan", ""));
    App::Instance()->OpenDocument(myDir.filePath("Gone.nvan"));
    EXPECT_TRUE(ui.Events().isEmpty()) << ui.Events().join(" / ").toStdString();
}

TEST_F(Documents, OpeningChangesNothingElse)
{
    const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    App::Instance()->OpenDocument(Make("Project.nvan", PropertyListDocument()));
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
}

TEST_F(Documents, FileOpenReadsTheChosenFileWhateverItsName)
{
    bool answered = false;
    AnswerNextFileDialog(Make("Project.nvan", PropertyListDocument()), &answered);
    // The action returns false after a successful open too, so the beep is what tells success from
    // refusal.
    EXPECT_FALSE(App::Instance()->_FileOpen_Action());
    EXPECT_TRUE(answered);
    EXPECT_EQ(ui.Events(), QStringList{"<beep>"});
}

TEST_F(Documents, FileOpenOnAFileThatIsNotXML)
{
    bool answered = false;
    AnswerNextFileDialog(Make("Broken.nvan", "plain words"), &answered);
    EXPECT_FALSE(App::Instance()->_FileOpen_Action());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ui.Events().isEmpty());
}

TEST_F(Documents, FileOpenCancelled)
{
    bool answered = false;
    // An empty path takes the reject branch of the helper.
    AnswerNextFileDialog(QString(), &answered);
    EXPECT_FALSE(App::Instance()->_FileOpen_Action());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ui.Events().isEmpty());
}
