// A shell window: a small terminal transcript running its own interactive
// /bin/bash on a pseudo-terminal. Everything the shell writes is appended to
// the transcript, each line typed into the input line is sent to it, and the
// Action menu interrupts, backgrounds or resumes its job. Closing the window
// hangs up its shell.
//
// The Shells menu opens a new window for each choice (Create). The
// sensors' stored commands run in the workbench's own transcript (Instance),
// never in a window the user opened from the menu.
#pragma once

#include <memory>

#include "monitor/ShellCommandTarget.h"
#include "tools/ToolWindow.h"

class ConnectedShell;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class ShellOutputWindow : public ToolWindow, public ShellCommandTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellOutputWindow)
public:
    // The line end that ends every command line sent to the shell.
    static const QString& LineEnd();
    // The menu rows of the Action button.
    static const QStringList& ActionItems();

    // A new window, shown, its bash already running.
    static ShellOutputWindow* Create();
    // The workbench's transcript: the open one, or a new one.
    static ShellOutputWindow* Instance();

    ~ShellOutputWindow() override;

    // Writes s unchanged to the running shell; when it does not run, the
    // transcript gets a line end and "--- Failed to run" instead.
    void DoCommand(const QString& s) override;
    void Show() override;
    void SetTitle(const QString& title) override { ToolWindow::SetTitle(title); }

    void InField_KeyDown(int key);
    void BevelButton1_Action(int row);

    std::unique_ptr<ConnectedShell> aShell;
    QPlainTextEdit* OutField = nullptr;
    QLineEdit* InField = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QFrame* Separator1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellOutputWindow();
    void BevelButton1_Open();
    // The window's Open steps: its place, then its shell, started.
    void StartShell();
};
