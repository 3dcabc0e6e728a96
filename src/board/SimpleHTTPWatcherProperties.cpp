/*
 * Lays out the fields of an HTTP sensor and moves text between them and the sensor's properties.
 * StartEdit reads the properties into the fields under the engine lock; Save writes them back
 * under the same lock, together with the kind, and hands the sensor on. In between, the edits live
 * in the fields alone, so cancelling leaves the sensor untouched.
 */
#include "board/SimpleHTTPWatcherProperties.h"

#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>

#include "monitor/EngineLock.h"

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kHeading = QStringLiteral("HTTP Sensor");
const QString kNameLabel = QStringLiteral("Display name");
const QString kAddressLabel = QStringLiteral("URL");
const QString kCredentialsLabel = QStringLiteral("UserID, Password");
const QString kHint = QStringLiteral("Move pointer over 'Info' for details.");
const QString kInfoText = QStringLiteral(
    "HTTP Sensor\r\r"
    "Add the Link/URL of a static or dynamic web-page in the URL field. "
    "Optionally, add credentials in the 'UserID' and 'Password' fields.\r\r"
    "Note, that this sensor currently doesn't support cookies. \r\r"
    "Examples:\r\r"
    "URL :: http://www.example.com/");

// Becomes null by itself when the sheet is deleted, which the sheet does on closing.
QPointer<SimpleHTTPWatcherProperties> theSheet;

}  // namespace

SimpleHTTPWatcherProperties* SimpleHTTPWatcherProperties::Instance()
{
    // A sheet that is closed but not yet deleted still has a non-null pointer, so both tests are
    // needed.
    if (!theSheet || theSheet->IsClosed())
        theSheet = new SimpleHTTPWatcherProperties();
    return theSheet;
}

SimpleHTTPWatcherProperties::SimpleHTTPWatcherProperties() : SensorEditorSheet(QSize(517, 255), kTitle)
{
    using A = ControlAnchors;
    // Locked left and right, a control stretches with the window: 100 pixels more width turn a
    // field of 351 into 451.
    const int wide = A::Left | A::Top | A::Right;
    AddStaticText(kHeading, QRect(20, 14, 321, 20), wide, Qt::AlignLeft, TextStyle::Italic);
    AddInfoLabel(QRect(447, 14, 53, 20), kInfoText);
    AddSeparator(QRect(20, 46, 480, 4), wide);
    AddStaticText(kNameLabel, QRect(20, 62, 117, 20), A::LeftTop, Qt::AlignRight);
    NameField = AddEditField(QRect(149, 62, 351, 22), wide);
    AddStaticText(kAddressLabel, QRect(20, 97, 117, 20), A::LeftTop, Qt::AlignRight);
    AddressField = AddEditField(QRect(149, 96, 351, 22), wide);
    AddStaticText(kCredentialsLabel, QRect(20, 130, 117, 20), A::LeftTop, Qt::AlignRight);
    // The two credential fields share the row: the user id keeps its width,
    // the password takes what the window gains.
    RealmUserIDField = AddEditField(QRect(149, 130, 160, 21), A::LeftTop);
    RealmPasswordField = AddEditField(QRect(322, 129, 178, 22), wide);
    // Masks the display only; text() still returns the typed characters, which Save stores.
    RealmPasswordField->setEchoMode(QLineEdit::Password);
    AddSeparator(QRect(20, 162, 478, 4), wide);
    AddStaticText(kHint, QRect(17, 214, 321, 20), A::Left | A::Bottom | A::Right, Qt::AlignLeft,
                  TextStyle::Italic);
    AddButtons(QRect(350, 215, 69, 20), QRect(431, 215, 69, 20));

    UseStandardKeys(NameField);
    UseStandardKeys(AddressField);
    // The handler uses SaveButton, so AddButtons has to run before the first text change.
    connect(AddressField, &QLineEdit::textChanged, this, [this] { AddressField_TextChange(); });
}

void SimpleHTTPWatcherProperties::StartEdit(const QFServerDefintionRef& definition)
{
    myServerDefinition = definition;
    // With no sensor the fields stay as they are, and Save then only closes the sheet.
    if (!definition)
        return;
    // Held across the four reads, so that no other holder of the lock changes the sensor between
    // them.
    QMutexLocker locker(&EngineLock());
    NameField->setText(definition->GetProperty(SensorProperty::Name));
    AddressField->setText(definition->GetProperty(SensorProperty::URL));
    RealmUserIDField->setText(definition->GetProperty(SensorProperty::UserId));
    RealmPasswordField->setText(definition->GetProperty(SensorProperty::Password));
    // setText reports a change only when the text differs; an empty URL in a new sheet would not,
    // so the button is settled here.
    AddressField_TextChange();
}

void SimpleHTTPWatcherProperties::AddressField_TextChange()
{
    // Only the URL is required; name and credentials may stay empty.
    SaveButton->setEnabled(!AddressField->text().isEmpty());
}

void SimpleHTTPWatcherProperties::SaveButton_Action()
{
    if (myServerDefinition) {
        // The lock ends with this block, so this method no longer holds it while the sensor is
        // handed over and the sheet closes.
        QMutexLocker locker(&EngineLock());
        myServerDefinition->SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
        myServerDefinition->SetProperty(SensorProperty::Name, NameField->text());
        myServerDefinition->SetProperty(SensorProperty::URL, AddressField->text());
        myServerDefinition->SetProperty(SensorProperty::UserId, RealmUserIDField->text());
        myServerDefinition->SetProperty(SensorProperty::Password, RealmPasswordField->text());
    }
    HandToEngineAndClose();
}
