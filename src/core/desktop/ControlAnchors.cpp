/*
 * Add records each control's design geometry, and Apply works from that record rather than from
 * the current position, so repeated resizing does not add up errors.
 */
#include "core/desktop/ControlAnchors.h"

void ControlAnchors::Add(QWidget* control, const QRect& geometry, int locks)
{
    control->setGeometry(geometry);
    myEntries.append({control, geometry, locks});
}

void ControlAnchors::Apply(QSize size) const
{
    const int dw = size.width() - myDesignSize.width();
    const int dh = size.height() - myDesignSize.height();
    for (const Entry& e : myEntries) {
        // The pointer turns null when the control is destroyed.
        if (!e.control)
            continue;
        QRect r = e.geometry;
        // With dw 50, both locks widen by 50; Right alone shifts by 50.
        if ((e.locks & Right) && (e.locks & Left))
            r.setWidth(qMax(0, r.width() + dw));
        else if (e.locks & Right)
            r.moveLeft(r.left() + dw);
        if ((e.locks & Bottom) && (e.locks & Top))
            r.setHeight(qMax(0, r.height() + dh));
        else if (e.locks & Bottom)
            r.moveTop(r.top() + dh);
        e.control->setGeometry(r);
    }
}
