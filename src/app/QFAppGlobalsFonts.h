// The start-up loading of the module QFAppGlobals that the welcome window
// runs: the sensor icon set, then the names of the installed fonts.
#pragma once

#include <QStringList>

class QLabel;
class ProgressBar;

namespace QFAppGlobals {

// Every installed font family's name, filled once at start-up.
extern QStringList myFontNames;

// LoadIcons, then LoadFonts, both reporting on bar and hint.
void InitAppGlobals(ProgressBar* bar, QLabel* hint);

// Appends every installed font family to myFontNames, showing "Loading
// Fonts" and the progress. A second run appends them again.
void LoadFonts(ProgressBar* bar, QLabel* hint);

// LoadFonts with the given families into names.
void LoadFontsFrom(const QStringList& families, QStringList& names, ProgressBar* bar, QLabel* hint);

}  // namespace QFAppGlobals
