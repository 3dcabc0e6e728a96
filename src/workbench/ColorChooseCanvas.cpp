/*
 * Draws a framed patch of the current colour and lets a press replace it. Mouse and paint events
 * are passed to MouseDown and Paint, which share myColor. A press runs the picker, stores its
 * result and asks for a repaint.
 */
#include "workbench/ColorChooseCanvas.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kPickerPrompt = QStringLiteral("Select a Color");

}  // namespace

const QString& ColorChooseCanvas::PickerPrompt()
{
    return kPickerPrompt;
}

ColorChooseCanvas::ColorChooseCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    Open();
}

void ColorChooseCanvas::Open()
{
    myColor = kInitialColor;
}

bool ColorChooseCanvas::MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    // Qt's own dialog, so that it behaves alike on every desktop.
    const QColor picked =
        QColorDialog::getColor(myColor, window(), kPickerPrompt, QColorDialog::DontUseNativeDialog);
    // A cancelled picker returns an invalid colour, and the old one stays.
    if (picked.isValid())
        myColor = picked.toRgb();
    update();
    return false;
}

void ColorChooseCanvas::Paint(QPainter& g, int width, int height)
{
    g.fillRect(0, 0, width, height, myColor);
    g.setPen(QPen(kFrameColor, 0));
    g.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel beyond its size, so a width of 20 is passed as 19 to keep the
    // right edge on the canvas.
    g.drawRect(0, 0, width - 1, height - 1);
}

void ColorChooseCanvas::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    MouseDown(p.x(), p.y());
}

void ColorChooseCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, width(), height());
}
