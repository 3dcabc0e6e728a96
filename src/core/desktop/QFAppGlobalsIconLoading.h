// The loading of QFAppGlobals' sensor icons at start-up, while the welcome
// window reports the progress.
#pragma once

#include <vector>

#include "framework/draw/Picture.h"

class PictureLibrary;
class QLabel;
class ProgressBar;

namespace QFAppGlobals {

// Fills myIcons once from the built-in pictures, showing "Loading visuals"
// in hint and the progress in bar. A second run only resets hint and bar's
// maximum.
void LoadIcons(ProgressBar* bar, QLabel* hint);

// LoadIcons with the pictures of library into icons.
void LoadIconsFrom(PictureLibrary& library, std::vector<PictureRef>& icons,
                   ProgressBar* bar, QLabel* hint);

}  // namespace QFAppGlobals
