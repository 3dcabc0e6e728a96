/*
 * Works out folders from environment variables and from where the executable lies. The data and
 * preference lookups create their folder on each call if it is missing, and return the path
 * whether or not that succeeded. The program file and tool lookups create nothing.
 */
#include "framework/base/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProgramFolders {

namespace {

// A variable that is set but empty counts as unset.
QString EnvOr(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString ExecutableFolder()
{
    // applicationDirPath needs an application object; before one exists, the /proc link is
    // resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

bool EnsurePrivateFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(folder))
            return false;
        // Only a folder made here gets its mode set; one that already exists keeps its own, as do
        // parents made by mkpath.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QDir(folder).exists();
}

QString DataFolder()
{
    QString folder = qEnvironmentVariable("NORVANE_HOME");
    if (folder.isEmpty())
        folder = EnvOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")) + QStringLiteral("/Norvane");
    EnsurePrivateFolder(folder);
    return QDir::cleanPath(folder);
}

QString PreferencesFolder()
{
    QString folder = qEnvironmentVariable("NORVANE_PREFS_DIR");
    if (folder.isEmpty())
        folder = EnvOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    EnsurePrivateFolder(folder);
    return QDir::cleanPath(folder);
}

QString ProgramFile(const QString& name)
{
    const QString beside = ExecutableFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    // An executable in /usr/bin gives /usr/share/norvane/ plus name once cleanPath folds the "..".
    const QString shared = QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../share/norvane/") + name);
    if (QFileInfo::exists(shared))
        return shared;
    return beside;
}

QStringList ProgramToolFolders()
{
    QStringList folders{QDir::cleanPath(ExecutableFolder())};
    const QString installed = QDir::cleanPath(QStringLiteral(NORVANE_INSTALL_BINDIR));
    // Both paths are cleaned first, so the same folder spelled with extra slashes is not listed
    // twice.
    if (!folders.contains(installed))
        folders.append(installed);
    return folders;
}

}  // namespace ProgramFolders
