#include "board/BoardCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "board/MainWindow.h"
#include "framework/draw/Graphics.h"

BoardCanvas::BoardCanvas(MainWindow* board, QWidget* parent) : QWidget(parent), myBoard(board)
{
    // Every paint covers the whole canvas, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void BoardCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Graphics g(painter, width(), height());
    myBoard->Canvas1_Paint(g);
}

void BoardCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (myBoard->Canvas1_MouseDown(p.x(), p.y()))
        event->accept();
}

// The board tells a double click by the point alone, so a second press in
// quick succession is one more mouse-down.
void BoardCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void BoardCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint p = event->position().toPoint();
    myBoard->Canvas1_MouseDrag(p.x(), p.y(), event->modifiers());
}

void BoardCanvas::wheelEvent(QWheelEvent* event)
{
    myBoard->Canvas1_MouseWheel(event->angleDelta().y());
    event->accept();
}
