/*
 * Ties two window names to openers that ask for the window's instance only when they are called,
 * so Register itself brings nothing up.
 */
#include "workbench/WorkbenchWindows.h"

#include "framework/desktop/WindowRegistry.h"
#include "workbench/VisualPropertiesPalette.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const QString kWorkbenchWindow = QStringLiteral("WorkbenchWindow");
const QString kPaletteWindow = QStringLiteral("VisualPropertiesPalette");

void Front(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

namespace WorkbenchWindows {

void Register()
{
    WindowRegistry::RegisterOpener(kWorkbenchWindow, [](const QString&) { Front(WorkbenchWindow::Instance()); });
    // Only shown, not raised or activated as the workbench window is.
    WindowRegistry::RegisterOpener(kPaletteWindow, [](const QString&) { VisualPropertiesPalette::Instance()->show(); });
}

}  // namespace WorkbenchWindows
