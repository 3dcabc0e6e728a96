/*
 * Builds the one shared workbench window and runs its life from opening to closing. The
 * constructor lays out the controls and forwards the canvas's callbacks and the buttons' clicks to
 * member functions, where gestures, painting and menus start. theWorkbench names the current
 * window, and Instance, Existing, the constructor, closeEvent and the destructor have to agree on
 * it. The chosen tool is stored nowhere but in the checked state of the tool buttons. Property
 * sheets are filled first and shown modally afterwards.
 */
#include "workbench/WorkbenchWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "framework/desktop/HelpTag.h"
#include "core/desktop/QFStandardEvent.h"
#include "core/desktop/QFToolsWindows.h"
#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"
#include "workbench/ColorChooseCanvas.h"
#include "workbench/EventCanvas.h"
#include "workbench/SensorDragData.h"
#include "workbench/TextVisualProperties.h"
#include "workbench/VisualPropertiesPalette.h"
#include "workbench/WorkbenchPropertiesDialog.h"

namespace {

const QString kTitle = QStringLiteral("Workbench");
const QString kPostfix = QStringLiteral("winWorkplaceMain");
const QString kEditCopy = QStringLiteral("EditCopy");
const QString kFileSave = QStringLiteral("FileSave");

const QString kSelectCaption = QStringLiteral("Select");
const QString kSelectHelp = QStringLiteral("Selectes a sensor");
const QString kConnectCaption = QStringLiteral("Connect");
const QString kConnectHelp = QStringLiteral("Connects two sensors");
const QString kCreateLabel = QStringLiteral("Create");
const QString kRegionCaption = QStringLiteral("Region");
const QString kRegionHelp = QStringLiteral("Selects a region");
const QString kTextCaption = QStringLiteral("Text");
const QString kTextHelp = QStringLiteral("Selects a region");
const QString kColorHelp = QStringLiteral("Selects color");
const QString kWidthHelp = QStringLiteral("Selects line width");
const QString kPropertiesCaption = QStringLiteral("i");
const QString kPropertiesHelp = QStringLiteral("Prompts for workbench properties");

const QSize kContentSize(685, 521);
const QSize kMinimumSize(350, 200);
const int kMaximumSide = 32000;
const int kLineWidths = 10;
const int kInitialWidthRow = 1;

// A guarded pointer that does not own the window: Qt deletes the window on close, and the pointer
// then turns null instead of dangling.
QPointer<WorkbenchWindow> theWorkbench;

// Makes a checkable button owned by parent. The buttons are not mutually exclusive by themselves;
// SetCurrentAction sees to that.
QToolButton* ToolButton(const QString& caption, const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    QFont italic = button->font();
    italic.setItalic(true);
    button->setFont(italic);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    SetHelpTag(button, help);
    return button;
}

}  // namespace

WorkbenchWindow* WorkbenchWindow::Instance()
{
    // An open window is returned as it is, neither shown again nor raised. After a close the
    // pointer is null, so the next call builds a new, empty workbench.
    if (!theWorkbench) {
        theWorkbench = new WorkbenchWindow();
        theWorkbench->show();
    }
    return theWorkbench;
}

WorkbenchWindow* WorkbenchWindow::Existing()
{
    return theWorkbench;
}

