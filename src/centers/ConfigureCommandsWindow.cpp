/*
 * Builds the one window in which shell command records are listed and edited. Instance hands out
 * the open window or makes a new one; the constructor creates and places the controls, then calls
 * ListBox1_Open, which passes them to the list box along with the record keys. From then on the
 * list box does the work: nothing here reads a field or handles a button press. The controls must
 * therefore exist before ListBox1_Open runs, and the model is set last, once the list is fully
 * wired.
 */
#include "centers/ConfigureCommandsWindow.h"

#include <QLabel>
#include <QPointer>

#include "centers/QFBevelButton.h"
#include "centers/QFEditField.h"
#include "centers/QFListBox.h"
#include "centers/QFPopupMenu.h"
#include "centers/QFStaticText.h"
#include "records/QFModelDB_Commands.h"

namespace {

const QString kTitle = QStringLiteral("Commands");
const QString kNameHelp =
    QStringLiteral("Arbitrary display name of this command.\r\rThe display name appears in contextual menus.");
const QString kCommandHelp = QStringLiteral("Enter a shell command");
const QString kCommentHelp = QStringLiteral("Description of the command");
const QString kHelpText = QStringLiteral(
    "\r\r\rCommands.\r\rCurrently, no command is defined. Press the '+' button to create a new command.");
const QString kDisplayName = QStringLiteral("Display name");
const QString kDescription = QStringLiteral("Description");
const QString kCommand = QStringLiteral("Command");
// This is label text and is never used as a format string here, so the user sees the literal %s to
// type into a command.
const QString kSubstitute = QStringLiteral("Use %s to substitute IP/FQDN or URL.");
const QString kApplicableTo = QStringLiteral("Applicable to");
const QStringList kKinds = {QStringLiteral("Host"), QStringLiteral("URL"), QStringLiteral("MySQL-Server")};
// A zero-based index into kKinds, so it has to be adjusted when entries are inserted before "URL"
// and must stay below the length of the list, here 3.
constexpr int kFirstKind = 1;  // "URL"
const QStringList kHeadings = {QStringLiteral("Name"), QStringLiteral("Command")};
const QList<int> kWidths = {100, -1};
// The order counts twice: the first two keys stand in the order of the two headings, and all four
// follow the controls given to AttachSlaveControls, so commands.comtype goes with ApplicablePopup
// and commands.description with CommentField.
const QStringList kDataKeys = {QStringLiteral("commands.name"), QStringLiteral("commands.command"),
                               QStringLiteral("commands.comtype"), QStringLiteral("commands.description")};
const QString kTable = QStringLiteral("commands");

QPointer<ConfigureCommandsWindow> theWindow;

}  // namespace

ConfigureCommandsWindow* ConfigureCommandsWindow::Instance()
{
    // The QPointer becomes null by itself when the window is destroyed. IsClosed covers the window
    // that was closed but still exists as an object, which must not be handed out again.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new ConfigureCommandsWindow();
    return theWindow;
}

ConfigureCommandsWindow::ConfigureCommandsWindow()
    : RecordWindow({kTitle, kPostfix, false, Style::Floating, QSize(752, 287), QSize(700, 280)})
{
    using A = ControlAnchors;
    const Qt::Alignment right = Qt::AlignRight;
    ListBox1 = Place(new QFListBox(Content()), QRect(0, 0, 270, 257), A::Left | A::Top | A::Bottom);
    NameField = Place(new QFEditField(Content()), QRect(406, 14, 326, 22), A::Left | A::Top | A::Right);
    NameField->SetHelpTag(kNameHelp);
    CommandField = Place(new QFEditField(Content()), QRect(407, 74, 325, 61), A::Left | A::Top | A::Right);
    CommandField->SetHelpTag(kCommandHelp);
    CommentField = Place(new QFEditField(Content(), QFEditField::Kind::MultiLine), QRect(407, 151, 325, 106), A::All);
    CommentField->SetHelpTag(kCommentHelp);
    AddInvButton = Place(new QFBevelButton(Content(), QStringLiteral("+")), QRect(6, 262, 20, 20), A::Left | A::Bottom);
    DeleteInvButton =
        Place(new QFBevelButton(Content(), QStringLiteral("-")), QRect(30, 262, 20, 20), A::Left | A::Bottom);
    DeleteInvButton->setEnabled(false);
    CountInfoField =
        Place(new QFStaticText(Content(), QStringLiteral("-")), QRect(124, 263, 138, 20), A::Left | A::Bottom);
    CountInfoField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Separator(QRect(268, 0, 2, 292), A::Left | A::Top | A::Bottom);
    LagerListHelpText = HelpText(kHelpText, QRect(10, -5, 246, 179), A::LeftTop);
    StaticText6 = StaticText(kDisplayName, QRect(282, 14, 112, 20), A::LeftTop, right);
    StaticText2 = StaticText(kDescription, QRect(283, 148, 112, 20), A::LeftTop, right);
    StaticText3 = StaticText(kCommand, QRect(282, 74, 112, 20), A::LeftTop, right);
    StaticText1 = StaticText(kSubstitute, QRect(407, 263, 325, 20), A::Left | A::Right | A::Bottom, Qt::AlignLeft);
    QFont italic = StaticText1->font();
    italic.setItalic(true);
    StaticText1->setFont(italic);
    StaticText4 = StaticText(kApplicableTo, QRect(282, 46, 112, 20), A::LeftTop, right);
    ApplicablePopup = Place(new QFPopupMenu(Content()), QRect(406, 44, 146, 20), 0);
    ApplicablePopup->addItems(kKinds);
    ApplicablePopup->setCurrentIndex(kFirstKind);
    // Widgets created later are stacked above their earlier siblings, so the help text is brought
    // to the front once all the others exist.
    LagerListHelpText->raise();
    ListBox1_Open();
}

void ConfigureCommandsWindow::ListBox1_Open()
{
    ListBox1->SetColumns(kHeadings, kWidths);
    ListBox1->SetDataKeys(kDataKeys);
    ListBox1->SetTableKey(kTable);
    ListBox1->AttachSlaveControls({NameField, CommandField, ApplicablePopup, CommentField}, kDataKeys);
    ListBox1->AttachAddButton(AddInvButton);
    ListBox1->AttachDeleteButton(DeleteInvButton);
    ListBox1->AttachCountInfoField(CountInfoField);
    ListBox1->AttachHelpText(LagerListHelpText);
    ListBox1->SetModel(std::make_unique<QFModelDB_Commands>(ListBox1));
}
