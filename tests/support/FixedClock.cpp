/*
 * Registers itself with Clock on construction and clears that on destruction; a mutex guards the
 * date-time, while the microsecond count is atomic.
 */
#include "support/FixedClock.h"

FixedClock::FixedClock(const QDateTime& now, double microseconds) : myNow(now), myMicroseconds(microseconds)
{
    Clock::Install(this);
}

FixedClock::~FixedClock()
{
    Clock::Install(nullptr);
}

QDateTime FixedClock::Now() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return myNow;
}

void FixedClock::SetNow(const QDateTime& now)
{
    std::lock_guard<std::mutex> lock(myMutex);
    myNow = now;
}

void FixedClock::AdvanceSeconds(qint64 seconds)
{
    std::lock_guard<std::mutex> lock(myMutex);
    myNow = myNow.addSecs(seconds);
}

void FixedClock::AdvanceMicroseconds(double microseconds)
{
    double current = myMicroseconds.load();
    // A failed exchange reloads current, so the sum is retried and no concurrent advance is lost.
    while (!myMicroseconds.compare_exchange_weak(current, current + microseconds)) {
    }
}
