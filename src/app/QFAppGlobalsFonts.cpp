/*
 * Loads the icons, then copies font family names into a list, within one call and with progress
 * shown on the caller's widgets. LoadFonts supplies the installed families and the shared list;
 * LoadFontsFrom does the work.
 */
#include "app/QFAppGlobalsFonts.h"

#include <QFontDatabase>
#include <QLabel>

#include "core/desktop/QFAppGlobalsIconLoading.h"
#include "framework/desktop/ProgressBar.h"

namespace QFAppGlobals {

QStringList myFontNames;

namespace {
const QString kLoadingFonts = QStringLiteral("Loading Fonts");
}  // namespace

void InitAppGlobals(ProgressBar* bar, QLabel* hint)
{
    LoadIcons(bar, hint);
    LoadFonts(bar, hint);
}

void LoadFonts(ProgressBar* bar, QLabel* hint)
{
    LoadFontsFrom(QFontDatabase::families(), myFontNames, bar, hint);
}

void LoadFontsFrom(const QStringList& families, QStringList& names, ProgressBar* bar, QLabel* hint)
{
    hint->setVisible(true);
    hint->setText(kLoadingFonts);
    // The last index is the bar's maximum, so an index serves as its value: ten families give a
    // maximum of 9 and steps at 0, 3, 6 and 9.
    const int last = static_cast<int>(families.size()) - 1;
    bar->SetMaximum(last);
    bar->setVisible(true);
    bar->SetValue(1);
    bar->repaint();
    // Only every third font moves the bar: redrawing it costs more than
    // reading a name.
    for (int i = 0; i <= last; ++i) {
        names.append(families.at(i));
        if (i % 3 == 0) {
            bar->SetValue(i);
            bar->repaint();
        }
    }
}

}  // namespace QFAppGlobals
