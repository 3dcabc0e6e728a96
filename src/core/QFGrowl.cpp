#include "core/QFGrowl.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

#include "core/QFGlobals.h"
#include "framework/base/ProgramFolders.h"
#include "framework/base/Shell.h"
#include "framework/base/UserInterface.h"

namespace {

const QString kGrowlPathKey = QStringLiteral("growlPath");
const QString kNotifyPrefix = QStringLiteral("nohup ");
const QString kNotifyOptions = QStringLiteral(" -n Glimwater -s -m ");
const QString kNotifySuffix = QStringLiteral("&");
const QString kVersionOption = QStringLiteral("-v");
const QString kCopyright = QStringLiteral("Copyright");
const QString kNoToolFound = QStringLiteral(
    "Norvane found no growlnotify tool to show desktop notices with; it looked for %1. "
    "Notices are not shown until the tool is installed there or its folder is set in the preferences.");
const QString kPathSeparator = QStringLiteral(", ");

// Whether the missing tool was reported during this run.
std::atomic<bool> theMissingToolReported{false};

bool IsTool(const QString& path)
{
    const QFileInfo tool(path);
    return tool.isFile() && tool.isExecutable();
}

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

QStringList QFGrowl::ShippedToolFolders() const
{
    return ProgramFolders::ProgramToolFolders();
}

QString QFGrowl::FolderInForce(const QString& folder, QStringList* searched, bool* found) const
{
    const QString ruled = ToolFolder(folder);
    QStringList paths{ToolPath(ruled)};
    bool isTool = IsTool(paths.first());
    QString inForce = ruled;
    // A program installed without root, or run from its build, finds the
    // tool it ships where the default folder has none.
    if (!isTool && ruled == kDefaultFolder) {
        for (const QString& shipped : ShippedToolFolders()) {
            const QString candidate = ToolFolder(shipped);
            if (QDir::cleanPath(candidate) == QDir::cleanPath(kDefaultFolder))
                continue;
            paths.append(ToolPath(candidate));
            if (IsTool(paths.last())) {
                inForce = candidate;
                isTool = true;
                break;
            }
        }
    }
    if (searched)
        *searched = paths;
    if (found)
        *found = isTool;
    return inForce;
}

void QFGrowl::ForgetMissingToolReport()
{
    theMissingToolReported.store(false);
}

void QFGrowl::ShowNotification(const QString& message)
{
    QStringList searched;
    bool found = false;
    const QString stored = StoredFolder();
    const QString folder = FolderInForce(stored, &searched, &found);
    // A folder the user chose and left empty is the preferences window's to
    // point out; the default one failing everywhere is said once a run.
    if (!found && ToolFolder(stored) == kDefaultFolder && !theMissingToolReported.exchange(true))
        Ui::MsgBox(kNoToolFound.arg(searched.join(kPathSeparator)));
    Shell::ExecuteDetached(NotificationCommandLine(folder, message));
}

bool QFGrowl::IsGrowlAvailable(const QString& path)
{
    // The tool is run directly, with no shell between, and only when it is
    // there to run; a tool that hangs counts as not available.
    const QFileInfo tool(ToolPath(FolderInForce(path)));
    if (!IsTool(tool.filePath()))
        return false;
    Shell sh;
    sh.SetTimeout(kAvailabilityTimeoutMs);
    if (!sh.Execute(tool.filePath(), {kVersionOption}) && sh.TimedOut())
        return false;
    return sh.Result().contains(kCopyright);
}
