/*
 * Lays out the sheet for an Apache status sensor and moves two values between its fields and a
 * sensor definition. StartEdit keeps the definition and fills the fields from it;
 * SaveButton_Action writes them back and ends with HandToEngineAndClose. Both reach the
 * definition's properties under EngineLock. The Save button follows the address field and is
 * disabled while that is empty.
 */
#include "board/ApacheServerpropertiesWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>

#include "framework/desktop/HelpTag.h"
#include "monitor/EngineLock.h"

namespace {

const QString kTitle = QStringLiteral("-");
const QString kHeading = QStringLiteral("Apache Server-Status Sensor");
const QString kNameLabel = QStringLiteral("Display Name");
const QString kAddressLabel = QStringLiteral("URL of 'server-status'");
const QString kAddressHelp = QStringLiteral(
    "Enter the URL of the 'server-status' module.\r\r"
    "This sensor requires Apache's 'server-status' to be installed and enabled on the server.");
const QString kHint = QStringLiteral("Move pointer over 'Info' for details.");
const QString kInfoText = QStringLiteral(
    "Apache Server-Status Sensor\r\r"
    "This module retrieves technical details by means of the Apache 'server-status' module. "
    "Thus, it requires 'server-status' to be installed on the apache server.\r\r"
    "To test its functionality, try the web-server of the Apache Group using this 'Server Address':\r\r"
    "http://httpd.apache.org\r\r"
    "Please don't run a permanent sensor with this setting.");

QPointer<ApacheServerpropertiesWindow> theSheet;

}  // namespace

ApacheServerpropertiesWindow* ApacheServerpropertiesWindow::Instance()
{
    // The second test covers a sheet that has closed but is not yet destroyed, which the QPointer
    // alone would still return.
    if (!theSheet || theSheet->IsClosed())
        theSheet = new ApacheServerpropertiesWindow();
    return theSheet;
}

ApacheServerpropertiesWindow::ApacheServerpropertiesWindow()
    : SensorEditorSheet(QSize(534, 210), kTitle)
{
    using A = ControlAnchors;
    const int wide = A::Left | A::Top | A::Right;
    AddStaticText(kHeading, QRect(20, 14, 418, 20), wide);
    AddInfoLabel(QRect(471, 14, 48, 20), kInfoText);
    AddSeparator(QRect(20, 46, 499, 4), wide);
    AddStaticText(kNameLabel, QRect(20, 62, 144, 20), A::LeftTop, Qt::AlignRight);
    NameField = AddEditField(QRect(176, 62, 343, 22), wide);
    AddStaticText(kAddressLabel, QRect(20, 97, 144, 20), A::LeftTop, Qt::AlignRight);
    AddressField = AddEditField(QRect(176, 96, 343, 22), wide);
    SetHelpTag(AddressField, kAddressHelp);
    AddStaticText(kHint, QRect(20, 169, 337, 20), A::Left | A::Bottom | A::Right, Qt::AlignLeft,
                  TextStyle::Italic);
    AddButtons(QRect(369, 170, 69, 20), QRect(450, 170, 69, 20));

    UseStandardKeys(NameField);
    UseStandardKeys(AddressField);
    connect(AddressField, &QLineEdit::textChanged, this, [this] { AddressField_TextChange(); });
}

void ApacheServerpropertiesWindow::StartEdit(const QFServerDefintionRef& definition)
{
    // A null definition is kept too: the fields stay as they are, and a later save skips the
    // writing but still calls HandToEngineAndClose.
    myServerDefinition = definition;
    if (!definition)
        return;
    QMutexLocker locker(&EngineLock());
    NameField->setText(definition->GetProperty(SensorProperty::Name));
    AddressField->setText(definition->GetProperty(SensorProperty::Address));
    // setText emits textChanged only when the text differs, so an empty address put into an empty
    // field would leave the button's state unset without this direct call.
    AddressField_TextChange();
}

void ApacheServerpropertiesWindow::AddressField_TextChange()
{
    SaveButton->setEnabled(!AddressField->text().isEmpty());
}

void ApacheServerpropertiesWindow::SaveButton_Action()
{
    // Exactly one slash goes: "host/" becomes "host", while "host//" becomes "host/". The field
    // itself is changed, so the text stored below is the shortened one.
    if (AddressField->text().endsWith(QLatin1Char('/')))
        AddressField->setText(AddressField->text().chopped(1));
    if (myServerDefinition) {
        // The lock ends with this block, before HandToEngineAndClose runs.
        QMutexLocker locker(&EngineLock());
        // Written on every save, so a definition without a kind becomes an Apache sensor here.
        myServerDefinition->SetProperty(SensorProperty::Kind, SensorKind::Apache);
        myServerDefinition->SetProperty(SensorProperty::Name, NameField->text());
        myServerDefinition->SetProperty(SensorProperty::Address, AddressField->text());
    }
    HandToEngineAndClose();
}
