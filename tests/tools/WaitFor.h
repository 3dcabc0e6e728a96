// Runs the event loop until a condition holds or a bound passes, for the
// tools tests that wait on a window's own work (a shell's output, a
// browser's query).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

template <class Cond>
bool WaitFor(Cond cond, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
