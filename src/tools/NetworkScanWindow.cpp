/*
 * Finds devices through a scanner thread and shows them in a list. The Start button hands the
 * scanner a mode, a network and a mask and runs it; a timer on the window's own thread then copies
 * the published results into the list, so the scanner never touches a control. Selected rows can
 * become sensors, and the scanner's results can be written to a worksheet. The popup's text
 * carries network and mask from FillNetworks to the Start handler, and a scan has to be ended
 * before the window goes.
 */
#include "tools/NetworkScanWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <sys/stat.h>

#include "framework/base/RuntimeException.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/ProgressBar.h"
#include "framework/net/NetworkInterfaces.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerDefintion.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorProperty.h"
#include "tools/ExcelWriter.h"
#include "tools/ExportProgressWindow.h"
#include "tools/QFNetworkScanner.h"

namespace {

const QString kTitle = QStringLiteral("Find Devices");
const QString kPostfix = QStringLiteral("winNetworkScan");
const QString kNetworkLabel = QStringLiteral("Network");
const QString kMethodLabel = QStringLiteral("Method");
const QString kFaster = QStringLiteral("Faster");
const QString kBetter = QStringLiteral("Better");
const QString kAddToRepository = QStringLiteral("Add to Repository");
const QString kStart = QStringLiteral("Start");
const QString kCancel = QStringLiteral("Cancel");
const QStringList kColumns = {QStringLiteral("IP Address"), QStringLiteral("DNS name"), QStringLiteral("Comment")};
const QString kNoInterface =
    QStringLiteral("Sorry, no network interface found. Please enable at least one network interface.");
// The Start handler splits a popup row at this bar and accepts exactly two parts, so the separator
// must hold one bar and no more.
const QString kRowSeparator = QStringLiteral(" | ");
const QString kMacStart = QStringLiteral("MAC '");
const QString kMacOn = QStringLiteral("' on '");
const QString kMacEnd = QStringLiteral("'");
const QString kBroadcastPart = QStringLiteral("255");
const QString kExportFailed = QStringLiteral("Failed to create EXCEL file.");
const QString kExportFont = QStringLiteral("Arial");
constexpr qint32 kExportPoints = 14;
const QString kExportHeader = QStringLiteral("Header");
const QString kExportFooter = QStringLiteral("Footer");
const QString kWritingData = QStringLiteral("Writing Data...");
const QString kQuote = QStringLiteral("\"");

const QSize kSize(604, 265);
const QSize kMinimumSize(64, 64);
constexpr int kTimerPeriodMs = 1000;
// The bar counts timer ticks, not devices: at 1000 ms a tick it is full after about 20 seconds,
// however far the scan is.
constexpr int kTicksShown = 20;
// These two are positions in the method popup and must follow the order in which the constructor
// adds its entries.
constexpr int kMethodFaster = 0;
constexpr int kMethodBetter = 1;

QPointer<NetworkScanWindow> theWindow;

}  // namespace

NetworkScanWindow* NetworkScanWindow::Instance()
{
    // A window that is closed but not yet destroyed is replaced, because its timer is stopped and
    // its scan ended.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new NetworkScanWindow();
    return theWindow;
}

QString NetworkScanWindow::GetBroadcastAssdress(const QString& address)
{
    QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return address;
    parts[3] = kBroadcastPart;
    return parts.join(QLatin1Char('.'));
}

