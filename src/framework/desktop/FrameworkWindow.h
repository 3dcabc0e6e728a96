// A top-level window of the program: shows the shared menus (unless it is
// a floating tool window), answers menu commands by item name, and gets an
// Open event on its first showing, never before the application's own Open
// event has returned.
#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

class QMenuBar;
class QDialog;

class FrameworkWindow : public QWidget {
    Q_OBJECT
public:
    enum class Style { Document, Floating };

    explicit FrameworkWindow(Style style = Style::Document, QWidget* parent = nullptr);
    ~FrameworkWindow() override;

    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    bool IsFloating() const { return myStyle == Style::Floating; }

    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const QString& itemName) const { return myHandlers.contains(itemName); }
    bool InvokeMenuHandler(const QString& itemName);

    // The window's own menu states, set while it is the front window.
    virtual void EnableMenuItems() {}

    // The window's CancelClose event: true refuses to close. Asked before
    // the window closes, and by the application's quit sequence before any
    // of it happens (appQuitting true), so a refusal keeps the program
    // running as it was.
    virtual bool CancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting)
        return false;
    }

    // The menu bar the window shows (nullptr for floating windows), built
    // from the application's menu model.
    QMenuBar* WindowMenuBar() const { return myMenuBar; }
    // Attaches the application's menus; windows do it as they are laid out.
    void InstallMenuBar();
    // Lays out a content area of at least minimum size that fills the window
    // below its menu bar, installs the menus and answers the area, on which
    // the window places its controls at their laid-out positions.
    QWidget* InstallContentArea(const QSize& minimum);

    bool HasOpened() const { return myHasOpened; }

protected:
    // The window's Open event.
    virtual void Open() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void RaiseOpen();

    Style myStyle;
    QMenuBar* myMenuBar = nullptr;
    QHash<QString, std::function<bool()>> myHandlers;
    bool myHasOpened = false;
    bool myOpenPending = false;
};

// Shows dialog as a sheet of parent: window-modal, returning when it has
// closed. Answers the dialog's result.
int ShowModalWithin(QDialog* dialog, QWidget* parent);
