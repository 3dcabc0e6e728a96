// The framework's application object: the one QApplication of the run,
// carrying the menu model, the menu-handler registry and dispatch, the
// application events (Open, CancelClose, Close, EnableMenuItems,
// UnhandledException, OpenDocument) and the quit sequence.
#pragma once

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <functional>

class FrameworkWindow;
class MenuItem;
class RuntimeException;

class FrameworkApplication : public QApplication {
    Q_OBJECT
public:
    FrameworkApplication(int& argc, char** argv);
    ~FrameworkApplication() override;

    static FrameworkApplication* Instance();

    // The menu model every window shows. Not owned.
    MenuItem* MenuBar() const { return myMenuBar; }
    void SetMenuBar(MenuItem* bar);

    // The application's handlers, bound by item name.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const QString& itemName) const { return myHandlers.contains(itemName); }

    // A chosen command goes to the front window's handler of that name when
    // it has one, else to the application's; the answer does not pass it on,
    // so a name answered by both runs once. Answers whether a handler ran.
    bool DispatchMenuCommand(const QString& itemName);

    // Brings every item's enabled state up to date: an item is enabled when
    // it is auto-enabled and someone answers it (front window, application,
    // or the standard editing of the focused text field); then the
    // application's and the front window's EnableMenuItems run. Called
    // before a menu shows and before a key shortcut is matched.
    void UpdateMenuStates();
    // A window layer's own enabling step, for items that are not
    // auto-enabled but that its windows make usable; run each time the
    // menu states are brought up to date, after the application's
    // EnableMenuItems and before the front window's.
    void AddEnablingStep(std::function<void()> step);

    // The frontmost open program window that is not a floating tool window.
    FrameworkWindow* FrontWindow() const;

    // Raises Open once the event loop runs, then runs the loop; answers the
    // exit code.
    int Run();
    bool IsOpened() const { return myOpened; }

    // The quit sequence: CancelClose (true keeps running), then every window
    // closes, Close runs and the loop ends with code.
    void RequestQuit(int code = 0);
    bool IsQuitting() const { return myQuitting; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Called by windows as they are activated, so the front window is known
    // even where the platform reports no active window (offscreen).
    void NoteWindowActivated(FrameworkWindow* window);

signals:
    // The application's Open event has returned.
    void Opened();

protected:
    virtual void Open() {}
    virtual bool CancelClose() { return false; }
    virtual void Close() {}
    virtual void EnableMenuItems() {}
    // error is null when what was thrown is no exception object of ours.
    virtual bool UnhandledException(const RuntimeException* error);
    virtual void OpenDocument(const QString& path) { Q_UNUSED(path) }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Lets a subclass raise OpenDocument for files named at start.
    void RaiseOpenDocument(const QString& path) { OpenDocument(path); }

private:
    bool HandleStandardEdit(const QString& itemName, bool perform);
    void HandleException(const RuntimeException* error);

    MenuItem* myMenuBar = nullptr;
    QHash<QString, std::function<bool()>> myHandlers;
    QList<std::function<void()>> myEnablingSteps;
    QList<QPointer<FrameworkWindow>> myActivation;  // most recent last
    bool myOpened = false;
    bool myQuitting = false;
    int myExceptionDepth = 0;
};
