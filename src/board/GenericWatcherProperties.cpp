/*
 * Edits one generic sensor in a sheet that Instance hands out again while it is open. StartEdit
 * copies the definition's properties into the controls, and SaveState writes them back before the
 * sheet hands over to the engine and closes. In between, Load starts an asynchronous request, and
 * its reply replaces the popup's rows or shows a failure text. CheckControls ties these together:
 * edits to the URL, popup changes and both ends of a request lead to it, and it alone decides
 * whether Save and Load are enabled after construction.
 */
#include "board/GenericWatcherProperties.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QToolButton>

#include "board/FeatureListRequest.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/BusyIndicator.h"
#include "framework/desktop/HelpTag.h"
#include "monitor/EngineLock.h"

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kNameLabel = QStringLiteral("Friendly Name");
const QString kAddressLabel = QStringLiteral("URL");
const QString kPasswordLabel = QStringLiteral("Password");
const QString kFeatureLabel = QStringLiteral("Feature");
const QString kLoad = QStringLiteral("Load");
const QString kLoadHelp = QStringLiteral(
    "Retrieves properties of the specified 'Generic Sensor'. \r\r"
    "This operation may take some seconds and depends on your internet connection or speed of your web-server.");
const QString kExpectedLabel = QStringLiteral("Expected Value");
const QString kExpectedHelp = QStringLiteral(
    "Expeceted positive value of this sensor\r\r"
    "Leave empty, if no specific value to be expected");
const QString kInfoInitial = QStringLiteral("-");
const QString kRetrievalFailed = QStringLiteral("Retrieval failed. Please change the URL.");
const QString kRowJoint = QStringLiteral(" : ");
const QColor kInfoColor(0xFF, 0x19, 0x00);

// "Load" needs more than this many characters of URL.
const int kShortestLoadableURL = 8;

// Becomes null by itself when the sheet is deleted, so Instance can test it without a dangling
// pointer.
QPointer<GenericWatcherProperties> theSheet;

}  // namespace

GenericWatcherProperties* GenericWatcherProperties::Instance()
{
    // A closed sheet can still exist as an object, so the null test alone could hand it out again.
    if (!theSheet || theSheet->IsClosed())
        theSheet = new GenericWatcherProperties();
    return theSheet;
}

GenericWatcherProperties::GenericWatcherProperties() : SensorEditorSheet(QSize(518, 284), kTitle)
{
    using A = ControlAnchors;
    const int wide = A::Left | A::Top | A::Right;
    AddStaticText(kNameLabel, QRect(20, 14, 117, 20), A::LeftTop, Qt::AlignRight);
    NameField = AddEditField(QRect(149, 14, 352, 22), wide);
    AddStaticText(kAddressLabel, QRect(20, 49, 117, 20), A::LeftTop, Qt::AlignRight);
    AddressField = AddEditField(QRect(149, 49, 352, 20), wide);
    AddStaticText(kPasswordLabel, QRect(20, 81, 117, 20), A::LeftTop, Qt::AlignRight);
    RealmPasswordField = AddEditField(QRect(149, 81, 352, 22), wide);
    RealmPasswordField->setEchoMode(QLineEdit::Password);
    AddStaticText(kFeatureLabel, QRect(17, 119, 117, 20), A::LeftTop, Qt::AlignRight);
    BevelButton1 = new QToolButton(this);
    BevelButton1->setText(kLoad);
    BevelButton1->setEnabled(false);
    SetHelpTag(BevelButton1, kLoadHelp);
    Place(BevelButton1, QRect(148, 117, 47, 22), A::LeftTop);
    PropertiesPopup = new QComboBox(this);
    PropertiesPopup->setEnabled(false);
    Place(PropertiesPopup, QRect(207, 118, 294, 19), A::LeftTop);
    AddSeparator(QRect(20, 149, 481, 4), wide);
    AddStaticText(kExpectedLabel, QRect(20, 165, 117, 20), A::LeftTop, Qt::AlignRight);
    ExpectedValueField = AddEditField(QRect(149, 164, 352, 22), wide);
    SetHelpTag(ExpectedValueField, kExpectedHelp);
    AddSeparator(QRect(20, 198, 481, 4), wide);
    ChasingArrows1 = new BusyIndicator(this);
    ChasingArrows1->hide();
    Place(ChasingArrows1, QRect(17, 250, 16, 16), A::Left | A::Bottom);
    InfoText = AddStaticText(kInfoInitial, QRect(45, 246, 294, 20), A::Left | A::Bottom | A::Right);
    QPalette red = InfoText->palette();
    red.setColor(QPalette::WindowText, kInfoColor);
    InfoText->setPalette(red);
    InfoText->hide();
    AddButtons(QRect(351, 246, 69, 20), QRect(432, 246, 69, 20));

    UseStandardKeys(NameField);
    UseStandardKeys(AddressField);
    // Connected once the controls are built, because CheckControls reads the URL and the popup and
    // sets both buttons.
    connect(AddressField, &QLineEdit::textChanged, this, [this] { CheckControls(); });
    connect(PropertiesPopup, &QComboBox::currentIndexChanged, this, [this] { CheckControls(); });
    connect(BevelButton1, &QToolButton::clicked, this, [this] { BevelButton1_Action(); });
}