WorkbenchWindow::WorkbenchWindow() : FrameworkWindow(Style::Document), myAnchors(kContentSize)
{
    // Registers the window early, so that Existing() already finds it while the rest of the
    // constructor runs. A second window made directly leaves the first one registered.
    if (!theWorkbench)
        theWorkbench = this;
    setAttribute(Qt::WA_DeleteOnClose);
    SetTitle(kTitle);
    myContent = InstallContentArea(kContentSize);

    using A = ControlAnchors;
    SelectAction = ToolButton(kSelectCaption, kSelectHelp, myContent);
    myAnchors.Add(SelectAction, QRect(1, 0, 60, 22), A::LeftTop);
    ConnectAction = ToolButton(kConnectCaption, kConnectHelp, myContent);
    myAnchors.Add(ConnectAction, QRect(60, 0, 60, 22), A::LeftTop);
    StaticText1 = new QLabel(kCreateLabel, myContent);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    myAnchors.Add(StaticText1, QRect(134, 0, 44, 20), 0);
    RegionAction = ToolButton(kRegionCaption, kRegionHelp, myContent);
    myAnchors.Add(RegionAction, QRect(184, 0, 60, 22), A::LeftTop);
    TextAction = ToolButton(kTextCaption, kTextHelp, myContent);
    myAnchors.Add(TextAction, QRect(244, 0, 60, 22), A::LeftTop);
    ColorChooseCanvas1 = new ColorChooseCanvas(myContent);
    SetHelpTag(ColorChooseCanvas1, kColorHelp);
    myAnchors.Add(ColorChooseCanvas1, QRect(325, 0, 22, 22), A::LeftTop);
    WidthPopup = new QComboBox(myContent);
    for (int width = 1; width <= kLineWidths; ++width)
        WidthPopup->addItem(QString::number(width));
    WidthPopup->setCurrentIndex(kInitialWidthRow);
    WidthPopup->setFocusPolicy(Qt::NoFocus);
    SetHelpTag(WidthPopup, kWidthHelp);
    myAnchors.Add(WidthPopup, QRect(351, 1, 66, 20), A::LeftTop);
    BevelButton2 = new QToolButton(myContent);
    BevelButton2->setText(kPropertiesCaption);
    QFont italic = BevelButton2->font();
    italic.setItalic(true);
    BevelButton2->setFont(italic);
    BevelButton2->setFocusPolicy(Qt::NoFocus);
    SetHelpTag(BevelButton2, kPropertiesHelp);
    myAnchors.Add(BevelButton2, QRect(663, 0, 22, 22), A::Top | A::Right);
    Separator1 = new QFrame(myContent);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    myAnchors.Add(Separator1, QRect(0, 22, 685, 1), A::Left | A::Top | A::Right);
    MainCanvas = new EventCanvas(myContent);
    // The canvas paints every pixel itself, from the composed picture.
    MainCanvas->setAttribute(Qt::WA_OpaquePaintEvent);
    myAnchors.Add(MainCanvas, QRect(1, 23, 684, 498), A::All);
    MainCanvas->Paint = [this](QPainter& g, const QRect& exposed) { MainCanvas_Paint(g, exposed); };
    MainCanvas->MouseDown = [this](int x, int y) { return MainCanvas_MouseDown(x, y); };
    MainCanvas->MouseDrag = [this](int x, int y) { MainCanvas_MouseDrag(x, y); };
    MainCanvas->MouseUp = [this](int x, int y) { MainCanvas_MouseUp(x, y); };
    MainCanvas->ContextualMenu = [this](int x, int y, const QPoint& globalPos) { ShowContextMenuAt(x, y, globalPos); };
    MainCanvas->DropObject = [this](const QMimeData* item, int x, int y, Qt::KeyboardModifiers modifiers) {
        MainCanvas_DropObject(item, x, y, modifiers);
    };
    MainCanvas_Open();

    // A checkable button toggles itself before clicked is sent, so a click on the active tool
    // would switch it off; SetCurrentAction checks it again. This does not loop, because
    // setChecked emits toggled but not clicked.
    connect(SelectAction, &QToolButton::clicked, this, [this] { SelectAction_Action(); });
    connect(ConnectAction, &QToolButton::clicked, this, [this] { ConnectAction_Action(); });
    connect(RegionAction, &QToolButton::clicked, this, [this] { RegionAction_Action(); });
    connect(TextAction, &QToolButton::clicked, this, [this] { TextAction_Action(); });
    connect(BevelButton2, &QToolButton::clicked, this, [this] { BevelButton2_Action(); });
    SetCurrentAction(kToolSelect);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerMilliseconds);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });

    // The filter lets eventFilter lay the controls out again whenever the content changes size.
    myContent->installEventFilter(this);
    // The size constants describe the content alone, so the menu bar's height is added: with a bar
    // 22 high the window opens at 685 x 543. Without a menu bar nothing is added.
    const int menuHeight = WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0;
    setMinimumSize(kMinimumSize.width(), kMinimumSize.height() + menuHeight);
    setMaximumSize(kMaximumSide, kMaximumSide);
    resize(kContentSize.width(), kContentSize.height() + menuHeight);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // done by hand.
    myAnchors.Apply(kContentSize);

    AddMenuHandlers();
    Timer1->start();
}

