#include "board/MainWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QDrag>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMutexLocker>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "board/ApacheServerpropertiesWindow.h"
#include "board/BoardCanvas.h"
#include "board/GenericWatcherProperties.h"
#include "board/SimpleHTTPWatcherProperties.h"
#include "board/TCPWatcherProperties.h"
#include "board/WatcherTypeChooser.h"
#include "core/Pictures.h"
#include "core/desktop/QFToolsWindows.h"
#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/HelpTag.h"
#include "framework/desktop/MenuItem.h"
#include "framework/draw/Graphics.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"

namespace {

const QString kTitle = QStringLiteral("Repository");
const QString kPostfix = QStringLiteral("kWinMain");
const QString kAddCaption = QStringLiteral("+");
const QString kAddHelp = QStringLiteral("Adds a new sensor");
const QString kRemoveCaption = QStringLiteral("-");
const QString kRemoveHelp = QStringLiteral("Removes the selected sensor");
const QString kCanvasHelp = QStringLiteral(
    "Repository of sensors\r\r"
    "Option-drag items from 'Repository' to 'Workbench'. \r\r"
    "Aditionally, Shift-Option-drag items to skip the 'Chosse Icon' dialog.");
const QString kEmptyHint = QStringLiteral("Add a new item using '+'...");
const QString kDragFlavour = QStringLiteral("NRVI");
// The "+" menu's rows; row 3 is a separator and no kind.
const QStringList kAddRows = {
    QStringLiteral("Apache Server-Status"), QStringLiteral("Simple HTTP Ping"), QStringLiteral("TCP Latency"),
    QStringLiteral("-"), QStringLiteral("Generic Sensor"),
};

// Menu items the board answers or marks.
const QString kAddApacheServerStatus = QStringLiteral("AddApacheServerStatus");
const QString kAddSimpleHTTPPing = QStringLiteral("AddSimpleHTTPPing");
const QString kAddTCPLatency = QStringLiteral("AddTCPLatency");
const QString kWatcherUpdateNow = QStringLiteral("WatcherUpdateNow");
const QString kWatcherSuspendWatcher = QStringLiteral("WatcherSuspendWatcher");
const QStringList kColumnItems = {
    QStringLiteral("ListStyleColumn1"), QStringLiteral("ListStyleColumns2"), QStringLiteral("ListStyleColumns3"),
    QStringLiteral("ListStyleColumns4"), QStringLiteral("ListStyleColumns5"),
};

const QColor kCanvasColor(0xFF, 0xFF, 0xFF);
const QColor kHintColor(0x11, 0x11, 0x11);
const QColor kSelectedFrameColor(0x66, 0x66, 0x66);
const QColor kFrameColor(0xBB, 0xBB, 0xBB);

const int kRefreshMilliseconds = 500;
// One notch of a mouse wheel, in eighths of a degree, scrolls one tile row.
const int kWheelNotch = 120;
const int kPageStep = MainWindow::kTileHeight;
const int kMaxColumns = 5;
const QSize kContentSize(305, 365);

QPointer<MainWindow> theBoard;

QFServerManager* Engine()
{
    return QFAppGlobals::theSeverWatcher;
}

}  // namespace

MainWindow* MainWindow::Instance()
{
    if (!theBoard) {
        theBoard = new MainWindow();
        theBoard->show();
    }
    return theBoard;
}

MainWindow* MainWindow::Existing()
{
    return theBoard;
}

const QString& MainWindow::DragFlavour()
{
    return kDragFlavour;
}

