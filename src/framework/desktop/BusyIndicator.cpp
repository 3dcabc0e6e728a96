/*
 * Draws twelve strokes around the widget's centre, fading behind an opaque one that a timer moves
 * on every 80 ms. The timer is started by showEvent and stopped by hideEvent, so a hidden
 * indicator asks for no repaints.
 */
#include "framework/desktop/BusyIndicator.h"

#include <QPainter>

namespace {
const int kSteps = 12;
const int kStepMilliseconds = 80;
}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    myTimer.setInterval(kStepMilliseconds);
    connect(&myTimer, &QTimer::timeout, this, [this] {
        myStep = (myStep + 1) % kSteps;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSteps; ++i) {
        // Steps since stroke i was the opaque one; adding kSteps keeps the remainder from going
        // negative. With myStep 2, stroke 2 has age 0 and stroke 3 has age 11, an alpha of 1/12.
        const int age = (myStep - i + kSteps) % kSteps;
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(1.0 - age / static_cast<qreal>(kSteps));
        p.setPen(QPen(c, qMax<qreal>(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, side * 0.22), QPointF(0, side * 0.45));
        p.rotate(360.0 / kSteps);
    }
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    myTimer.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    myTimer.stop();
    QWidget::hideEvent(event);
}
