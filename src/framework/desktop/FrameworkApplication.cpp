/*
 * Ties the menus, the windows and the quit sequence to Qt's event loop. A chosen item is offered
 * to the front window, then the application's handlers, then the focused text field;
 * UpdateMenuStates consults the same three to enable items, so the two must change together.
 * Exceptions that leave an event handler are caught in notify and by default end in RequestQuit,
 * which CancelClose can still refuse.
 */
#include "framework/desktop/FrameworkApplication.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <new>

#include "framework/base/RuntimeException.h"
#include "framework/desktop/FrameworkWindow.h"
#include "framework/desktop/MenuItem.h"

namespace {

const QStringList kStandardEditItems = {QStringLiteral("EditUndo"), QStringLiteral("EditCut"),
                                        QStringLiteral("EditCopy"), QStringLiteral("EditPaste"),
                                        QStringLiteral("EditClear")};

}  // namespace

FrameworkApplication::FrameworkApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Quitting is the application's own sequence, never a side effect of
    // the last window going away.
    setQuitOnLastWindowClosed(false);
    // A filter on the application object sees events for the other objects of its thread as well,
    // which eventFilter relies on.
    installEventFilter(this);
}

FrameworkApplication::~FrameworkApplication() = default;

FrameworkApplication* FrameworkApplication::Instance()
{
    return qobject_cast<FrameworkApplication*>(QCoreApplication::instance());
}

void FrameworkApplication::SetMenuBar(MenuItem* bar)
{
    myMenuBar = bar;
    if (!bar)
        return;
    // Connects the items AllItems returns at this moment; this class does not connect items added
    // to the bar later.
    for (MenuItem* item : bar->AllItems()) {
        connect(item, &MenuItem::Chosen, this, [this](MenuItem* chosen) {
            if (chosen->ItemKind() == MenuItem::Kind::Quit)
                RequestQuit(0);
            else
                DispatchMenuCommand(chosen->Name());
        });
        if (item->IsMenu())
            connect(item->Menu(), &QMenu::aboutToShow, this, &FrameworkApplication::UpdateMenuStates);
    }
}

void FrameworkApplication::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    myHandlers.insert(itemName, std::move(handler));
}

bool FrameworkApplication::DispatchMenuCommand(const QString& itemName)
{
    if (FrameworkWindow* front = FrontWindow(); front && front->HasMenuHandler(itemName)) {
        front->InvokeMenuHandler(itemName);
        return true;
    }
    if (auto it = myHandlers.constFind(itemName); it != myHandlers.constEnd()) {
        const auto handler = *it;  // a handler may register others
        handler();
        return true;
    }
    return HandleStandardEdit(itemName, true);
}

