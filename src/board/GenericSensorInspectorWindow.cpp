/*
 * Shows a script's features in a list and creates repository sensors from them. The Retrieve
 * button starts a FeatureListRequest on a worker thread, and its Finished signal brings the body
 * back to FeatureListArrived, which reports a failure or fills the list. A contextual press on the
 * list opens a menu whose action reaches MainCMM_Action, which builds a sensor definition and
 * passes it to the server manager. myRequest is the shared state that keeps retrievals from
 * overlapping. An event filter supplies both the list's mouse presses and the content area's
 * resizes.
 */
#include "board/GenericSensorInspectorWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

#include "board/FeatureList.h"
#include "board/FeatureListRequest.h"
#include "core/desktop/QFStandardEvent.h"
#include "core/desktop/QFToolsWindows.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/BusyIndicator.h"
#include "framework/desktop/HelpTag.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"

namespace {

const QString kTitle = QStringLiteral("Generic Sensor Explorer");
const QString kPostfix = QStringLiteral("windows.genericSensorInspector");
const QString kURLLabel = QStringLiteral("URL");
const QString kURLHelp = QStringLiteral(
    "Generic Sensor URL\r\r"
    "Enter the URL of the generic sensor in this field and press the 'Retrieve' button.\r\r"
    "Norvane queries the 'Generic Sensor' for its properties and displays a complete of each "
    "propertie's name and description.\r\r"
    "Generic sensors are extendable server-side scripts, which supply certain values. A sample "
    "PHP-based geenric sensor is included in Norvane's distribution archive.");
const QString kRetrieve = QStringLiteral("Retrieve");
const QString kListHeading = QStringLiteral("Provied by this generic sensor...");
const QString kFeatureColumn = QStringLiteral("Feature");
const QString kDescriptionColumn = QStringLiteral("Description");
const QString kHelpItemText = QStringLiteral(
    "\n\n\n"
    "Generic Sensor Propeties\n"
    "\n"
    "Enter an URL of a sensor and press 'Retrieve' to retrieve the properties of a generic sensor.\n"
    "\n"
    "You might wish to enable your internet connection to retrieve properties. \n"
    "Furthermore, you might wish to install the supplied sample sensor on your web server.");
const QString kCreateInstance = QStringLiteral("Create instance in Repository...");
const QString kFailedMessage = QStringLiteral("Failed to retrieve properties.");
const QString kReasonNotFound =
    QStringLiteral("Although the specified server exists, the generic sensor's URL could no be retrieved.");
const QString kReasonEmpty =
    QStringLiteral("Most like the specified web-server does not exist or is currently not available.");
const QString kChangeURL = QStringLiteral("You might wish to change the specified URL.");
const QString kLineEnd = QStringLiteral("\n");
const QString kSensorNameStart = QStringLiteral("Generic [");
const QString kSensorNameEnd = QStringLiteral("]");

const QColor kHelpTextColor(0x66, 0x67, 0x67);
const QColor kOddRowColor(0xE1, 0xEB, 0xFF);
const QColor kEvenRowColor(0xFF, 0xFF, 0xFF);

const QSize kDesignSize(644, 344);
const QSize kMinimumSize(200, 150);
const int kFeatureColumnWidth = 180;
// "Retrieve" needs more than this many characters of URL.
const int kShortestRetrievableURL = 8;

QPointer<GenericSensorInspectorWindow> theExplorer;

}  // namespace

GenericSensorInspectorWindow* GenericSensorInspectorWindow::Instance()
{
    // WA_DeleteOnClose destroys the window some time after the close, so a closed explorer can
    // still be pointed to here and must not be reused.
    if (!theExplorer || theExplorer->IsClosed())
        theExplorer = new GenericSensorInspectorWindow();
    return theExplorer;
}

const QString& GenericSensorInspectorWindow::CreateInstanceItemText()
{
    return kCreateInstance;
}