MainWindow::MainWindow() : FrameworkWindow(Style::Document), myAnchors(kContentSize)
{
    if (!theBoard)
        theBoard = this;
    // No close box: the board closes only when the program quits.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    SetTitle(kTitle);

    myContent = InstallContentArea(kContentSize);

    using A = ControlAnchors;
    Timer1 = new QTimer(this);
    Timer1->setInterval(kRefreshMilliseconds);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });

    BevelButton1 = new QToolButton(myContent);
    BevelButton1->setText(kAddCaption);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    SetHelpTag(BevelButton1, kAddHelp);
    myAnchors.Add(BevelButton1, QRect(0, 343, 26, 22), A::Left | A::Bottom);
    BevelButton1Menu = new QMenu(this);
    BevelButton1_Open();
    connect(BevelButton1, &QToolButton::pressed, this, [this] { BevelButton1_Pressed(); });

    DeleteButton = new QToolButton(myContent);
    DeleteButton->setText(kRemoveCaption);
    DeleteButton->setFocusPolicy(Qt::NoFocus);
    DeleteButton->setEnabled(false);
    SetHelpTag(DeleteButton, kRemoveHelp);
    myAnchors.Add(DeleteButton, QRect(32, 343, 26, 22), A::Left | A::Bottom);
    connect(DeleteButton, &QToolButton::clicked, this, [this] { DeleteButton_Action(); });

    Canvas1 = new BoardCanvas(this, myContent);
    SetHelpTag(Canvas1, kCanvasHelp);
    myAnchors.Add(Canvas1, QRect(0, 0, 289, 343), A::All);

    ScrollBar1 = new QScrollBar(Qt::Vertical, myContent);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(kPageStep);
    ScrollBar1->setTracking(true);
    myAnchors.Add(ScrollBar1, QRect(289, 0, 16, 344), A::Top | A::Right | A::Bottom);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });

    myContent->installEventFilter(this);
    ScrollBar1->installEventFilter(this);
    const int menuHeight = WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0;
    setMinimumSize(kContentSize.width(), kContentSize.height() + menuHeight);
    resize(kContentSize.width(), kContentSize.height() + menuHeight);
    myAnchors.Apply(kContentSize);

    AddMenuHandlers();
    Timer1->start();
}

MainWindow::~MainWindow() = default;

void MainWindow::AddMenuHandlers()
{
    AddMenuHandler(kAddApacheServerStatus, [this] { DoAddWatcher(0); return false; });
    AddMenuHandler(kAddSimpleHTTPPing, [this] { DoAddWatcher(1); return false; });
    AddMenuHandler(kAddTCPLatency, [this] { DoAddWatcher(2); return false; });
    AddMenuHandler(kWatcherUpdateNow, [this] { DoUpdateNow(); return false; });
    for (int n = 1; n <= kMaxColumns; ++n)
        AddMenuHandler(kColumnItems[n - 1], [this, n] { SetColumns(n); return false; });
}

void MainWindow::EnableMenuItems()
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    if (!app || !app->MenuBar())
        return;
    MenuItem* bar = app->MenuBar();
    for (int n = 1; n <= kMaxColumns; ++n) {
        if (MenuItem* item = bar->FindItem(kColumnItems[n - 1]))
            item->SetChecked(myColCount == n);
    }
    if (MenuItem* item = bar->FindItem(kWatcherSuspendWatcher)) {
        item->SetChecked(myIsSuspended);
        item->SetEnabled(true);
    }
}

void MainWindow::Open()
{
    QFTools::SetWindowPositionBasedOnPostfix(this, kPostfix);
    QFTools::SetWindowSizeBasedOnPostfix(this, kPostfix);
    if (QFServerManager* engine = Engine())
        engine->Run();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    FrameworkWindow::moveEvent(event);
    // Before the board opened, a move is its own placement, not the user's.
    if (HasOpened())
        QFTools::SaveWindowPositionBasedOnPostfix(this, kPostfix);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    FrameworkWindow::resizeEvent(event);
    if (HasOpened())
        QFTools::SaveWindowSizeBasedOnPostfix(this, kPostfix);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    if (app && !app->IsQuitting()) {
        event->ignore();
        // The window manager may draw a close button although the board asks
        // for none: using it quits, as Quit does. The board's own close (and
        // Cmd-W) leaves it open.
        if (event->spontaneous())
            QMetaObject::invokeMethod(app, [app] { app->RequestQuit(0); }, Qt::QueuedConnection);
        return;
    }
    Timer1->stop();
    FrameworkWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == myContent && event->type() == QEvent::Resize)
        myAnchors.Apply(myContent->size());
    // The scroll bar's own wheel and page steps would move a pixel or one
    // row at a time; over the board they move as the tiles do.
    if (watched == ScrollBar1 && event->type() == QEvent::Wheel) {
        Canvas1_MouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (watched == ScrollBar1 && event->type() == QEvent::KeyPress &&
        KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return FrameworkWindow::eventFilter(watched, event);
}

// A wheel turned over the canvas or the buttons reaches the window.
void MainWindow::wheelEvent(QWheelEvent* event)
{
    Canvas1_MouseWheel(event->angleDelta().y());
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown(event->key())) {
        event->accept();
        return;
    }
    FrameworkWindow::keyPressEvent(event);
}

