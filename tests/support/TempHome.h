// Points the program's data and preference folders at fresh temporary
// folders for the lifetime of the object, and restores them after.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempHome {
public:
    TempHome();
    ~TempHome();

    QString DataFolder() const { return myDir.path() + QStringLiteral("/data"); }
    QString PrefsFolder() const { return myDir.path() + QStringLiteral("/prefs"); }
    QString Root() const { return myDir.path(); }

private:
    QTemporaryDir myDir;
    QByteArray myOldHome;
    QByteArray myOldPrefs;
    bool myHadHome;
    bool myHadPrefs;
};
