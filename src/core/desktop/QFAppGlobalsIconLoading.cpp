/*
 * Fills a list of icons by number and moves a progress bar along as it goes. LoadIcons hands the
 * shared library and myIcons to LoadIconsFrom, which does the work.
 */
#include "core/desktop/QFAppGlobalsIconLoading.h"

#include <QLabel>

#include "core/PictureLibrary.h"
#include "core/QFAppGlobalsIcons.h"
#include "framework/desktop/ProgressBar.h"

namespace QFAppGlobals {

namespace {

const QString kLoadingVisuals = QStringLiteral("Loading visuals");

// The bar's value after loading the given icon, or -1 for no update; it
// rises by about ten to the full 76.
int ProgressAfterIcon(int iconNumber)
{
    switch (iconNumber) {
    case 1: return 1;
    case 10: return 10;
    case 19: return 20;
    case 28: return 30;
    case 38: return 40;
    case 48: return 50;
    case 58: return 60;
    case 68: return 70;
    case 76: return 76;
    default: return -1;
    }
}

}  // namespace

void LoadIcons(ProgressBar* bar, QLabel* hint)
{
    LoadIconsFrom(PictureLibrary::Shared(), myIcons, bar, hint);
}

void LoadIconsFrom(PictureLibrary& library, std::vector<PictureRef>& icons,
                   ProgressBar* bar, QLabel* hint)
{
    hint->setVisible(true);
    hint->setText(kLoadingVisuals);
    bar->SetMaximum(PictureLibrary::kIconCount);
    bar->setVisible(true);
    // Tested after hint and bar are set up, so a list filled earlier still shows both.
    if (!icons.empty())
        return;

    for (int n = 1; n <= PictureLibrary::kIconCount; ++n) {
        // The list was empty, so icon n lands at index n - 1.
        icons.push_back(library.Icon(n));
        const int value = ProgressAfterIcon(n);
        if (value >= 0) {
            bar->SetValue(value);
            // Paints at once, since this loop does not return to the event loop, where a normal
            // update would wait.
            bar->repaint();
        }
    }
}

}  // namespace QFAppGlobals