WorkbenchWindow::~WorkbenchWindow()
{
    // Covers a window deleted without being closed. The test keeps a second window from
    // unregistering the first.
    if (theWorkbench == this)
        theWorkbench = nullptr;
}

const QString& WorkbenchWindow::SaveFailedMessage()
{
    static const QString text = QStringLiteral("Could not save to file.");
    return text;
}

const QString& WorkbenchWindow::DefaultDocumentName()
{
    static const QString name = QStringLiteral("Project.nvan");
    return name;
}

const QString& WorkbenchWindow::EmptyHintLine1()
{
    static const QString line = QStringLiteral("Option-drag a sensor from 'Repository' and drop it here.");
    return line;
}

const QString& WorkbenchWindow::EmptyHintLine2()
{
    static const QString line = QStringLiteral("Shift-Option-drag a sensor to skip the 'Icon Chooser' dialog.");
    return line;
}

void WorkbenchWindow::AddMenuHandlers()
{
    // The names must match those EnableMenuItems looks up, or an enabled item would have no
    // handler here.
    AddMenuHandler(kEditCopy, [this] { return _EditCopy_Action(); });
    AddMenuHandler(kFileSave, [this] { return _FileSave_Action(); });
}

void WorkbenchWindow::EnableMenuItems()
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    if (!app || !app->MenuBar())
        return;
    for (const QString& name : {kEditCopy, kFileSave}) {
        if (MenuItem* item = app->MenuBar()->FindItem(name))
            item->SetEnabled(true);
    }
}

// Window events

void WorkbenchWindow::Open()
{
    // Restores what moveEvent and resizeEvent saved; all of them must use the same postfix to find
    // it again.
    QFTools::SetWindowPositionBasedOnPostfix(this, kPostfix);
    QFTools::SetWindowSizeBasedOnPostfix(this, kPostfix);
    VisualPropertiesPalette* palette = VisualPropertiesPalette::Instance();
    palette->show();
}

void WorkbenchWindow::moveEvent(QMoveEvent* event)
{
    FrameworkWindow::moveEvent(event);
    // Before the window opened, a move is its own placement, not the user's.
    if (HasOpened())
        QFTools::SaveWindowPositionBasedOnPostfix(this, kPostfix);
}

void WorkbenchWindow::resizeEvent(QResizeEvent* event)
{
    FrameworkWindow::resizeEvent(event);
    // Same rule as in moveEvent: a size set before the window has opened must not overwrite the
    // saved one.
    if (HasOpened())
        QFTools::SaveWindowSizeBasedOnPostfix(this, kPostfix);
}

void WorkbenchWindow::closeEvent(QCloseEvent* event)
{
    // Existing() rather than Instance(), which could create a palette just to close it.
    if (VisualPropertiesPalette* palette = VisualPropertiesPalette::Existing())
        palette->close();
    Timer1->stop();
    // Deletion after a close is deferred to the event loop. Clearing the pointer now makes an
    // Instance() call in between build a new window instead of returning this dying one.
    if (theWorkbench == this)
        theWorkbench = nullptr;
    FrameworkWindow::closeEvent(event);
}

