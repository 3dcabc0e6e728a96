#include "app/QFAppGlobalsFonts.h"

#include <QFontDatabase>
#include <QLabel>
#include <QProgressBar>

#include "core/QFAppGlobalsIcons.h"

namespace QFAppGlobals {

QStringList myFontNames;

namespace {
const QString kLoadingFonts = QStringLiteral("Loading Fonts");
}  // namespace

void InitAppGlobals(QProgressBar* bar, QLabel* hint)
{
    LoadIcons(bar, hint);
    LoadFonts(bar, hint);
}

void LoadFonts(QProgressBar* bar, QLabel* hint)
{
    LoadFontsFrom(QFontDatabase::families(), myFontNames, bar, hint);
}

void LoadFontsFrom(const QStringList& families, QStringList& names, QProgressBar* bar, QLabel* hint)
{
    hint->setVisible(true);
    hint->setText(kLoadingFonts);
    const int last = static_cast<int>(families.size()) - 1;
    bar->setMaximum(last);
    bar->setVisible(true);
    bar->setValue(1);
    bar->repaint();
    // Only every third font moves the bar: redrawing it costs more than
    // reading a name.
    for (int i = 0; i <= last; ++i) {
        names.append(families.at(i));
        if (i % 3 == 0) {
            bar->setValue(i);
            bar->repaint();
        }
    }
}

}  // namespace QFAppGlobals
