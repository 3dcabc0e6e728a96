/*
 * Forwards a widget's events to callbacks its owner sets; an unset one is skipped. A primary press
 * asks MouseDown, and its answer, kept in myTracking, decides whether the moves and the release of
 * that press are passed on. Drops go to DropObject only if they carry data of the DropFlavour
 * format.
 */
#include "workbench/EventCanvas.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

EventCanvas::EventCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void EventCanvas::paintEvent(QPaintEvent* event)
{
    if (!Paint)
        return;
    QPainter painter(this);
    Paint(painter, event->rect());
}

void EventCanvas::mousePressEvent(QMouseEvent* event)
{
    // The secondary button opens the context menu (contextMenuEvent); only
    // the primary one starts a gesture.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    myTracking = MouseDown && MouseDown(p.x(), p.y());
    event->accept();
}

void EventCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!myTracking || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    if (MouseDrag)
        MouseDrag(p.x(), p.y());
}

void EventCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!myTracking || event->button() != Qt::LeftButton)
        return;
    // Cleared before the callback, so that MouseUp already finds the gesture over, even if it
    // opens a menu or dialog.
    myTracking = false;
    const QPoint p = event->position().toPoint();
    if (MouseUp)
        MouseUp(p.x(), p.y());
}

void EventCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignoring the event lets Qt offer it to the parent widget; this canvas opens no menu in the
    // middle of a gesture.
    if (!ContextualMenu || myTracking) {
        event->ignore();
        return;
    }
    ContextualMenu(event->pos().x(), event->pos().y(), event->globalPos());
    event->accept();
}

void EventCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only where the drag was accepted, so the same test stands in
    // dragMoveEvent and dropEvent.
    if (!DropFlavour.isEmpty() && event->mimeData()->hasFormat(DropFlavour))
        event->acceptProposedAction();
}

void EventCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DropFlavour.isEmpty() && event->mimeData()->hasFormat(DropFlavour))
        event->acceptProposedAction();
}

void EventCanvas::dropEvent(QDropEvent* event)
{
    if (DropFlavour.isEmpty() || !event->mimeData()->hasFormat(DropFlavour))
        return;
    event->acceptProposedAction();
    const QPoint p = event->position().toPoint();
    if (DropObject)
        DropObject(event->mimeData(), p.x(), p.y(), event->modifiers());
}