// Refresh

void MainWindow::Timer1_Action()
{
    QFServerManager* engine = Engine();
    if (engine && engine->IsDirty()) {
        UpdateServerStatus();
        engine->SetClean();
    }
}

void MainWindow::UpdateServerStatus()
{
    QFServerManager* engine = Engine();
    if (engine && engine->IsDirty()) {
        Canvas1->update();
        engine->SetClean();
    }
}

// The "+" and "-" buttons

void MainWindow::BevelButton1_Open()
{
    for (int row = 0; row < kAddRows.size(); ++row) {
        if (kAddRows[row] == QLatin1String("-")) {
            BevelButton1Menu->addSeparator();
        } else {
            QAction* action = BevelButton1Menu->addAction(kAddRows[row]);
            action->setData(row);
        }
    }
}

void MainWindow::BevelButton1_Pressed()
{
    // The menu opens at the button's right side.
    QAction* chosen = BevelButton1Menu->exec(BevelButton1->mapToGlobal(QPoint(BevelButton1->width(), 0)));
    BevelButton1->setDown(false);
    if (chosen)
        BevelButton1_Action(chosen->data().toInt());
}

void MainWindow::BevelButton1_Action(int menuValue)
{
    DoAddWatcher(menuValue);
}

void MainWindow::DeleteButton_Action()
{
    if (QFServerManager* engine = Engine())
        engine->RemoveServer(mySelectedWatcher);
    Canvas1->update();
}

// Adding and editing

void MainWindow::DoAddWatcher(int kindCode)
{
    QFServerDefintionRef definition = QFServerDefintion::Create();
    switch (kindCode) {
    case 0:
        definition->SetProperty(SensorProperty::Kind, SensorKind::Apache);
        break;
    case 1:
        definition->SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
        break;
    case 2:
        definition->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
        break;
    case 4:
        definition->SetProperty(SensorProperty::Kind, SensorKind::Generic);
        break;
    default:
        break;
    }
    DoEditWatcher(definition, this);
}

void MainWindow::DoEditWatcher(const QFServerDefintionRef& definition, QWidget* parent)
{
    // One sheet at a time: another window's menu could ask for an edit while
    // a sheet is up, and a sheet is a single instance.
    if (!definition || myEditDepth > 0)
        return;
    ++myEditDepth;
    QString kind;
    {
        QMutexLocker locker(&EngineLock());
        kind = definition->GetProperty(SensorProperty::Kind);
    }
    if (SameText(kind, SensorKind::Undefined)) {
        WatcherTypeChooser* chooser = WatcherTypeChooser::Instance();
        chooser->hide();
        chooser->AttacheWatcher(definition);
        QString chosen;
        connect(chooser, &WatcherTypeChooser::KindChosen, chooser, [&chosen](const QString& k) { chosen = k; });
        ShowModalWithin(chooser, parent);
        if (!chosen.isEmpty())
            kind = chosen;
    }
    SensorEditorSheet* sheet = nullptr;
    if (SameText(kind, SensorKind::Apache))
        sheet = ApacheServerpropertiesWindow::Instance();
    else if (SameText(kind, SensorKind::HTTPPing))
        sheet = SimpleHTTPWatcherProperties::Instance();
    else if (SameText(kind, SensorKind::Generic))
        sheet = GenericWatcherProperties::Instance();
    else if (SameText(kind, SensorKind::TCPWatcher))
        sheet = TCPWatcherProperties::Instance();
    if (sheet) {
        sheet->hide();
        sheet->StartEdit(definition);
        ShowModalWithin(sheet, parent);
    }
    --myEditDepth;
}

