/*
 * Edits a TCP sensor through three text fields and a popup that only helps to fill the port field.
 * StartEdit copies the properties into the fields under the engine lock; Save copies them back
 * under it and hands the sensor on. The stored port comes from the port field alone: a popup row
 * is cut down to its number and put there. CheckSave runs after a change of address or port and
 * once more after loading, and decides whether Save can be pressed.
 */
#include "board/TCPWatcherProperties.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpressionValidator>

#include "framework/desktop/HelpTag.h"
#include "monitor/EngineLock.h"

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kHeading = QStringLiteral("TCP Latency Sensor");
const QString kNameLabel = QStringLiteral("Display Name");
const QString kAddressLabel = QStringLiteral("IP or FQDN");
const QString kAddressHelp = QStringLiteral("IP-Address or fully qualified name.\rDon't use URLs like 'http://.../'");
const QString kPortLabel = QStringLiteral("Network Port");
const QString kPortHelp = QStringLiteral("Numerical value (e.g. 80)");
const QString kHint = QStringLiteral("Move pointer over 'Info' for details.");
const QString kInfoText = QStringLiteral(
    "TCP Latency Sensor\r\r"
    "This sensor measures the time to establish a TCP connection from this host to the host "
    "specified by an IP-address or a FQDN using a specific network port. \r\r"
    "Typical ports are available through the drop-down control besides the 'Network Port' field.\r\r"
    "Note, that you can't enter a URL here.\r\r"
    "Examples:\r\r"
    "Port :: e.g. 80");

// The port field takes digits only, at most six.
const int kPortDigits = 6;

// Turns null when the sheet is deleted, so it never dangles between two edits.
QPointer<TCPWatcherProperties> theSheet;

}  // namespace

// Built on the first call and shared afterwards. The text before a row's first colon is what lands
// in the port field, so the number has to come first.
const QStringList& TCPWatcherProperties::PortRows()
{
    static const QStringList rows = {
        QStringLiteral("80 : http"),    QStringLiteral("7 : echo"),
        QStringLiteral("9 : discard"),  QStringLiteral("11 : sysstat"),
        QStringLiteral("21 : ftp"),     QStringLiteral("25 : smtp"),
        QStringLiteral("37 : time"),    QStringLiteral("49 : tacacs"),
        QStringLiteral("53 : domain"),  QStringLiteral("66 : Oracle SQL*NET"),
        QStringLiteral("69 : tftp"),    QStringLiteral("79 : finger"),
        QStringLiteral("107 : rtelnet"), QStringLiteral("109 : pop2"),
        QStringLiteral("110 : pop3"),   QStringLiteral("111 : SUN rpc"),
    };
    return rows;
}

TCPWatcherProperties* TCPWatcherProperties::Instance()
{
    // Between closing and deletion the pointer is still set; IsClosed keeps such a sheet from
    // being used again.
    if (!theSheet || theSheet->IsClosed())
        theSheet = new TCPWatcherProperties();
    return theSheet;
}