NetworkScanWindow::NetworkScanWindow() : ToolWindow(kTitle, kPostfix)
{
    myNSC = new QFNetworkScanner(this);
    QWidget* content = MakeContent(kSize, kMinimumSize);

    StaticText1 = new QLabel(kNetworkLabel, content);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProgressBar1 = new ProgressBar(content);
    ProgressBar1->hide();
    auto* separator = new QFrame(content);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    ListBox1 = new QTreeWidget(content);
    ListBox1->setColumnCount(kColumns.size());
    ListBox1->setHeaderLabels(kColumns);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setDragEnabled(false);
    ListBox1->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Whole-number division gives 604 / 3 = 201, less 8 is 193 for each column. The three take 579
    // of 604, which matters because the horizontal scroll bar is off.
    for (int column = 0; column < kColumns.size(); ++column)
        ListBox1->setColumnWidth(column, kSize.width() / kColumns.size() - 8);

    // The timer only gets its interval here; it starts with the first scan the user asks for.
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerPeriodMs);

    AddToRepositoryButton = new QToolButton(content);
    AddToRepositoryButton->setText(kAddToRepository);
    AddToRepositoryButton->setEnabled(false);
    AddToRepositoryButton->setFocusPolicy(Qt::NoFocus);
    NetworksPopupMenu = new QComboBox(content);
    NetworksPopupMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    BevelButton1 = new QToolButton(content);
    BevelButton1->setText(kStart);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    StaticText2 = new QLabel(kMethodLabel, content);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HintField = new QLabel(content);
    MethodPopupMenu = new QComboBox(content);
    MethodPopupMenu->addItems({kFaster, kBetter});
    MethodPopupMenu->setCurrentIndex(kMethodFaster);

    // Top row: network and method; the list fills the middle; the bottom
    // row has the progress, the hint and the two buttons at the right.
    auto* grid = new QGridLayout(content);
    auto* top = new QHBoxLayout;
    top->addWidget(StaticText1);
    top->addWidget(NetworksPopupMenu);
    top->addSpacing(12);
    top->addWidget(StaticText2);
    top->addWidget(MethodPopupMenu);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1);
    bottom->addWidget(HintField);
    bottom->addStretch(1);
    bottom->addWidget(AddToRepositoryButton);
    bottom->addWidget(BevelButton1);
    grid->addLayout(top, 0, 0);
    grid->addWidget(separator, 1, 0);
    grid->addWidget(ListBox1, 2, 0);
    grid->addLayout(bottom, 3, 0);
    grid->setRowStretch(2, 1);

    connect(ListBox1, &QTreeWidget::itemSelectionChanged, this, [this] { ListBox1_Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    connect(AddToRepositoryButton, &QToolButton::clicked, this, [this] { AddToRepositoryButton_Action(); });
    connect(BevelButton1, &QToolButton::clicked, this, [this] { BevelButton1_Action(); });

    // The controls' Open events: the networks popup fills itself.
    NetworksPopupMenu_Open();
    ProgressBar1->SetMaximum(kTicksShown);
    ProgressBar1->SetValue(0);
}

// The scanner is a child object and is destroyed only after this body, in the base class, so it
// can still be used here.
NetworkScanWindow::~NetworkScanWindow()
{
    EndScan();
}

// Runs on closing and again in the destructor. The second call does no harm: once the thread has
// ended, the wait inside Kill returns at once.
void NetworkScanWindow::EndScan()
{
    // Closing during a scan ends it: its results would not be used.
    myNSC->StopDiscover();
    myNSC->Kill();
}

void NetworkScanWindow::Open()
{
    ToolWindow::Open();
    DoScan();
}

void NetworkScanWindow::closeEvent(QCloseEvent* event)
{
    // The base class decides first, since it may refuse the close; a window that stays open keeps
    // its timer and its scan.
    ToolWindow::closeEvent(event);
    if (event->isAccepted()) {
        Timer1->stop();
        EndScan();
    }
}

void NetworkScanWindow::FillNetworks()
{
    const QList<NetworkInterface> interfaces = NetworkInterfaces::List();
    if (interfaces.isEmpty()) {
        Ui::MsgBox(kNoInterface);
        // Closed once the construction that filled the list has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    for (const NetworkInterface& networkInterface : interfaces)
        NetworksPopupMenu->addItem(GetBroadcastAssdress(networkInterface.IPAddress) + kRowSeparator +
                                   networkInterface.SubnetMask);
}

void NetworkScanWindow::NetworksPopupMenu_Open()
{
    FillNetworks();
    if (NetworksPopupMenu->count() > 0)
        NetworksPopupMenu->setCurrentIndex(0);
}

void NetworkScanWindow::DoScan()
{
    // A count other than 0 means that this window has already begun a run, so opening it again
    // does not start another.
    if (myNSC->isRunning() || myInterationCount != 0)
        return;
    myInterationCount = 1;
    ProgressBar1->SetValue(1);
    // The scanner has no mode yet: this run ends at once.
    myNSC->Run();
}

void NetworkScanWindow::BevelButton1_Action()
{
    // The button's text is the state. StopDiscover ends the current command and makes the run
    // stop; Kill also keeps its results from being published and waits for the thread, at most
    // kEndWaitMs.
    if (BevelButton1->text() == kCancel) {
        myNSC->StopDiscover();
        myNSC->Kill();
        BevelButton1->setText(kStart);
        return;
    }
    const QStringList parts = NetworksPopupMenu->currentText().split(QLatin1Char('|'));
    BevelButton1->setText(kCancel);
    if (parts.size() != 2)
        return;
    myInterationCount = 0;
    ProgressBar1->show();
    // Mode, network and mask are set before Run because the thread reads them as it starts. The
    // quick mode sends one broadcast ping and reads the table once; the medium mode does both for
    // each host from 1 to 254.
    if (MethodPopupMenu->currentIndex() == kMethodFaster)
        myNSC->SetScanMode(QFNetworkScanner::kQuickMode);
    else if (MethodPopupMenu->currentIndex() == kMethodBetter)
        myNSC->SetScanMode(QFNetworkScanner::kMediumMode);
    myNSC->SetNetworkAndMask(parts.at(0).trimmed(), parts.at(1).trimmed());
    // Only closeEvent stops the timer. It has to outlast the run, because the scanner publishes
    // its dictionary at the end and a later tick brings it into the list.
    Timer1->start(kTimerPeriodMs);
    // A run still ending (the one of the window's opening) is waited for.
    myNSC->wait(QDeadlineTimer(QFNetworkScanner::kEndWaitMs));
    // Run does nothing while the thread is still running, which is why the wait comes first.
    myNSC->Run();
}

void NetworkScanWindow::Timer1_Action()
{
    UpdateList();
}

// Copies the scanner's results into the list by position: item i goes into row i, and rows are
// added when there are too few. Existing rows are rewritten in place, so a selection survives the
// refresh. Rows are not removed here.
void NetworkScanWindow::UpdateList()
{
    // A call that arrives while the rows are being changed returns at once and does not count as a
    // tick.
    if (myIsUpdateing)
        return;
    myIsUpdateing = true;
    // Null until a run has published. A later run fills the same dictionary from its own thread,
    // so count, keys and values are read through the scanner's locking methods and not from the
    // dictionary itself.
    if (const DictionaryRef items = myNSC->GetItems()) {
        for (int i = 0; i < myNSC->ItemCount(items); ++i) {
            if (ListBox1->topLevelItemCount() <= i)
                ListBox1->addTopLevelItem(new QTreeWidgetItem(ListBox1));
            QTreeWidgetItem* row = ListBox1->topLevelItem(i);
            row->setText(0, myNSC->ItemKey(items, i));
            // A value "a|b|c" puts "a" in the name column and "MAC 'b' on 'c'" in the comment
            // column. value() gives an empty string for a missing part.
            const QStringList parts = myNSC->ItemValue(items, i).split(QLatin1Char('|'));
            row->setText(1, parts.value(0));
            row->setText(2, kMacStart + parts.value(1) + kMacOn + parts.value(2) + kMacEnd);
        }
    }
    myIsUpdateing = false;

    // Start sets the count to 0, so tick 1 shows 1, tick 20 shows 20 and tick 21 hides the bar.
    // The list goes on being refreshed after that.
    if (myInterationCount < kTicksShown) {
        ++myInterationCount;
        ProgressBar1->SetValue(myInterationCount);
    } else {
        ProgressBar1->hide();
    }
}

void NetworkScanWindow::ListBox1_Change()
{
    AddToRepositoryButton->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void NetworkScanWindow::AddToRepositoryButton_Action()
{
    CopyToRepository();
}

// Walks the rows from the top, so sensors are added in list order, whatever the order of
// selection. Each selected row makes a new definition from its address and name; without an engine
// nothing is added.
void NetworkScanWindow::CopyToRepository()
{
    QFServerManager* engine = QFAppGlobals::theSeverWatcher;
    for (int i = 0; i < ListBox1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListBox1->topLevelItem(i);
        if (!row->isSelected())
            continue;
        QFServerDefintionRef sensor = QFServerDefintion::Create();
        sensor->SetProperty(SensorProperty::Address, row->text(0));
        sensor->SetProperty(SensorProperty::Name, row->text(1));
        if (engine)
            engine->AddServer(sensor);
    }
}

// Takes the devices from the scanner's published dictionary, not from the list, so the selection
// plays no part. Device i goes into row i + 1, because the writer counts rows and columns from 1.
void NetworkScanWindow::DoExportAsExcel(const QString& file)
{
    // Becomes true only after CreateFile has returned. A failure before that, such as having no
    // results yet, must not delete a file that already stood at this path.
    bool fileMade = false;
    try {
        const DictionaryRef items = myNSC->GetItems();
        ExportProgressWindow* progress = ExportProgressWindow::Instance();
        progress->show();
        if (!items)
            throw NilObjectException();
        progress->SetMaximum(myNSC->ItemCount(items));
        progress->SetValue(0);
        progress->SetSucessCount(0);

        ExcelWriter writer;
        writer.CreateFile(file);
        fileMade = true;
        // Fonts, header, footer and date format come before the first cell: the writer has phases
        // and raises xlsOutOfSequence for an operation that comes too late.
        writer.SetFont(kExportFont, kExportPoints, ExcelWriter::xlsNormal);
        writer.SetFont(kExportFont, kExportPoints, ExcelWriter::xlsBold);
        writer.SetHeader(kExportHeader);
        writer.SetFooter(kExportFooter);
        writer.Set1904DateFormat(false);
        progress->SetText(kWritingData);
        // One device a row, its address quoted in the first column, so that
        // none is lost to a cell's 255 characters.
        for (int i = 0; i < myNSC->ItemCount(items); ++i)
            writer.WriteValue(ExcelWriter::xlsText, ExcelWriter::xlsFont1, ExcelWriter::xlsRightAlign,
                              ExcelWriter::xlsNormal, ExcelWriter::xlsNormal, i + 1, 1,
                              kQuote + myNSC->ItemKey(items, i) + kQuote);
        // Closing stands inside the try, so an error in finishing the file is handled like one in
        // writing a row.
        writer.CloseFile();
        progress->close();
    } catch (const RuntimeException&) {
        // A half-written sheet is no sheet: it goes, and the window says so.
        // Only a plain file goes, never a device or a link given as the file.
        struct stat made {};
        // lstat looks at the link itself, where stat would follow it and report a regular file
        // behind it.
        if (fileMade && ::lstat(QFile::encodeName(file).constData(), &made) == 0 && S_ISREG(made.st_mode))
            QFile::remove(file);
        Ui::MsgBox(kExportFailed);
    }
}