GenericSensorInspectorWindow::GenericSensorInspectorWindow()
    : FrameworkWindow(Style::Document), myAnchors(kDesignSize)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetTitle(kTitle);

    // The controls sit on a content area below the menu bar.
    myContent = InstallContentArea(kMinimumSize);

    using A = ControlAnchors;
    auto* urlLabel = new QLabel(kURLLabel, myContent);
    urlLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    myAnchors.Add(urlLabel, QRect(0, 18, 41, 20), A::LeftTop);
    URLField = new QLineEdit(myContent);
    SetHelpTag(URLField, kURLHelp);
    myAnchors.Add(URLField, QRect(53, 17, 499, 22), A::Left | A::Top | A::Right);
    BevelButton1 = new QToolButton(myContent);
    BevelButton1->setText(kRetrieve);
    // The URL field starts empty and textChanged has not fired yet, so the disabled state is set
    // by hand.
    BevelButton1->setEnabled(false);
    myAnchors.Add(BevelButton1, QRect(564, 17, 60, 22), A::Top | A::Right);
    auto* separator = new QFrame(myContent);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    myAnchors.Add(separator, QRect(0, 51, 644, 4), A::Left | A::Top | A::Right);
    auto* listLabel = new QLabel(kListHeading, myContent);
    myAnchors.Add(listLabel, QRect(20, 63, 227, 20), A::LeftTop);

    ResultListBox = new QTreeWidget(myContent);
    ResultListBox->setColumnCount(2);
    ResultListBox->setHeaderLabels({kFeatureColumn, kDescriptionColumn});
    ResultListBox->setColumnWidth(0, kFeatureColumnWidth);
    ResultListBox->header()->setSectionsMovable(false);
    ResultListBox->setRootIsDecorated(false);
    ResultListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Mouse presses over the rows go to the viewport, not to the tree widget, so the filter has to
    // sit there.
    ResultListBox->viewport()->installEventFilter(this);
    myAnchors.Add(ResultListBox, QRect(20, 88, 604, 236), A::All);

    HelpItemText = new QLabel(kHelpItemText, myContent);
    HelpItemText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HelpItemText->setWordWrap(true);
    // The help text is created after the list and lies over it; without this attribute it would
    // take the clicks meant for the list.
    HelpItemText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette grey = HelpItemText->palette();
    grey.setColor(QPalette::WindowText, kHelpTextColor);
    HelpItemText->setPalette(grey);
    myAnchors.Add(HelpItemText, QRect(45, 81, 554, 237), A::All);

    ChasingArrows1 = new BusyIndicator(myContent);
    ChasingArrows1->hide();
    myAnchors.Add(ChasingArrows1, QRect(1, 3, 16, 16), A::Left | A::Bottom);

    MainCMM = new QMenu(this);

    myContent->installEventFilter(this);
    // The design size is that of the content area, so the menu bar's height is added: a bar 22
    // pixels high gives 644 x 366.
    resize(kDesignSize.width(), kDesignSize.height() + (WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0));
    // Places the controls once now; later the event filter does so at each resize of the content
    // area.
    myAnchors.Apply(kDesignSize);

    connect(URLField, &QLineEdit::textChanged, this, [this] { URLField_TextChange(); });
    connect(BevelButton1, &QToolButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(MainCMM, &QMenu::triggered, this, [this](QAction* action) { MainCMM_Action(action->text()); });
}

// A running request is a child of the window and is destroyed with it, which aborts the request
// and drops its reply.
GenericSensorInspectorWindow::~GenericSensorInspectorWindow() = default;

bool GenericSensorInspectorWindow::IsRetrieving() const
{
    // myRequest is a QPointer, so it reads null after the request is deleted as well as after
    // FeatureListArrived clears it.
    return myRequest && myRequest->IsRunning();
}

// Called for each edit of the URL, and also when a retrieval starts or ends, because the button
// depends on both. Eight characters leave it disabled; nine enable it.
void GenericSensorInspectorWindow::URLField_TextChange()
{
    // One request at a time: "Retrieve" waits for the running one.
    BevelButton1->setEnabled(URLField->text().size() > kShortestRetrievableURL && !IsRetrieving());
}

void GenericSensorInspectorWindow::BevelButton1_Action()
{
    if (IsRetrieving())
        return;
    ChasingArrows1->show();
    ResultListBox->clear();
    // A FeatureListRequest can be started only once, so each retrieval gets a new one.
    auto* request = new FeatureListRequest(this);
    myRequest = request;
    connect(request, &FeatureListRequest::Finished, this, [this, request](const QByteArray& body) {
        // This runs inside the request's own signal, so the request must outlive the handler;
        // deleteLater leaves its deletion to the event loop.
        request->deleteLater();
        FeatureListArrived(body);
    });
    request->Start(FeatureList::RequestAddress(URLField->text()));
    // The request now reports that it is running, so this disables the button.
    URLField_TextChange();
}

