/*
 * Offers key presses to the standard command handler, whose true result keeps the key from the
 * field.
 */
#include "board/StandardKeyFilter.h"

#include <QKeyEvent>

#include "core/desktop/QFStandardEvent.h"

bool StandardKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return QFStandardEvent::HandleStandardKeyEvent(watched, static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
