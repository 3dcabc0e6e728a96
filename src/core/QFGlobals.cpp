#include "core/QFGlobals.h"

#include <mutex>
#include <utility>

namespace QFGlobals {

namespace {

std::mutex theGuard;
PreferencesRef thePreferences;

}  // namespace

PreferencesRef GetPreferences()
{
    std::lock_guard lock(theGuard);
    return thePreferences;
}

void SetPreferences(PreferencesRef store)
{
    PreferencesRef old;
    {
        std::lock_guard lock(theGuard);
        old = std::exchange(thePreferences, std::move(store));
    }
    // The old store goes outside the guard: releasing it may take its own lock.
}

}  // namespace QFGlobals
