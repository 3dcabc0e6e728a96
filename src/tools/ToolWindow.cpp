/*
 * Gives the tools' windows a shared life cycle: they restore a stored place, save it again on
 * moves and resizes, route keys and delete themselves on closing. A subclass calls MakeContent
 * from its constructor, fills the returned widget and may name default buttons. The postfixes
 * given to the constructor decide which parts of the place are kept.
 */
#include "tools/ToolWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

#include "core/desktop/QFStandardEvent.h"
#include "core/desktop/QFToolsWindows.h"

ToolWindow::ToolWindow(const QString& title, const QString& positionPostfix, const QString& sizePostfix)
    : FrameworkWindow(Style::Document), myPositionPostfix(positionPostfix), mySizePostfix(sizePostfix)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetTitle(title);
}

QWidget* ToolWindow::MakeContent(const QSize& size, const QSize& minimum)
{
    QWidget* content = InstallContentArea(minimum);
    // The size given is for the content alone, so the menu bar's height is added: 333 with a bar
    // of 22 makes a window 355 high.
    const int menuHeight = WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0;
    resize(size.width(), size.height() + menuHeight);
    return content;
}

void ToolWindow::Open()
{
    RestorePlace();
}

void ToolWindow::RestorePlace()
{
    if (!myPositionPostfix.isEmpty())
        QFTools::SetWindowPositionBasedOnPostfix(this, myPositionPostfix);
    if (!mySizePostfix.isEmpty())
        QFTools::SetWindowSizeBasedOnPostfix(this, mySizePostfix);
}

void ToolWindow::moveEvent(QMoveEvent* event)
{
    FrameworkWindow::moveEvent(event);
    // Moves before the window opened are its own placement, not the user's.
    if (HasOpened() && !myPositionPostfix.isEmpty())
        QFTools::SaveWindowPositionBasedOnPostfix(this, myPositionPostfix);
}

void ToolWindow::resizeEvent(QResizeEvent* event)
{
    FrameworkWindow::resizeEvent(event);
    if (HasOpened() && !mySizePostfix.isEmpty())
        QFTools::SaveWindowSizeBasedOnPostfix(this, mySizePostfix);
}

void ToolWindow::SetDefaultButtons(QAbstractButton* defaultButton, QAbstractButton* cancelButton)
{
    myDefaultButton = defaultButton;
    myCancelButton = cancelButton;
}

void ToolWindow::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The named buttons come before the standard keys and work even when those are turned off. A
    // disabled button ignores click, but the key still counts as handled.
    if (isReturn && myDefaultButton) {
        myDefaultButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && myCancelButton) {
        myCancelButton->click();
        return;
    }
    if (myAnswersKeys && QFStandardEvent::HandleStandardKeyEvent(this, event))
        return;
    FrameworkWindow::keyPressEvent(event);
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    FrameworkWindow::closeEvent(event);
    // A refused close leaves the window in use; after an accepted one the flag marks it until
    // deletion follows.
    if (event->isAccepted())
        myIsClosed = true;
}