void MainWindow::SetColumns(int columnCount)
{
    if (columnCount < 1 || columnCount > kMaxColumns)
        return;
    myColCount = columnCount;
    Canvas1->update();
}

void MainWindow::DoUpdateNow()
{
    if (QFServerManager* engine = Engine())
        engine->UpdateNow();
}

void MainWindow::CreateSampleSensors()
{
    if (QFServerManager* engine = Engine())
        engine->CreateSampleSensors();
}

// The tile grid

int MainWindow::ColumnWidth(int canvasWidth) const
{
    return canvasWidth / myColCount;
}

int MainWindow::FirstTileInView(int offset) const
{
    // The first row whose bottom edge lies below the top of the view.
    const int row = offset > 0 ? offset / kTileHeight : 0;
    return row * myColCount;
}

QRect MainWindow::TileRect(int index, int canvasWidth) const
{
    const int column = index % myColCount;
    const int row = index / myColCount;
    return QRect(ColumnWidth(canvasWidth) * column, row * kTileHeight - ScrollBar1->value(),
                 ColumnWidth(canvasWidth), kTileHeight);
}

void MainWindow::Canvas1_Paint(Graphics& g)
{
    RepaintCanvas(g);
}

void MainWindow::RepaintCanvas(Graphics& g)
{
    QMutexLocker locker(&EngineLock());
    const int width = g.Width();
    const int height = g.Height();
    const int columnWidth = ColumnWidth(width);
    QFServerManager* engine = Engine();
    auto count = [engine] { return engine ? static_cast<int>(engine->GetServerList().size()) : 0; };
    // A range below 0 would let the user scroll above the first tile.
    ScrollBar1->setMaximum(qMax(0, (count() - 1) * kTileHeight));
    const int offset = ScrollBar1->value();

    // Straight onto the canvas's surface: Qt paints a widget into its
    // off-screen backing store and shows it whole when the paint ends, so a
    // picture of our own in between would only cost a copy of the canvas.
    // White wherever no tile will be drawn; each tile fills its own place.
    const int fullRows = columnWidth > 0 ? count() / myColCount : 0;
    const int coveredBottom = qBound(0, fullRows * kTileHeight - offset, height);
    const int coveredRight = qMin(width, columnWidth * myColCount);
    g.SetForeColor(kCanvasColor);
    g.FillRect(0, coveredBottom, width, height - coveredBottom);
    g.FillRect(coveredRight, 0, width - coveredRight, coveredBottom);
    if (count() == 0) {
        g.SetForeColor(kHintColor);
        const int x = static_cast<int>(width / 2.0 - g.StringWidth(kEmptyHint) / 2.0);
        g.DrawString(kEmptyHint, x, static_cast<int>(height / 2.0));
    } else if (columnWidth > 0) {
        // Tiles wholly above or below the view are skipped: the canvas would
        // clip them whole, so what shows is the same.
        for (int i = FirstTileInView(offset); i < count(); ++i) {
            const int row = i / myColCount;
            const int top = row * kTileHeight - offset;
            if (top >= height)
                break;  // this row and every later one lie below the view
            DrawTile(g, *engine->GetServerList()[i], i,
                     QRect(columnWidth * (i % myColCount), top, columnWidth, kTileHeight));
        }
    }
}

void MainWindow::DrawTile(Graphics& canvas, const QFServerDefintion& sensor, int index, const QRect& place)
{
    // The tile's own surface: its coordinates from its corner, clipped to its
    // place, as the sensor lays out its tile.
    Graphics tile(canvas, place);
    tile.SetForeColor(kCanvasColor);
    tile.FillRect(0, 0, place.width(), place.height());
    sensor.DrawStatus(tile, false);
    tile.SetForeColor(index == mySelectedWatcher ? kSelectedFrameColor : kFrameColor);
    tile.DrawRect(2, 2, place.width() - 4, place.height() - 2);
}

void MainWindow::ScrollBar1_ValueChanged()
{
    Canvas1->update();
}

