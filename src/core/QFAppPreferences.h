// The program's preference store: the preference file of the current user.
#pragma once

#include "core/QFPreferences.h"

class QFAppPreferences : public QFPreferences {
public:
    static inline const QString kFileName = QStringLiteral("org.norvane.Norvane.plist");

    // Loads or creates the preference file.
    QFAppPreferences();

    QString GetPreferencesFileName() const override;
};
