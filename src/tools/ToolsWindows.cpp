#include "tools/ToolsWindows.h"

#include <QAction>
#include <QMenu>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"
#include "framework/desktop/WindowRegistry.h"

namespace {

// Items that are not auto-enabled, and the opener each needs.
const QString kCalculatorItem = QStringLiteral("ToolsNetworkCalculator");
const QString kCalculatorWindow = QStringLiteral("NetworkCalcWindow");
const QString kShellsSubmenu = QStringLiteral("ToolsOpenShell");
const QString kShellWindow = QStringLiteral("ShellOutputWindow");

void EnableMenuItems()
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    MenuItem* bar = app ? app->MenuBar() : nullptr;
    if (!bar)
        return;
    if (MenuItem* calculator = bar->FindItem(kCalculatorItem))
        calculator->SetEnabled(WindowRegistry::HasOpener(kCalculatorWindow));
    if (MenuItem* shells = bar->FindItem(kShellsSubmenu); shells && shells->IsMenu())
        shells->Menu()->menuAction()->setEnabled(WindowRegistry::HasOpener(kShellWindow));
}

}  // namespace

namespace ToolsWindows {

void Register()
{
    if (FrameworkApplication* app = FrameworkApplication::Instance())
        app->AddEnablingStep(EnableMenuItems);
}

}  // namespace ToolsWindows
