/*
 * Builds the one window for editing notification profiles: a list of titles on the left, the
 * fields and switches of the selected profile on the right. The constructor creates the controls
 * and ends with ListBox1_Open, which binds each of them to a record key and gives the list box its
 * buttons, count and help text. After that, edits reach the list box through the controls' own
 * change reports, so this file has no handlers. Nothing here sends mail, calls a URL or plays a
 * sound; the switches are plain record values.
 */
#include "centers/NotificationEditWindow.h"

#include <QLabel>
#include <QPointer>

#include "centers/QFBevelButton.h"
#include "centers/QFCheckBox.h"
#include "centers/QFEditField.h"
#include "centers/QFListBox.h"
#include "centers/QFStaticText.h"
#include "records/QFModelDB_Notify.h"

namespace {

const QString kTitle = QStringLiteral("Notification Center");
const QString kTitleHelp = QStringLiteral("Display Name\r\rChoose an arbitrary name for this notification.");
const QString kEmailHelp = QStringLiteral(
    "Email Addresses\r\rAdd one email address per line.\r\rIf the notification get's executed, it sends "
    "notification message to each address.");
const QString kURLHelp =
    QStringLiteral("URL\r\rAdd one URL per line.\r\rIf the notification get's executed, it calls each URL.");
const QString kGrowl = QStringLiteral("Show Growl Alert");
const QString kSound = QStringLiteral("Play Sound");
const QString kSpeak = QStringLiteral("Speak Notification");
const QString kHelpText = QStringLiteral(
    "\r\r\r\rNotifications\r\rCurrently, no notification defined.\r\rTo add a notification, click '+'.\rTo create "
    "a copy, click 'Clone'.");
const QString kEmailAddresses = QStringLiteral("Email Addresses");
const QString kURLs = QStringLiteral("URLs");
const QStringList kHeadings = {QStringLiteral("Display Name")};
const QList<int> kWidths = {-1};
// Speak comes before sound here, whereas the sound check box is created before the speak one. The
// list given to AttachSlaveControls must follow this order, not the order of creation.
const QStringList kDataKeys = {QStringLiteral("notifications.title"), QStringLiteral("notifications.email"),
                               QStringLiteral("notifications.url"),   QStringLiteral("notifications.growl"),
                               QStringLiteral("notifications.speak"), QStringLiteral("notifications.sound")};
const QString kTable = QStringLiteral("notifications");

QPointer<NotificationEditWindow> theWindow;

}  // namespace

NotificationEditWindow* NotificationEditWindow::Instance()
{
    // A closed window may still exist for a while as an object, so the pointer test alone would
    // not be enough to decide that a new one is needed.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new NotificationEditWindow();
    return theWindow;
}

NotificationEditWindow::NotificationEditWindow()
    : RecordWindow({kTitle, kPostfix, true, Style::Document, QSize(573, 359), QSize(570, 359)})
{
    using A = ControlAnchors;
    using Kind = QFEditField::Kind;
    TitleField = Place(new QFEditField(Content()), QRect(277, 14, 276, 22), A::Left | A::Top | A::Right);
    TitleField->SetHelpTag(kTitleHelp);
    // This field is anchored on all sides and takes up the extra height when the window grows,
    // while the URL field and its label are tied to the bottom and move down. With 100 more pixels
    // it grows from 75 to 175, and the URL field moves from 180 to 280, so the gap between them
    // stays the same.
    EmailField = Place(new QFEditField(Content(), Kind::MultiLine), QRect(277, 72, 276, 75), A::All);
    EmailField->SetHelpTag(kEmailHelp);
    URLField =
        Place(new QFEditField(Content(), Kind::MultiLine), QRect(277, 180, 276, 95), A::Left | A::Right | A::Bottom);
    URLField->SetHelpTag(kURLHelp);
    GrowlCheckBox = Place(new QFCheckBox(Content(), kGrowl), QRect(277, 287, 151, 20), A::Left | A::Bottom);
    SoundCheckBox = Place(new QFCheckBox(Content(), kSound), QRect(440, 287, 113, 20), A::Left | A::Bottom);
    SpeakCheckBox = Place(new QFCheckBox(Content(), kSpeak), QRect(277, 319, 151, 20), A::Left | A::Bottom);
    ListBox1 = Place(new QFListBox(Content()), QRect(0, 0, 265, 339), A::Left | A::Top | A::Bottom);
    AddButton = Place(new QFBevelButton(Content(), QStringLiteral("+")), QRect(0, 339, 20, 20), A::Left | A::Bottom);
    CountInfoField =
        Place(new QFStaticText(Content(), QStringLiteral("-")), QRect(103, 339, 149, 20), A::Left | A::Bottom);
    CountInfoField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NotificationListHelpText = HelpText(kHelpText, QRect(13, 0, 239, 346), A::Left | A::Top | A::Bottom);
    StaticText1 = StaticText(kEmailAddresses, QRect(277, 48, 113, 20), A::LeftTop, Qt::AlignLeft);
    StaticText3 = StaticText(kURLs, QRect(277, 159, 113, 20), A::Left | A::Bottom, Qt::AlignLeft);
    Separator(QRect(264, 0, 1, 359), A::Left | A::Top | A::Bottom);
    DeleteButton =
        Place(new QFBevelButton(Content(), QStringLiteral("-")), QRect(20, 339, 20, 20), A::Left | A::Bottom);
    // Delete and Clone act on an existing row, so both start disabled; the list box receives them
    // in ListBox1_Open.
    DeleteButton->setEnabled(false);
    CloneButton =
        Place(new QFBevelButton(Content(), QStringLiteral("Clone")), QRect(40, 339, 51, 20), A::Left | A::Bottom);
    CloneButton->setEnabled(false);
    ListBox1_Open();
}

void NotificationEditWindow::ListBox1_Open()
{
    ListBox1->SetColumns(kHeadings, kWidths);
    ListBox1->SetDataKeys(kDataKeys);
    ListBox1->SetTableKey(kTable);
    // Pairs are formed by position: the fourth is GrowlCheckBox with notifications.growl, the
    // fifth SpeakCheckBox with notifications.speak. The check boxes exchange their state as the
    // texts "true" and "false", so all six values can be handled as strings.
    ListBox1->AttachSlaveControls({TitleField, EmailField, URLField, GrowlCheckBox, SpeakCheckBox, SoundCheckBox},
                                  kDataKeys);
    ListBox1->AttachAddButton(AddButton);
    ListBox1->AttachDeleteButton(DeleteButton);
    ListBox1->AttachCloneButton(CloneButton);
    ListBox1->AttachCountInfoField(CountInfoField);
    ListBox1->AttachHelpText(NotificationListHelpText);
    // The list box takes over ownership of the model, which in turn is built with a pointer back
    // to the list box. It is set last so that the columns, keys and controls are in place when the
    // model arrives.
    ListBox1->SetModel(std::make_unique<QFModelDB_Notify>(ListBox1));
}
