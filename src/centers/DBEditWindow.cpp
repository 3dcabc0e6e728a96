/*
 * Builds the one window for editing database accounts and passes the account on display to the
 * MySQL browser. The constructor lays out the fields and buttons, and ListBox1_Open connects them
 * to the list box, which handles adding, deleting, cloning and the loading of fields. The test
 * button is the exception: its click comes straight to BevelButton1_Action, which copies the field
 * texts into the browser window. The setup runs once per window, inside the constructor, after the
 * controls have been created.
 */
#include "centers/DBEditWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include "centers/QFBevelButton.h"
#include "centers/QFEditField.h"
#include "centers/QFListBox.h"
#include "centers/QFStaticText.h"
#include "records/QFModelDB_DBCenter.h"
#include "tools/DBMySQLBrowser.h"

namespace {

const QString kTitle = QStringLiteral("Database Accounts");
const QString kHelpText = QStringLiteral(
    "\r\r\r\rDatabase Accounts\r\rCurrently, no account are defined.\r\rTo add an account, click '+'.\rTo create a "
    "copy of an account, click 'Clone'.");
const QString kDisplayName = QStringLiteral("Display Name");
const QString kServerPort = QStringLiteral("Server address, Port");
const QString kUserPassword = QStringLiteral("UserID, Password");
const QString kDatabaseName = QStringLiteral("Database Name");
const QString kTestServer = QStringLiteral("Test Server");
const QStringList kHeadings = {QStringLiteral("Display Name")};
const QList<int> kWidths = {-1};
// This is the order of the record keys, not of the fields on screen: the port comes last here
// although its field sits beside the server address. Only the first key has a heading, so the list
// shows titles alone.
const QStringList kDataKeys = {QStringLiteral("dbaccounts.title"),  QStringLiteral("dbaccounts.server"),
                               QStringLiteral("dbaccounts.dbname"), QStringLiteral("dbaccounts.userid"),
                               QStringLiteral("dbaccounts.password"), QStringLiteral("dbaccounts.port")};
const QString kTable = QStringLiteral("dbaccounts");

QPointer<DBEditWindow> theWindow;

}  // namespace

DBEditWindow* DBEditWindow::Instance()
{
    // Repeated calls return the same object while the window is open, so text being edited is
    // kept; after closing, the next call builds a fresh window.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new DBEditWindow();
    return theWindow;
}

DBEditWindow::DBEditWindow()
    : RecordWindow({kTitle, kPostfix, true, Style::Document, QSize(654, 286), QSize(650, 280)})
{
    using A = ControlAnchors;
    const int leftTopRight = A::Left | A::Top | A::Right;
    ListBox1 = Place(new QFListBox(Content()), QRect(0, 0, 265, 266), A::Left | A::Top | A::Bottom);
    TitleField = Place(new QFEditField(Content()), QRect(277, 46, 357, 22), leftTopRight);
    ServerField = Place(new QFEditField(Content()), QRect(277, 112, 218, 22), A::LeftTop);
    PortField = Place(new QFEditField(Content()), QRect(507, 112, 127, 22), leftTopRight);
    DatabaseField = Place(new QFEditField(Content()), QRect(277, 178, 357, 22), leftTopRight);
    UserIDField = Place(new QFEditField(Content()), QRect(277, 244, 193, 22), A::LeftTop);
    // Masking affects only what is drawn. Text() still returns the characters typed, which
    // BevelButton1_Action needs to hand the password over.
    PasswordField =
        Place(new QFEditField(Content(), QFEditField::Kind::Masked), QRect(482, 244, 152, 22), leftTopRight);
    AddButton = Place(new QFBevelButton(Content(), QStringLiteral("+")), QRect(0, 266, 20, 20), A::Left | A::Bottom);
    CountInfoField =
        Place(new QFStaticText(Content(), QStringLiteral("-")), QRect(103, 266, 149, 20), A::Left | A::Bottom);
    CountInfoField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NotificationListHelpText = HelpText(kHelpText, QRect(13, 0, 239, 273), A::Left | A::Top | A::Bottom);
    StaticText1 = StaticText(kDisplayName, QRect(277, 14, 113, 20), A::LeftTop, Qt::AlignLeft);
    Separator(QRect(264, 0, 1, 286), A::Left | A::Top | A::Bottom);
    DeleteButton =
        Place(new QFBevelButton(Content(), QStringLiteral("-")), QRect(20, 266, 20, 20), A::Left | A::Bottom);
    // Starts disabled because no model is set yet. This has to precede ListBox1_Open, or it would
    // overwrite a state set by the list box.
    DeleteButton->setEnabled(false);
    CloneButton =
        Place(new QFBevelButton(Content(), QStringLiteral("Clone")), QRect(40, 266, 51, 20), A::Left | A::Bottom);
    CloneButton->setEnabled(false);
    StaticText2 = StaticText(kServerPort, QRect(277, 80, 113, 20), A::LeftTop, Qt::AlignLeft);
    StaticText3 = StaticText(kUserPassword, QRect(277, 212, 113, 20), A::LeftTop, Qt::AlignLeft);
    StaticText5 = StaticText(kDatabaseName, QRect(277, 146, 113, 20), A::LeftTop, Qt::AlignLeft);
    // A plain tool button is enough here, since the click is handled by this window and is not
    // sent to the list box as an action message.
    BevelButton1 = Place(new QToolButton(Content()), QRect(540, 12, 94, 22), A::Top | A::Right);
    BevelButton1->setText(kTestServer);
    connect(BevelButton1, &QToolButton::clicked, this, &DBEditWindow::BevelButton1_Action);
    ListBox1_Open();
}

void DBEditWindow::ListBox1_Open()
{
    ListBox1->SetColumns(kHeadings, kWidths);
    ListBox1->SetDataKeys(kDataKeys);
    ListBox1->SetTableKey(kTable);
    // Controls and keys must agree place by place: the third pair is DatabaseField with
    // dbaccounts.dbname and the sixth is PortField with dbaccounts.port. Changing one list alone
    // would bind fields to the wrong columns.
    ListBox1->AttachSlaveControls({TitleField, ServerField, DatabaseField, UserIDField, PasswordField, PortField},
                                  kDataKeys);
    ListBox1->AttachAddButton(AddButton);
    ListBox1->AttachDeleteButton(DeleteButton);
    ListBox1->AttachCloneButton(CloneButton);
    ListBox1->AttachCountInfoField(CountInfoField);
    ListBox1->AttachHelpText(NotificationListHelpText);
    ListBox1->SetModel(std::make_unique<QFModelDB_DBCenter>(ListBox1));
}

void DBEditWindow::BevelButton1_Action()
{
    DBMySQLBrowser* browser = DBMySQLBrowser::Instance();
    browser->show();
    browser->raise();
    browser->activateWindow();
    // The texts come from the fields rather than from the store, so they are passed on as
    // displayed. An empty field is copied too and clears what the browser showed before, so no
    // value of an earlier account is left in these five fields.
    browser->DBAddressField->setText(ServerField->Text());
    browser->DBPortField->setText(PortField->Text());
    browser->DBDBNameField->setText(DatabaseField->Text());
    browser->DBAccountField->setText(UserIDField->Text());
    browser->DBPasswordField->setText(PasswordField->Text());
    // The window is minimised rather than closed, so the user can come back to the same account.
    showMinimized();
}
