#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/FixedClock.h"
#include "framework/base/Clock.h"
#include "framework/base/Date.h"

TEST(Clock, FixedClockStandsInForDatesAndMicroseconds)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    {
        FixedClock clock(when, 42e6);
        EXPECT_EQ(Date().SQLDateTime(), "2026-01-02 03:04:05");
        EXPECT_DOUBLE_EQ(Date().TotalSeconds(), double(when.toSecsSinceEpoch()));
        EXPECT_DOUBLE_EQ(Microseconds(), 42e6);
        clock.AdvanceSeconds(60);
        clock.AdvanceMicroseconds(23456);
        EXPECT_EQ(Date().SQLDateTime(), "2026-01-02 03:05:05");
        EXPECT_DOUBLE_EQ(Microseconds(), 42e6 + 23456);
    }
    // Gone with the fixed clock: the system clock again.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_LE(qAbs(Date().TotalSeconds() - double(now.toSecsSinceEpoch())), 2.0);
}

TEST(Clock, MicrosecondsNeverGoBackwards)
{
    double previous = Microseconds();
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 1000; ++i) {
        const double next = Microseconds();
        ASSERT_GE(next, previous);
        previous = next;
    }
}

TEST(Date, TotalSecondsCountsWholeSecondsAndReadsBack)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
    const Date date(when);
    EXPECT_DOUBLE_EQ(date.TotalSeconds(), double(when.toSecsSinceEpoch()));
    EXPECT_EQ(Date::FromTotalSeconds(date.TotalSeconds()).SQLDateTime(), "2026-03-04 05:06:07");
    EXPECT_EQ(Date(QDateTime(QDate(999, 12, 31), QTime(23, 59, 59))).SQLDateTime(), "0999-12-31 23:59:59");
}
