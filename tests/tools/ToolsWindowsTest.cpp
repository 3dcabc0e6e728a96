/*
 * Builds a small tools menu by hand, gives it to the application and checks that the enabling pass
 * follows the window registry: both items made without auto-enable are off while their windows
 * have no opener, and on once both openers are registered.
 */
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"
#include "framework/desktop/WindowRegistry.h"
#include "tools/ToolsWindows.h"

namespace {

MenuItem* AddItem(MenuItem* parent, const char* name, bool autoEnable)
{
    auto* item = new MenuItem;
    item->SetName(QLatin1String(name));
    item->SetAutoEnable(autoEnable);
    item->SetText(QLatin1String(name));
    parent->Append(item);
    return item;
}

}  // namespace

// The calculator item and the Shells submenu are not auto-enabled: the tools'
// own step enables them, once their windows can be opened.
TEST(ToolsWindows, EnablingStepEnablesTheCalculatorAndShellsOnceTheyOpen)
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    std::unique_ptr<MenuItem> bar(new MenuItem);
    MenuItem* tools = AddItem(bar.get(), "ToolsMenu", true);
    MenuItem* calculator = AddItem(tools, "ToolsNetworkCalculator", false);
    MenuItem* shells = AddItem(tools, "ToolsOpenShell", false);
    AddItem(shells, "OpenShellBash", true);
    app->SetMenuBar(bar.get());
    ToolsWindows::Register();

    // Removed after Register() so that the first check starts without either opener, whatever was
    // registered before.
    WindowRegistry::RemoveOpener("NetworkCalcWindow");
    WindowRegistry::RemoveOpener("ShellOutputWindow");
    app->UpdateMenuStates();
    EXPECT_FALSE(calculator->Enabled());
    // A submenu's state is read from the action of its QMenu, the one Qt greys in the parent menu.
    EXPECT_FALSE(shells->Menu()->menuAction()->isEnabled());

    WindowRegistry::RegisterOpener("NetworkCalcWindow", [](const QString&) {});
    WindowRegistry::RegisterOpener("ShellOutputWindow", [](const QString&) {});
    app->UpdateMenuStates();
    EXPECT_TRUE(calculator->Enabled());
    EXPECT_TRUE(shells->Menu()->menuAction()->isEnabled());

    WindowRegistry::RemoveOpener("NetworkCalcWindow");
    WindowRegistry::RemoveOpener("ShellOutputWindow");
    // The bar is destroyed when the test returns, so the application has to let go of it first.
    app->SetMenuBar(nullptr);
}
