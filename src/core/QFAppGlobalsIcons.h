// The sensor icon set of the module QFAppGlobals: the 76 icons in number
// order. Loading them while the welcome window reports progress is the
// widget half's (core/desktop/QFAppGlobalsIconLoading.h).
#pragma once

#include "framework/draw/Picture.h"

#include <vector>

namespace QFAppGlobals {

// Element k is icon k + 1; an element may be nullptr when its picture is
// missing, so later icons keep their indexes. Empty until LoadIcons.
extern std::vector<PictureRef> myIcons;

}  // namespace QFAppGlobals
