#include "help/HelpWindows.h"

#include "framework/desktop/WindowRegistry.h"
#include "help/AboutWindows.h"
#include "help/CheckVersionWindow.h"
#include "help/HelpReportForms.h"
#include "help/ManualViewerWindow.h"
#include "help/PrefsWindow.h"
#include "help/SendFeedback.h"

namespace HelpWindows {

namespace {

void ToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void Register()
{
    static HelpReportForms forms;
    ReportForms::Install(&forms);
    WindowRegistry::RegisterOpener(QStringLiteral("PrefsWindow"), [](const QString&) { ToFront(PrefsWindow::Instance()); });
    WindowRegistry::RegisterOpener(QStringLiteral("SendFeedback"), [](const QString&) { ToFront(SendFeedback::Instance()); });
    WindowRegistry::RegisterOpener(QStringLiteral("AboutWindows"), [](const QString&) { ToFront(AboutWindows::Instance()); });
    WindowRegistry::RegisterOpener(QStringLiteral("CheckVersionWindow"),
                                   [](const QString&) { ToFront(CheckVersionWindow::Instance()); });
    WindowRegistry::RegisterOpener(QStringLiteral("ManualViewerWindow"),
                                   [](const QString&) { ToFront(ManualViewerWindow::Instance()); });
}

}  // namespace HelpWindows