void GenericSensorInspectorWindow::FeatureListArrived(const QByteArray& body)
{
    // The retrieval counts as over from here, so the next call can enable the button again before
    // a message is shown.
    myRequest = nullptr;
    URLField_TextChange();
    const QString text = FeatureList::BodyText(body);
    if (FeatureList::IsFailure(text)) {
        // A failed reply without "Not Found" can only be an empty one, so the second reason stands
        // for no reply at all.
        const QString reason = FeatureList::ContainsNotFound(text) ? kReasonNotFound : kReasonEmpty;
        Ui::MsgBox(kFailedMessage + kLineEnd + kLineEnd + reason + kLineEnd + kLineEnd + kChangeURL);
        ChasingArrows1->hide();
        emit RetrieveFinished();
        return;
    }
    QList<QTreeWidgetItem*> rows;
    // Parse keeps duplicates, so a feature listed twice gets two rows.
    for (const FeatureLine& line : FeatureList::Parse(text)) {
        auto* item = new QTreeWidgetItem({line.feature, line.description});
        // rows.size() is the index of the row being made: the first row, 0, takes kEvenRowColor
        // and the second, 1, takes kOddRowColor.
        const QColor ground = rows.size() % 2 ? kOddRowColor : kEvenRowColor;
        item->setBackground(0, ground);
        item->setBackground(1, ground);
        rows.append(item);
    }
    // The list takes ownership of the items.
    ResultListBox->addTopLevelItems(rows);
    // A reply of nothing but line breaks is not a failure yet yields no rows; the help text is
    // then shown.
    HelpItemText->setVisible(rows.isEmpty());
    ChasingArrows1->hide();
    emit RetrieveFinished();
}

bool GenericSensorInspectorWindow::ResultListBox_MouseDown(const QMouseEvent* event)
{
    const bool contextual = event->button() == Qt::RightButton ||
                            (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    // The filter sees the press before the list does, so the menu applies to the row that was
    // selected before this press.
    if (contextual && !ResultListBox->selectedItems().isEmpty()) {
        // The same menu object is used each time and would otherwise gain another item at every
        // opening.
        MainCMM->clear();
        MainCMM->addAction(kCreateInstance);
        MainCMM->exec(event->globalPosition().toPoint());
    }
    // False lets the press go on to the list, which then does its normal selecting.
    return false;
}

void GenericSensorInspectorWindow::MainCMM_Action(const QString& item)
{
    // The menu has a single item, so its text decides nothing.
    Q_UNUSED(item)
    const QList<QTreeWidgetItem*> selected = ResultListBox->selectedItems();
    // This method is public and can be called with no row selected.
    if (selected.isEmpty())
        return;
    // The list allows a single selection, so the first item is the whole selection.
    const QString feature = selected.first()->text(0);
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    // The feature "cpu" gives the name "Generic [cpu]".
    sensor->SetProperty(SensorProperty::Name, kSensorNameStart + feature + kSensorNameEnd);
    sensor->SetProperty(SensorProperty::Kind, SensorKind::Generic);
    // Taken from the field as it reads now, without the query that RequestAddress adds.
    sensor->SetProperty(SensorProperty::URL, URLField->text());
    sensor->SetProperty(SensorProperty::Password, QString());
    sensor->SetProperty(SensorProperty::Feature, feature);
    // Without a server manager the new definition is not added anywhere.
    if (QFAppGlobals::theSeverWatcher)
        QFAppGlobals::theSeverWatcher->AddServer(sensor);
}

void GenericSensorInspectorWindow::Open()
{
    // Uses the same postfix as the saving in moveEvent; the two must agree for the window to come
    // back where it was left.
    QFTools::SetWindowPositionBasedOnPostfix(this, kPostfix);
}

void GenericSensorInspectorWindow::moveEvent(QMoveEvent* event)
{
    FrameworkWindow::moveEvent(event);
    // Moves before the window opened are its own placement, not the user's.
    if (HasOpened())
        QFTools::SaveWindowPositionBasedOnPostfix(this, kPostfix);
}

void GenericSensorInspectorWindow::closeEvent(QCloseEvent* event)
{
    FrameworkWindow::closeEvent(event);
    // A refused close leaves the flag unset, so Instance goes on returning this window.
    if (event->isAccepted())
        myIsClosed = true;
}

void GenericSensorInspectorWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys handled as standard ones stop here and do not reach the base class.
    if (QFStandardEvent::HandleStandardKeyEvent(this, event))
        return;
    FrameworkWindow::keyPressEvent(event);
}

bool GenericSensorInspectorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A resize is acted on and then still passed to the base class; a press on the list returns
    // ResultListBox_MouseDown's answer instead.
    if (watched == myContent && event->type() == QEvent::Resize)
        myAnchors.Apply(myContent->size());
    else if (watched == ResultListBox->viewport() && event->type() == QEvent::MouseButtonPress)
        return ResultListBox_MouseDown(static_cast<QMouseEvent*>(event));
    return FrameworkWindow::eventFilter(watched, event);
}
