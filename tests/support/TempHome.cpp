/*
 * Saves two environment variables, points them into a temporary folder and puts them back at the
 * end. myDir removes the folder after the destructor's body has run, so the permissions are
 * repaired in time.
 */
#include "support/TempHome.h"

#include <QDir>

TempHome::TempHome()
    : myOldHome(qgetenv("NORVANE_HOME")),
      myOldPrefs(qgetenv("NORVANE_PREFS_DIR")),
      myHadHome(qEnvironmentVariableIsSet("NORVANE_HOME")),
      myHadPrefs(qEnvironmentVariableIsSet("NORVANE_PREFS_DIR"))
{
    // Only names the folder; nothing here creates it.
    qputenv("NORVANE_HOME", DataFolder().toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", PrefsFolder().toLocal8Bit());
}

TempHome::~TempHome()
{
    // Read-only folders made by a test must not stop the clean-up.
    QDir root(myDir.path());
    for (const QString& sub : {QStringLiteral("data"), QStringLiteral("prefs")}) {
        QFile::setPermissions(root.filePath(sub), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A variable that was unset must become unset again, not empty.
    if (myHadHome)
        qputenv("NORVANE_HOME", myOldHome);
    else
        qunsetenv("NORVANE_HOME");
    if (myHadPrefs)
        qputenv("NORVANE_PREFS_DIR", myOldPrefs);
    else
        qunsetenv("NORVANE_PREFS_DIR");
}