// Answers whether a text field that can take the command has the focus. With perform false nothing
// is edited, which is how UpdateMenuStates asks; selection and undo history are not looked at.
bool FrameworkApplication::HandleStandardEdit(const QString& itemName, bool perform)
{
    if (!kStandardEditItems.contains(itemName))
        return false;
    QWidget* focus = focusWidget();
    // Generic because the three edit classes offer these slots without a common base that declares
    // them.
    auto run = [&](auto* edit) {
        if (!perform)
            return true;
        if (itemName == QLatin1String("EditUndo"))
            edit->undo();
        else if (itemName == QLatin1String("EditCut"))
            edit->cut();
        else if (itemName == QLatin1String("EditCopy"))
            edit->copy();
        else if (itemName == QLatin1String("EditPaste"))
            edit->paste();
        else
            edit->clear();
        return true;
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return run(line);
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return run(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return run(plain);
    return false;
}

void FrameworkApplication::UpdateMenuStates()
{
    if (!myMenuBar)
        return;
    FrameworkWindow* front = FrontWindow();
    for (MenuItem* item : myMenuBar->AllItems()) {
        if (item->IsSeparator() || item->IsMenu()) {
            // A submenu follows its own AutoEnable alone, while menus directly on the bar are left
            // untouched.
            if (item->IsMenu() && item->ParentItem() != myMenuBar)
                item->Menu()->menuAction()->setEnabled(item->AutoEnable());
            continue;
        }
        const QString name = item->Name();
        const bool answered = item->ItemKind() == MenuItem::Kind::Quit || myHandlers.contains(name) ||
                              (front && front->HasMenuHandler(name)) || HandleStandardEdit(name, false);
        item->SetEnabled(item->AutoEnable() && answered);
    }
    // These steps must follow the loop, which overwrites the state of each command item. The front
    // window runs last, so its choice prevails.
    EnableMenuItems();
    for (const auto& step : myEnablingSteps)
        step();
    if (front)
        front->EnableMenuItems();
}

void FrameworkApplication::AddEnablingStep(std::function<void()> step)
{
    myEnablingSteps.append(std::move(step));
}

// Tries Qt's active window, then the most recently activated visible one, then any visible one.
// Floating windows are passed over each time, so with a tool window active the document window
// behind it still gets the commands.
FrameworkWindow* FrameworkApplication::FrontWindow() const
{
    if (auto* active = qobject_cast<FrameworkWindow*>(activeWindow()); active && !active->IsFloating())
        return active;
    for (auto it = myActivation.crbegin(); it != myActivation.crend(); ++it) {
        FrameworkWindow* w = it->data();
        if (w && w->isVisible() && !w->IsFloating())
            return w;
    }
    for (QWidget* w : topLevelWidgets()) {
        auto* fw = qobject_cast<FrameworkWindow*>(w);
        if (fw && fw->isVisible() && !fw->IsFloating())
            return fw;
    }
    return nullptr;
}

void FrameworkApplication::NoteWindowActivated(FrameworkWindow* window)
{
    // Removing the window before appending it keeps one entry for each: activating A, B, A leaves
    // B, A. The second removal drops pointers whose windows have been destroyed.
    myActivation.removeAll(QPointer<FrameworkWindow>(window));
    myActivation.removeAll(QPointer<FrameworkWindow>());
    myActivation.append(window);
}

int FrameworkApplication::Run()
{
    // Started from the event loop, Open runs beneath notify, so an exception it throws reaches
    // HandleException.
    QTimer::singleShot(0, this, [this] {
        Open();
        myOpened = true;
        // A quit that came while the application opened (the user's, or a
        // store's) has closed the windows; none of them opens now.
        if (!myQuitting)
            emit Opened();
    });
    return exec();
}

void FrameworkApplication::RequestQuit(int code)
{
    if (myQuitting)
        return;
    // Set before CancelClose because that may ask the user and run a nested event loop; a second
    // request arriving meanwhile returns at the test above. Only a refusal clears it again.
    myQuitting = true;
    if (CancelClose()) {
        myQuitting = false;
        return;
    }
    for (QWidget* w : topLevelWidgets()) {
        if (qobject_cast<FrameworkWindow*>(w) && w->isVisible())
            w->close();
    }
    Close();
    // This is QCoreApplication::exit, which ends the loop rather than the process: control comes
    // back here, and Run later returns code.
    exit(code);
}

bool FrameworkApplication::UnhandledException(const RuntimeException* error)
{
    Q_UNUSED(error)
    RequestQuit(0);
    return true;
}

void FrameworkApplication::HandleException(const RuntimeException* error)
{
    ++myExceptionDepth;
    UnhandledException(error);
    --myExceptionDepth;
}

bool FrameworkApplication::notify(QObject* receiver, QEvent* event)
{
    // Qt does not support exceptions passing through its event loop, so they stop here. The order
    // of the handlers matters: bad_alloc derives from std::exception and must be caught before it
    // to become an OutOfMemoryException.
    try {
        return QApplication::notify(receiver, event);
    } catch (const RuntimeException& error) {
        HandleException(&error);
    } catch (const std::bad_alloc&) {
        // The language's own out-of-memory error is the framework's.
        const OutOfMemoryException wrapped(QStringLiteral("out of memory"));
        HandleException(&wrapped);
    } catch (const std::exception& error) {
        const RuntimeException wrapped(QString::fromLocal8Bit(error.what()));
        HandleException(&wrapped);
    } catch (...) {
        HandleException(nullptr);
    }
    // An event whose handler threw counts as handled.
    return true;
}

// The focus test limits the update to the focused widget's own event, since a ShortcutOverride it
// does not accept is also passed to its parents and seen here again.
bool FrameworkApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Menu states must be current before Qt decides whether a shortcut's
    // action is enabled.
    if (event->type() == QEvent::ShortcutOverride && watched == focusWidget())
        UpdateMenuStates();
    return QApplication::eventFilter(watched, event);
}
