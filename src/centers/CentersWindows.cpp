/*
 * Connects window names to the code that opens them. Register gives the application a step that
 * sets the state of the notification menu item, and registers an opener for each window name. An
 * opener fetches its window through Instance and brings it to the front; nothing is fetched at
 * registration.
 */
#include "centers/CentersWindows.h"

#include "centers/ConfigureCommandsWindow.h"
#include "centers/DBEditWindow.h"
#include "centers/LogWindow.h"
#include "centers/NotificationEditWindow.h"
#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"
#include "framework/desktop/WindowRegistry.h"

namespace {

const QString kLogWindow = QStringLiteral("LogWindow");
const QString kCommandsWindow = QStringLiteral("ConfigureCommandsWindow");
const QString kNotificationWindow = QStringLiteral("NotificationEditWindow");
const QString kAccountsWindow = QStringLiteral("DBEditWindow");
// Not auto-enabled: usable once its window can open.
const QString kNotificationItem = QStringLiteral("ViewsNotificationCenter");

void EnableMenuItems()
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    MenuItem* bar = app ? app->MenuBar() : nullptr;
    if (!bar)
        return;
    // The item needs both an opener for its window and a menu handler of its own; if either is
    // absent, it is disabled.
    if (MenuItem* item = bar->FindItem(kNotificationItem))
        item->SetEnabled(WindowRegistry::HasOpener(kNotificationWindow) && app->HasMenuHandler(kNotificationItem));
}

void Front(QWidget* window)
{
    // show does not lift a window that is already visible behind others, so raising and activating
    // follow.
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

namespace CentersWindows {

void Register()
{
    // Only the enabling step needs the application; the openers are registered without one too.
    if (FrameworkApplication* app = FrameworkApplication::Instance())
        app->AddEnablingStep(EnableMenuItems);
    WindowRegistry::RegisterOpener(kLogWindow, [](const QString&) { Front(LogWindow::Instance()); });
    WindowRegistry::RegisterOpener(kCommandsWindow, [](const QString&) { Front(ConfigureCommandsWindow::Instance()); });
    WindowRegistry::RegisterOpener(kNotificationWindow,
                                   [](const QString&) { Front(NotificationEditWindow::Instance()); });
    WindowRegistry::RegisterOpener(kAccountsWindow, [](const QString&) { Front(DBEditWindow::Instance()); });
}

}  // namespace CentersWindows
