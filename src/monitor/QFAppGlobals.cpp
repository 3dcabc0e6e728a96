/*
 * Defines the pointer to the polling engine, null until it is set.
 */
#include "monitor/QFAppGlobals.h"

namespace QFAppGlobals {

QFServerManager* theSeverWatcher = nullptr;

}  // namespace QFAppGlobals