// Every step goes through the scroll bar, which keeps the offset within the
// range the last paint set.
void MainWindow::ScrollBy(qint64 pixels)
{
    const qint64 target = std::clamp<qint64>(ScrollBar1->value() + pixels, ScrollBar1->minimum(),
                                             ScrollBar1->maximum());
    ScrollBar1->setValue(static_cast<int>(target));
}

void MainWindow::Canvas1_MouseWheel(int angleDelta)
{
    // A wheel that turns in finer steps than notches adds up to the same
    // distance; turning it away from the user scrolls up.
    const qint64 turned = -static_cast<qint64>(angleDelta) * kTileHeight + myWheelRest;
    const qint64 pixels = turned / kWheelNotch;
    myWheelRest = static_cast<int>(turned % kWheelNotch);
    if (pixels != 0)
        ScrollBy(pixels);
}

bool MainWindow::KeyDown(int key)
{
    const int page = qMax(1, Canvas1->height() / kTileHeight) * kTileHeight;
    switch (key) {
    case Qt::Key_PageDown:
        ScrollBy(page);
        return true;
    case Qt::Key_PageUp:
        ScrollBy(-page);
        return true;
    case Qt::Key_Home:
        ScrollBar1->setValue(ScrollBar1->minimum());
        return true;
    case Qt::Key_End:
        ScrollBar1->setValue(ScrollBar1->maximum());
        return true;
    default:
        return false;
    }
}

int MainWindow::GetClickedIndex(int x, int y) const
{
    const int columnWidth = ColumnWidth(Canvas1->width());
    if (columnWidth <= 0)
        return -1;
    const double row = std::floor((y + ScrollBar1->value()) / static_cast<double>(kTileHeight));
    // The few pixels right of the last column (where the width does not
    // divide evenly) belong to the last column.
    const double column = x < columnWidth * myColCount ? x / static_cast<double>(columnWidth) : myColCount - 1;
    return static_cast<int>(myColCount * row + column);
}

bool MainWindow::Canvas1_MouseDown(int x, int y)
{
    const bool doubleClick = x == myMouseLastX && y == myMouseLastY;
    QFServerDefintionRef toEdit;
    {
        QMutexLocker locker(&EngineLock());
        const int last = Engine() ? static_cast<int>(Engine()->GetServerList().size()) - 1 : -1;
        mySelectedWatcher = GetClickedIndex(x, y);
        const bool onTile = mySelectedWatcher >= 0 && mySelectedWatcher <= last;
        DeleteButton->setEnabled(onTile);
        if (doubleClick && onTile)
            toEdit = Engine()->GetServerList()[mySelectedWatcher];
    }
    if (toEdit) {
        // The last point stays, so one more mouse-down there edits again.
        DoEditWatcher(toEdit, this);
    } else {
        Canvas1->update();
        myMouseLastX = x;
        myMouseLastY = y;
    }
    return true;
}

QMimeData* MainWindow::MakeDragData(int index, const QString& name)
{
    auto* data = new QMimeData();
    data->setText(name);
    data->setData(kDragFlavour, QByteArray::number(index));
    return data;
}

void MainWindow::Canvas1_MouseDrag(int x, int y, Qt::KeyboardModifiers modifiers)
{
    QString name;
    {
        QMutexLocker locker(&EngineLock());
        const int last = Engine() ? static_cast<int>(Engine()->GetServerList().size()) - 1 : -1;
        if (mySelectedWatcher < 0 || mySelectedWatcher > last || !(modifiers & Qt::AltModifier))
            return;
        name = Engine()->GetServerList()[mySelectedWatcher]->GetProperty(SensorProperty::Name);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(mySelectedWatcher, name));
    // The drag rectangle: new32's size, its top-left corner at the point.
    const PictureRef badge = new32();
    QPixmap rectangle(badge ? badge->size() : QSize(32, 32));
    rectangle.fill(Qt::transparent);
    drag->setPixmap(rectangle);
    drag->setHotSpot(QPoint(0, 0));
    Q_UNUSED(x)
    Q_UNUSED(y)
    RunDrag(drag);
}

void MainWindow::RunDrag(QDrag* drag)
{
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}