void WorkbenchWindow::keyPressEvent(QKeyEvent* event)
{
    if (QFStandardEvent::HandleStandardKeyEvent(this, event)) {
        event->accept();
        return;
    }
    FrameworkWindow::keyPressEvent(event);
}

bool WorkbenchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == myContent && event->type() == QEvent::Resize)
        myAnchors.Apply(myContent->size());
    return FrameworkWindow::eventFilter(watched, event);
}

void WorkbenchWindow::MainCanvas_Open()
{
    MainCanvas->DropFlavour = SensorDragData::Flavour();
    MainCanvas->setAcceptDrops(true);
}

bool WorkbenchWindow::MainCanvas_MouseDown(int x, int y)
{
    // Contextual clicks reach ShowContextMenuAt instead (the canvas tells
    // them apart).
    myIsDoingEdit = true;
    // The edit flag stays up for the whole gesture, from this press until MainCanvas_MouseUp
    // lowers it.
    DoHandleClick(x, y);
    return true;
}

void WorkbenchWindow::MainCanvas_MouseDrag(int x, int y)
{
    DoHandleDrag(x, y);
}

void WorkbenchWindow::MainCanvas_MouseUp(int x, int y)
{
    // Finishes the gesture first, so that DoHandleDragEnd still runs with the edit flag raised.
    DoHandleDragEnd(x, y);
    myIsDoingEdit = false;
}

// The tools

int WorkbenchWindow::GetCurrentAction() const
{
    if (SelectAction->isChecked())
        return kToolSelect;
    if (ConnectAction->isChecked())
        return kToolConnect;
    if (TextAction->isChecked())
        return kToolText;
    if (RegionAction->isChecked())
        return kToolRegion;
    return kToolNone;
}

void WorkbenchWindow::SetCurrentAction(int code)
{
    // Clears all four before checking one. kToolReserved and kToolNone have no button, so they
    // leave everything unchecked and GetCurrentAction then answers kToolNone.
    for (QToolButton* button : {SelectAction, ConnectAction, RegionAction, TextAction})
        button->setChecked(false);
    switch (code) {
    case kToolConnect: ConnectAction->setChecked(true); break;
    case kToolRegion: RegionAction->setChecked(true); break;
    case kToolSelect: SelectAction->setChecked(true); break;
    case kToolText: TextAction->setChecked(true); break;
    default: break;
    }
}

QColor WorkbenchWindow::GetColor() const
{
    return ColorChooseCanvas1->GetColor();
}

int WorkbenchWindow::GetLineWidth() const
{
    // The entry in row n reads n + 1, so row 1 gives 2; a popup without a current row (-1) gives
    // 0.
    return WidthPopup->currentIndex() + 1;
}

bool WorkbenchWindow::IsVisualSelected(qint32 index) const
{
    // With three elements, 0 to 2 are valid selections, -1 and 3 are not. mySelectedVisual starts
    // at 0, which this rejects while the list is empty. The cast keeps the comparison signed.
    return index >= 0 && index < static_cast<qint64>(myVisuals.size());
}

// The editors

void WorkbenchWindow::DoEditWorkbenchProperties()
{
    WorkbenchPropertiesDialog* dialog = WorkbenchPropertiesDialog::Instance();
    // Instance() shows a new sheet at once; it is hidden while its fields are filled, and
    // ShowModalWithin then brings it up.
    dialog->hide();
    dialog->EditWorkbenchProperties(this);
    ShowModalWithin(dialog, nullptr);
}

void WorkbenchWindow::DoEditVisual(const QFVisualObjectRef& element, QWidget* parent)
{
    // Only text boxes have this sheet. A null element or another kind returns quietly, so callers
    // need not check the type.
    if (!element || element->myType != QFVisualObject::kTypeText)
        return;
    TextVisualProperties* sheet = TextVisualProperties::Instance();
    sheet->hide();
    sheet->StartEdit(element);
    ShowModalWithin(sheet, parent);
}
