#include "help/CheckVersionWindow.h"

#include <QPointer>

namespace {

const QString kTitle = QStringLiteral("Find Update");

QPointer<CheckVersionWindow> theUpdateWindow;

}  // namespace

CheckVersionWindow* CheckVersionWindow::Instance()
{
    if (!Existing()) {
        theUpdateWindow = new CheckVersionWindow;
        theUpdateWindow->show();
    }
    return theUpdateWindow;
}

CheckVersionWindow* CheckVersionWindow::Existing()
{
    return theUpdateWindow && !theUpdateWindow->IsClosed() ? theUpdateWindow.data() : nullptr;
}

CheckVersionWindow::CheckVersionWindow()
{
    setObjectName(QStringLiteral("CheckVersionWindow"));
    SetTitle(kTitle);
    // Laid out at 428 x 309, it opens at its minimum size at once.
    InstallContentArea(kMinimumSize);
}
