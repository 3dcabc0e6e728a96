// The database-account window over a real account file and the private
// Secret Service: the masked password, "Test Server" filling the MySQL
// browser, and the placement it shares with the notification center.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "centers/CentersWindows.h"
#include "centers/DBEditWindow.h"
#include "centers/NotificationEditWindow.h"
#include "centers/QFBevelButton.h"
#include "centers/QFEditField.h"
#include "centers/QFListBox.h"
#include "centers/QFStaticText.h"
#include "CentersFixture.h"
#include "framework/base/BackgroundTasks.h"
#include "framework/desktop/WindowRegistry.h"
#include "records/QFModelDB_DBCenter.h"
#include "support/PrivateKeyring.h"
#include "support/QtPrinters.h"
#include "tools/DBMySQLBrowser.h"

namespace {

// Each test here opens windows through the base fixture and reads the messages it collects in ui.
// The wait for background tasks comes after the base has torn down, so work still running at that
// point is given time to end before the next test starts.
class AccountsWindow : public CentersTest {
protected:
    void TearDown() override
    {
        CentersTest::TearDown();
        BackgroundTasks::WaitForAll(60000);
    }
    // The order is address, port, database, account, password. The expected lists in the test
    // below must keep to it.
    static QStringList BrowserFields(DBMySQLBrowser* browser)
    {
        return {browser->DBAddressField->text(), browser->DBPortField->text(), browser->DBDBNameField->text(),
                browser->DBAccountField->text(), browser->DBPasswordField->text()};
    }
};

}  // namespace

