// The board's windows keep their controls in place with the anchoring the
// record centers share; it lives with the widget half of core.
#pragma once

#include "core/desktop/ControlAnchors.h"
