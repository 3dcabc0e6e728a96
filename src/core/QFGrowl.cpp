#include "core/QFGrowl.h"

#include <QFileInfo>

#include "core/QFGlobals.h"
#include "framework/base/Shell.h"

namespace {

const QString kGrowlPathKey = QStringLiteral("growlPath");
const QString kNotifyPrefix = QStringLiteral("nohup ");
const QString kNotifyOptions = QStringLiteral(" -n Glimwater -s -m ");
const QString kNotifySuffix = QStringLiteral("&");
const QString kVersionOption = QStringLiteral("-v");
const QString kCopyright = QStringLiteral("Copyright");

}  // namespace

QString QFGrowl::ToolFolder(const QString& folder)
{
    QString result = folder.isEmpty() ? kDefaultFolder : folder;
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString QFGrowl::ToolPath(const QString& folder)
{
    return ToolFolder(folder) + kToolName;
}

QString QFGrowl::NotificationCommandLine(const QString& folder, const QString& message)
{
    return kNotifyPrefix + Shell::QuoteWord(ToolPath(folder)) + kNotifyOptions + Shell::QuoteWord(message) +
           kNotifySuffix;
}

QString QFGrowl::StoredFolder()
{
    QString folder;
    if (QFGlobals::PreferencesRef prefs = QFGlobals::GetPreferences())
        folder = prefs->GetProperty(kGrowlPathKey).toString();
    // A folder never stored counts as none, so notifications work before
    // the preferences window has been opened once.
    if (folder == QFPreferences::kNotFound)
        folder.clear();
    return folder;
}

void QFGrowl::ShowNotification(const QString& message)
{
    Shell::ExecuteDetached(NotificationCommandLine(StoredFolder(), message));
}

bool QFGrowl::IsGrowlAvailable(const QString& path)
{
    // The tool is run directly, with no shell between, and only when it is
    // there to run; a tool that hangs counts as not available.
    const QFileInfo tool(ToolPath(path));
    if (!tool.isFile() || !tool.isExecutable())
        return false;
    Shell sh;
    sh.SetTimeout(kAvailabilityTimeoutMs);
    if (!sh.Execute(tool.filePath(), {kVersionOption}) && sh.TimedOut())
        return false;
    return sh.Result().contains(kCopyright);
}
