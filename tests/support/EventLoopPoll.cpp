#include "support/EventLoopPoll.h"

#include <QTimer>

void PollOnEventLoop(QObject* context, int intervalMs, int attempts, std::function<bool()> step)
{
    // The timer owns the step; nothing refers back to it, so it goes
    // with the timer however the polling ends.
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, intervalMs, attempts, step = std::move(step), runs = 0]() mutable {
                         if (step() || (attempts > 0 && ++runs >= attempts)) {
                             timer->stop();
                             timer->deleteLater();
                             return;
                         }
                         timer->setInterval(intervalMs);
                     });
    timer->start(0);
}
