/*
 * Connects window names to the code that opens the windows. Register stores an opener for each
 * name in WindowRegistry, adds EnableMenuItems as an enabling step and supplies the target for
 * shell commands. Five openers bring the window that Instance returns to the front, while the
 * shell opener makes a new window each time.
 */
#include "tools/ToolsWindows.h"

#include <QAction>
#include <QMenu>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"
#include "framework/desktop/WindowRegistry.h"
#include "monitor/ShellCommandTarget.h"
#include "tools/ClipboardWindow.h"
#include "tools/DBMySQLBrowser.h"
#include "tools/NetworkCalcWindow.h"
#include "tools/NetworkScanWindow.h"
#include "tools/SecurityCheckWindow.h"
#include "tools/ShellOutputWindow.h"

namespace {

// Items that are not auto-enabled, and the opener each needs.
const QString kCalculatorItem = QStringLiteral("ToolsNetworkCalculator");
// These names are the registry's keys: RegisterOpener and HasOpener must be given the same string,
// or the menu item stays disabled.
const QString kCalculatorWindow = QStringLiteral("NetworkCalcWindow");
const QString kShellsSubmenu = QStringLiteral("ToolsOpenShell");
const QString kShellWindow = QStringLiteral("ShellOutputWindow");
const QString kFinderWindow = QStringLiteral("NetworkScanWindow");
const QString kClipboardWindow = QStringLiteral("ClipboardWindow");
const QString kBrowserWindow = QStringLiteral("DBMySQLBrowser");
const QString kSecurityWindow = QStringLiteral("SecurityCheckWindow");

void EnableMenuItems()
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    MenuItem* bar = app ? app->MenuBar() : nullptr;
    if (!bar)
        return;
    if (MenuItem* calculator = bar->FindItem(kCalculatorItem))
        calculator->SetEnabled(WindowRegistry::HasOpener(kCalculatorWindow));
    // The shells entry is a submenu, so the action that stands for its menu is switched rather
    // than an item.
    if (MenuItem* shells = bar->FindItem(kShellsSubmenu); shells && shells->IsMenu())
        shells->Menu()->menuAction()->setEnabled(WindowRegistry::HasOpener(kShellWindow));
}

// Shows window and brings it to the front.
void Front(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

namespace ToolsWindows {

void Register()
{
    // Without an application just the enabling step is left out; the openers are registered all
    // the same.
    if (FrameworkApplication* app = FrameworkApplication::Instance())
        app->AddEnablingStep(EnableMenuItems);

    WindowRegistry::RegisterOpener(kFinderWindow, [](const QString&) { Front(NetworkScanWindow::Instance()); });
    WindowRegistry::RegisterOpener(kCalculatorWindow, [](const QString&) { Front(NetworkCalcWindow::Instance()); });
    WindowRegistry::RegisterOpener(kBrowserWindow, [](const QString&) { Front(DBMySQLBrowser::Instance()); });
    WindowRegistry::RegisterOpener(kClipboardWindow, [](const QString&) { Front(ClipboardWindow::Instance()); });
    WindowRegistry::RegisterOpener(kSecurityWindow, [](const QString&) { Front(SecurityCheckWindow::Instance()); });
    // Each Shells choice: a new window, the chosen shell typed into its bash.
    WindowRegistry::RegisterOpener(kShellWindow, [](const QString& firstCommand) {
        ShellOutputWindow* window = ShellOutputWindow::Create();
        Front(window);
        // DoCommand writes the text as it is, so firstCommand must bring its own line end for bash
        // to run it.
        if (!firstCommand.isEmpty())
            window->DoCommand(firstCommand);
    });
    // A function is stored rather than a window, because the transcript may be closed at any time
    // and Instance then makes a new one.
    ShellCommandTarget::SetProvider([]() -> ShellCommandTarget* { return ShellOutputWindow::Instance(); });
}

}  // namespace ToolsWindows
