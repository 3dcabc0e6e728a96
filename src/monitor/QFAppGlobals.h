// The application's globals of the module QFAppGlobals: the one polling
// engine beside the sensor icon set.
#pragma once

#include "core/QFAppGlobalsIcons.h"

class QFServerManager;

namespace QFAppGlobals {

// The program's one polling engine; set by the application's Open before
// any window opens and never replaced while the program runs. Owned by the
// application; nullptr until then.
extern QFServerManager* theSeverWatcher;

}  // namespace QFAppGlobals