TCPWatcherProperties::TCPWatcherProperties() : SensorEditorSheet(QSize(520, 261), kTitle)
{
    using A = ControlAnchors;
    const int wide = A::Left | A::Top | A::Right;
    AddStaticText(kHeading, QRect(20, 14, 424, 20), wide);
    AddInfoLabel(QRect(456, 14, 44, 20), kInfoText);
    AddSeparator(QRect(20, 46, 480, 4), wide);
    AddStaticText(kNameLabel, QRect(20, 64, 117, 20), A::LeftTop, Qt::AlignRight);
    NameField = AddEditField(QRect(149, 64, 351, 22), wide);
    AddStaticText(kAddressLabel, QRect(20, 98, 117, 20), A::LeftTop, Qt::AlignRight);
    AddressField = AddEditField(QRect(149, 98, 351, 22), wide);
    SetHelpTag(AddressField, kAddressHelp);
    AddStaticText(kPortLabel, QRect(20, 133, 117, 20), A::LeftTop, Qt::AlignRight);
    PortField = AddEditField(QRect(149, 132, 158, 22), wide);
    PortField->setMaxLength(kPortDigits);
    // The pattern allows the same number of digits as the length limit. It also accepts no digits,
    // so the field can be emptied while typing; CheckSave then disables Save. The field is the
    // validator's parent and deletes it.
    PortField->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kPortDigits)), PortField));
    SetHelpTag(PortField, kPortHelp);
    PopupMenu1 = new QComboBox(this);
    Place(PopupMenu1, QRect(319, 134, 181, 20), A::Top | A::Right);
    AddSeparator(QRect(20, 166, 480, 4), wide);
    AddStaticText(kHint, QRect(20, 220, 318, 20), A::Left | A::Bottom | A::Right, Qt::AlignLeft,
                  TextStyle::Italic);
    AddButtons(QRect(350, 221, 69, 20), QRect(431, 221, 69, 20));

    UseStandardKeys(NameField);
    UseStandardKeys(AddressField);
    UseStandardKeys(PortField);
    connect(AddressField, &QLineEdit::textChanged, this, [this] { CheckSave(); });
    connect(PortField, &QLineEdit::textChanged, this, [this] { CheckSave(); });
    PopupMenu1_Open();
    // activated comes from the user's choice only, and also when the current row is chosen again.
    // After typing another port, picking the same row once more therefore restores its number; a
    // signal for index changes would stay silent.
    connect(PopupMenu1, &QComboBox::activated, this, [this](int row) { PopupMenu1_Change(row); });
}

void TCPWatcherProperties::PopupMenu1_Open()
{
    // Adding rows to an empty combo box makes the first one current, hence the reset below.
    PopupMenu1->addItems(PortRows());
    // No row is shown until the user chooses one: the port comes from the
    // field, which the popup does not follow.
    PopupMenu1->setCurrentIndex(-1);
}

void TCPWatcherProperties::PopupMenu1_Change(int row)
{
    const QString text = PopupMenu1->itemText(row);
    // itemText is empty for a row that does not exist; the port field then keeps its text.
    if (text.isEmpty())
        return;
    // Takes the part before the first colon without its blanks: "110 : pop3" gives "110". If this
    // changes the field, textChanged runs CheckSave as typing would.
    PortField->setText(text.section(QLatin1Char(':'), 0, 0).trimmed());
}

void TCPWatcherProperties::CheckSave()
{
    // Address and port are both required; the display name may stay empty.
    SaveButton->setEnabled(!AddressField->text().isEmpty() && !PortField->text().isEmpty());
}

void TCPWatcherProperties::StartEdit(const QFServerDefintionRef& definition)
{
    myServerDefinition = definition;
    if (!definition)
        return;
    // One lock covers the three reads, so they show the sensor in a single state as far as other
    // holders of the lock are concerned.
    QMutexLocker locker(&EngineLock());
    NameField->setText(definition->GetProperty(SensorProperty::Name));
    AddressField->setText(definition->GetProperty(SensorProperty::Address));
    PortField->setText(definition->GetProperty(SensorProperty::Port));
    // Loading texts equal to those already in the fields emits no signal, so the button's state is
    // set explicitly.
    CheckSave();
}

void TCPWatcherProperties::SaveButton_Action()
{
    // Drops a single slash: "host/" becomes "host", while "host//" keeps one. This comes before
    // the properties are written, so the shortened text is what gets stored.
    if (AddressField->text().endsWith(QLatin1Char('/')))
        AddressField->setText(AddressField->text().chopped(1));
    if (myServerDefinition) {
        QMutexLocker locker(&EngineLock());
        // A sensor of undefined kind gets its kind only here, so cancelling leaves it undefined.
        myServerDefinition->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
        myServerDefinition->SetProperty(SensorProperty::Name, NameField->text());
        myServerDefinition->SetProperty(SensorProperty::Address, AddressField->text());
        myServerDefinition->SetProperty(SensorProperty::Port, PortField->text());
    }
    HandToEngineAndClose();
}
