// A clock source for tests: the date-time and microsecond count it is told,
// installed in place of the system clock while it lives.
#pragma once

#include <QDateTime>
#include <atomic>
#include <mutex>

#include "framework/base/Clock.h"

class FixedClock : public ClockSource {
public:
    explicit FixedClock(const QDateTime& now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)),
                        double microseconds = 1e6);
    ~FixedClock() override;

    QDateTime Now() const override;
    double Microseconds() const override { return myMicroseconds.load(); }

    void SetNow(const QDateTime& now);
    // Moves the date-time on by seconds.
    void AdvanceSeconds(qint64 seconds);
    void SetMicroseconds(double microseconds) { myMicroseconds.store(microseconds); }
    void AdvanceMicroseconds(double microseconds);

private:
    mutable std::mutex myMutex;
    QDateTime myNow;
    std::atomic<double> myMicroseconds;
};
