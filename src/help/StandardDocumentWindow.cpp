/*
 * Offers each key press to the standard commands before the framework window sees it, and records
 * the window as closed once the base class has accepted the close event.
 */
#include "help/StandardDocumentWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "core/desktop/QFStandardEvent.h"

StandardDocumentWindow::StandardDocumentWindow() : FrameworkWindow(Style::Document)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

bool StandardDocumentWindow::KeyDown(const QKeyEvent* event)
{
    return QFStandardEvent::HandleStandardKeyEvent(this, event);
}

void StandardDocumentWindow::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown(event))
        return;
    FrameworkWindow::keyPressEvent(event);
}

void StandardDocumentWindow::closeEvent(QCloseEvent* event)
{
    FrameworkWindow::closeEvent(event);
    // A refused close leaves the window open, so the flag must stay false.
    if (event->isAccepted())
        myIsClosed = true;
}
