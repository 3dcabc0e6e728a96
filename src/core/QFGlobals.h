// The core's globals: the one preference store of the run.
#pragma once

#include <memory>

#include "core/QFAppPreferences.h"

namespace QFGlobals {

using PreferencesRef = std::shared_ptr<QFAppPreferences>;

// The store held in thePreferences: nil until start-up has made it. A
// caller keeps the answer while it uses it, so a store replaced meanwhile
// (only tests do that) stays valid for it.
PreferencesRef GetPreferences();

// Puts store in thePreferences, replacing and releasing any store held
// before; nullptr empties it. For start-up and tests.
void SetPreferences(PreferencesRef store);

}  // namespace QFGlobals