TEST_F(AccountsWindow, TestServerHandsTheSelectedAccountToTheBrowserAndConnectsNothing)
{
    REQUIRE_PRIVATE_KEYRING();
    DBEditWindow* window = Open<DBEditWindow>();
    // The first opening creates the store and says so once. Clearing that message lets the later
    // checks for an empty list speak for the editing alone.
    ASSERT_EQ(ui.Messages().size(), 1) << "the store's one-time creation message";
    ui.Clear();
    EXPECT_EQ(window->CountInfoField->text(), "No items");
    EXPECT_TRUE(window->NotificationListHelpText->isVisible());

    window->AddButton->click();
    // Selecting the new row loads its record into the fields, so the defaults checked next come
    // from the record.
    window->ListBox1->SetListIndex(0);
    EXPECT_EQ(window->TitleField->Text(), "Untitled [please rename]");
    EXPECT_EQ(window->ServerField->Text(), QFModelDB_DBCenter::kLocalServer);
    EXPECT_EQ(window->PortField->Text(), "3306");
    EXPECT_EQ(window->PasswordField->LineEdit()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(window->DatabaseField->LineEdit(), "inventory");
    QTest::keyClicks(window->UserIDField->LineEdit(), "ops");
    // The markup characters show that the password passes through storage and the browser
    // unchanged.
    QTest::keyClicks(window->PasswordField->LineEdit(), "s3cret<&>");
    // Without selecting the text first, the typed digits would join the 3306 already in the field.
    window->PortField->LineEdit()->selectAll();
    QTest::keyClicks(window->PortField->LineEdit(), "3307");
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();

    // Each keystroke stored the password, which the file never holds.
    {
        // A second model reads the record by the row's tag, so the check sees what was stored and
        // not what the window's fields hold.
        QFModelDB_DBCenter check(nullptr);
        check.MoveTo("dbaccounts", window->ListBox1->RowTag(0));
        // With EXPECT_TRUE around the comparison, a failure prints the expression and not the
        // value that was read.
        EXPECT_TRUE(check.GetDataForKey("dbaccounts.password") == "s3cret<&>");
        // The qualified call bypasses the override and asks the base class, which must find an
        // empty password in the file. The plain call above gets the real one.
        EXPECT_EQ(check.QFModelDB::GetDataForKey("dbaccounts.password"), "");
    }

    window->BevelButton1->click();
    DBMySQLBrowser* browser = DBMySQLBrowser::Instance();
    EXPECT_TRUE(browser->isVisible());
    // The port is the edited 3307, not the default 3306, so the browser receives the current
    // values of the account.
    EXPECT_TRUE(BrowserFields(browser) ==
                QStringList({QFModelDB_DBCenter::kLocalServer, "3307", "inventory", "ops", "s3cret<&>"}));
    EXPECT_EQ(browser->DBPasswordField->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(browser->IsBusy()) << "nothing connects until the user asks";
    // Handing over minimizes the accounts window but keeps its selection, which is why the next
    // step has to restore the window.
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(window->ListBox1->ListIndex(), 0);

    // With no account selected, the same browser window gets five empty fields.
    window->showNormal();
    // Index -1 clears the selection. The five empty strings then prove that the values of the
    // first handover are overwritten and not left standing.
    window->ListBox1->SetListIndex(-1);
    window->BevelButton1->click();
    EXPECT_EQ(DBMySQLBrowser::Instance(), browser);
    EXPECT_EQ(BrowserFields(browser), QStringList({"", "", "", "", ""}));

    // Clone takes the password along; the account survives a reopening.
    window->ListBox1->SetListIndex(0);
    window->CloneButton->click();
    CloseNow(window);
    window = Open<DBEditWindow>();
    ASSERT_EQ(window->ListBox1->ListCount(), 2);
    // Original and clone share password and port, so the check on row 1 holds whichever of the two
    // is listed there.
    window->ListBox1->SetListIndex(1);
    EXPECT_TRUE(window->PasswordField->Text() == "s3cret<&>");
    EXPECT_EQ(window->PortField->Text(), "3307");
    // The reopening adds no creation message, since the store exists by now.
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST_F(AccountsWindow, TheNotificationCenterAndTheAccountsShareOnePlace)
{
    // An empty stored placement keeps a position saved earlier from deciding where the first
    // window opens.
    QFGlobals::GetPreferences()->SetProperty("winPrefixNotificationWindow", "");
    NotificationEditWindow* center = Open<NotificationEditWindow>();
    center->move(230, 170);
    center->resize(700, 420);
    CloseNow(center);

    DBEditWindow* accounts = Open<DBEditWindow>();
    // In Qt, move() places the window with its frame while size() leaves the frame out, so
    // position is compared through frameGeometry and size directly.
    EXPECT_EQ(accounts->frameGeometry().topLeft(), QPoint(230, 170));
    EXPECT_EQ(accounts->size(), QSize(700, 420));
    // The second half goes the other way, from accounts to center. The height of 300 is chosen
    // below the center's minimum, while the width of 660 must come through as it is.
    accounts->move(120, 90);
    accounts->resize(660, 300);
    CloseNow(accounts);

    center = Open<NotificationEditWindow>();
    EXPECT_EQ(center->frameGeometry().topLeft(), QPoint(120, 90));
    // Below the notification center's own minimum height, the size is
    // raised to it.
    EXPECT_EQ(center->width(), 660);
    EXPECT_GE(center->Content()->height(), 359);
}

TEST_F(AccountsWindow, TheOpenersShowOneWindowOfEachKind)
{
    // The openers are found by name, so they must be registered before the registry is asked for
    // them.
    CentersWindows::Register();
    for (const char* name : {"LogWindow", "ConfigureCommandsWindow", "NotificationEditWindow", "DBEditWindow"})
        EXPECT_TRUE(WindowRegistry::HasOpener(name)) << name;
    ASSERT_TRUE(WindowRegistry::Open("NotificationEditWindow"));
    NotificationEditWindow* center = NotificationEditWindow::Instance();
    EXPECT_TRUE(center->isVisible());
    EXPECT_EQ(center->windowTitle(), "Notification Center");
    ASSERT_TRUE(WindowRegistry::Open("NotificationEditWindow"));
    EXPECT_EQ(NotificationEditWindow::Instance(), center) << "one window at a time";
}

TEST_F(AccountsWindow, NoCaptionOfTheFourWindowsIsCutShort)
{
    // The layout's widths come from a narrower font than the desktop's.
    CentersWindows::Register();
    for (const char* name : {"LogWindow", "ConfigureCommandsWindow", "NotificationEditWindow", "DBEditWindow"}) {
        ASSERT_TRUE(WindowRegistry::Open(name)) << name;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The same string is opener name and class name here. Other top-level widgets, hidden
            // or of another class, may exist at this point and are passed over.
            if (!top->isVisible() || !top->inherits(name))
                continue;
            for (QLabel* label : top->findChildren<QLabel*>()) {
                // The measurement below treats the text as one line, so labels that wrap or hold a
                // line break would fail although they fit. Labels hidden in the window cut nothing
                // short.
                if (label->wordWrap() || label->text().contains('\n') || !label->isVisibleTo(top))
                    continue;
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << name << ": \"" << label->text().toStdString() << "\"";
            }
            // Closing the window here keeps it from staying open while the next name is examined.
            top->close();
        }
    }
}
