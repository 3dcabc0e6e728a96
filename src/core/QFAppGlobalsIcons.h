// The sensor icon set of the module QFAppGlobals: the 76 icons in number
// order, loaded once at start-up while the welcome window reports progress.
#pragma once

#include "framework/draw/Picture.h"

#include <vector>

class PictureLibrary;
class QLabel;
class ProgressBar;

namespace QFAppGlobals {

// Element k is icon k + 1; an element may be nullptr when its picture is
// missing, so later icons keep their indexes. Empty until LoadIcons.
extern std::vector<PictureRef> myIcons;

// Fills myIcons once from the built-in pictures, showing "Loading visuals"
// in hint and the progress in bar. A second run only resets hint and bar's
// maximum.
void LoadIcons(ProgressBar* bar, QLabel* hint);

// LoadIcons with the pictures of library into icons.
void LoadIconsFrom(PictureLibrary& library, std::vector<PictureRef>& icons,
                   ProgressBar* bar, QLabel* hint);

}  // namespace QFAppGlobals
