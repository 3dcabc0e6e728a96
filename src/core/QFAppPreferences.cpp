/*
 * Loads the store from its constructor, where GetPreferencesFileName already resolves here.
 */
#include "core/QFAppPreferences.h"

QFAppPreferences::QFAppPreferences()
{
    Constructor();
}

QString QFAppPreferences::GetPreferencesFileName() const
{
    return kFileName;
}
