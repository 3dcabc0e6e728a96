#include "help/CheckVersionWindow.h"

#include "help/SingleWindow.h"

namespace {

const QString kTitle = QStringLiteral("Find Update");

SingleWindow<CheckVersionWindow> theUpdateWindow;

}  // namespace

CheckVersionWindow* CheckVersionWindow::Instance()
{
    return theUpdateWindow.Get([] { return new CheckVersionWindow; });
}

CheckVersionWindow* CheckVersionWindow::Existing()
{
    return theUpdateWindow.Existing();
}

CheckVersionWindow::CheckVersionWindow()
{
    setObjectName(QStringLiteral("CheckVersionWindow"));
    SetTitle(kTitle);
    // Laid out at 428 x 309, it opens at its minimum size at once.
    InstallContentArea(kMinimumSize);
}
