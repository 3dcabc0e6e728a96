/*
 * Lets windows be opened by name: Register gives WindowRegistry one opener per table row and
 * installs the report forms. No window is built at that point; an opener calls the class's
 * Instance when it runs and hands the result to ToFront.
 */
#include "help/HelpWindows.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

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
    // Static because Install receives its address, which must stay valid after Register returns.
    static HelpReportForms forms;
    ReportForms::Install(&forms);
    const QList<QPair<QString, std::function<QWidget*()>>> openers = {
        {QStringLiteral("PrefsWindow"), [] { return PrefsWindow::Instance(); }},
        {QStringLiteral("SendFeedback"), [] { return SendFeedback::Instance(); }},
        {QStringLiteral("AboutWindows"), [] { return AboutWindows::Instance(); }},
        {QStringLiteral("CheckVersionWindow"), [] { return CheckVersionWindow::Instance(); }},
        {QStringLiteral("ManualViewerWindow"), [] { return ManualViewerWindow::Instance(); }},
    };
    for (const auto& opener : openers) {
        // Copied into the opener, since the table is gone once Register returns.
        const std::function<QWidget*()> instance = opener.second;
        WindowRegistry::RegisterOpener(opener.first, [instance](const QString&) { ToFront(instance()); });
    }
}

}  // namespace HelpWindows