bool GenericWatcherProperties::IsLoading() const
{
    // A request that has been deleted reads as null here and counts as not loading.
    return myRequest && myRequest->IsRunning();
}

void GenericWatcherProperties::CheckControls()
{
    SaveButton->setEnabled(!AddressField->text().isEmpty() && PropertiesPopup->currentIndex() >= 0);
    // One request at a time: "Load" waits for the running one.
    BevelButton1->setEnabled(AddressField->text().size() > kShortestLoadableURL && !IsLoading());
}

// A null definition is stored too, but the fields then keep their earlier contents and SaveState
// writes nothing.
void GenericWatcherProperties::StartEdit(const QFServerDefintionRef& definition)
{
    myServerDefinition = definition;
    if (definition) {
        // Setting the fields can fire the signals connected in the constructor, so CheckControls
        // may run while this lock is held and should stay quick.
        QMutexLocker locker(&EngineLock());
        NameField->setText(definition->GetProperty(SensorProperty::Name));
        AddressField->setText(definition->GetProperty(SensorProperty::URL));
        ExpectedValueField->setText(definition->GetProperty(SensorProperty::ExpectedValue));
        RealmPasswordField->setText(definition->GetProperty(SensorProperty::Password));
        PropertiesPopup->clear();
        PropertiesPopup->setEnabled(false);
        const QString feature = definition->GetProperty(SensorProperty::Feature);
        if (!feature.isEmpty()) {
            // The stored feature becomes the only row, so the sensor can be saved again without a
            // Load.
            PropertiesPopup->addItem(feature);
            PropertiesPopup->setCurrentIndex(0);
            PropertiesPopup->setEnabled(true);
        }
    }
    // Needed even after the signals above, since setting a field to the text it already holds
    // fires none.
    CheckControls();
}

void GenericWatcherProperties::BevelButton1_Action()
{
    if (IsLoading())
        return;
    ChasingArrows1->show();
    auto* request = new FeatureListRequest(this);
    myRequest = request;
    // Connected before Start so that an early reply is not missed. With the sheet as context, the
    // handler is dropped if the sheet is destroyed first.
    connect(request, &FeatureListRequest::Finished, this, [this, request](const QByteArray& body) {
        // The request is still emitting this signal, so its deletion has to wait for the event
        // loop.
        request->deleteLater();
        FeatureListArrived(body);
    });
    request->Start(FeatureList::RequestAddress(AddressField->text()));
    // Follows Start so that the button state takes the new request into account.
    CheckControls();
}

// An empty list is not a failure: it means a reply that named no features, whereas nullopt makes
// the caller show the error text. Both paths hide the busy indicator.
std::optional<QList<FeatureLine>> GenericWatcherProperties::GetSensorPropertiesAsDictionary(const QByteArray& body)
{
    const QString text = FeatureList::BodyText(body);
    if (FeatureList::IsFailure(text)) {
        Ui::Beep();
        ChasingArrows1->hide();
        return std::nullopt;
    }
    QList<FeatureLine> features = FeatureList::Distinct(FeatureList::Parse(text));
    ChasingArrows1->hide();
    return features;
}

void GenericWatcherProperties::FeatureListArrived(const QByteArray& body)
{
    // Cleared first, because the request object outlives this call and the CheckControls below
    // must no longer find it when it tests for a running load.
    myRequest = nullptr;
    const std::optional<QList<FeatureLine>> features = GetSensorPropertiesAsDictionary(body);
    // The old rows go even when the retrieval failed, which leaves no selection and so turns Save
    // off until a later load brings rows.
    PropertiesPopup->clear();
    PropertiesPopup->setEnabled(false);
    if (!features) {
        InfoText->setText(kRetrievalFailed);
        InfoText->show();
    } else {
        InfoText->clear();
        InfoText->hide();
        QStringList rows;
        rows.reserve(features->size());
        // Feature "load" with description "CPU load" becomes the row "load : CPU load".
        for (const FeatureLine& line : *features)
            rows.append(line.feature + kRowJoint + line.description);
        PropertiesPopup->addItems(rows);
        if (!rows.isEmpty()) {
            PropertiesPopup->setCurrentIndex(0);
            PropertiesPopup->setEnabled(true);
        }
    }
    CheckControls();
    // Emitted last, so that listeners find the popup, the message and the buttons in their final
    // state.
    emit LoadFinished();
}

void GenericWatcherProperties::SaveButton_Action()
{
    SaveState();
}

void GenericWatcherProperties::SaveState()
{
    if (myServerDefinition) {
        // One lock spans all the writes, so other code that takes it cannot see a half-updated
        // sensor.
        QMutexLocker locker(&EngineLock());
        myServerDefinition->SetProperty(SensorProperty::Kind, SensorKind::Generic);
        myServerDefinition->SetProperty(SensorProperty::Name, NameField->text());
        myServerDefinition->SetProperty(SensorProperty::URL, AddressField->text());
        myServerDefinition->SetProperty(SensorProperty::Password, RealmPasswordField->text());
        // Stores the whole visible row, including any description joined to it; StartEdit later
        // shows that text unchanged.
        myServerDefinition->SetProperty(SensorProperty::Feature, PropertiesPopup->currentText());
        myServerDefinition->SetProperty(SensorProperty::ExpectedValue, ExpectedValueField->text());
    }
    // Runs after the lock's block has ended, and also when there was no definition to write.
    HandToEngineAndClose();
}
