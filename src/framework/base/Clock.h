// The program's one way to read the time: the current local date-time and a
// monotonic microsecond counter. Tests install a clock source of their own,
// so they can say "at 2026-03-04 05:06:07" instead of sleeping.
#pragma once

#include <QDateTime>

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual QDateTime Now() const = 0;
    // The same instant as Now, as milliseconds since 1970 UTC. Reading it
    // needs no time-zone work, which makes it the cheap way to stamp checks.
    virtual qint64 MSecsSinceEpoch() const { return Now().toMSecsSinceEpoch(); }
    // Microseconds since an arbitrary fixed start; never goes backwards.
    virtual double Microseconds() const = 0;
};

namespace Clock {

// The current local date-time, to the millisecond.
QDateTime Now();
// Now as milliseconds since 1970-01-01 00:00:00 UTC.
qint64 MSecsSinceEpoch();
// The monotonic microsecond count (CLOCK_MONOTONIC), whole microseconds.
double Microseconds();

// Installs source (not owned) in place of the system clock; nullptr
// restores the system clock.
void Install(const ClockSource* source);

}  // namespace Clock

// The framework's short form of the microsecond clock.
inline double Microseconds() { return Clock::Microseconds(); }
