/*
 * Holds a moment converted to local time and turns it into whole seconds since 1970 UTC or SQL
 * text; fractions round down, so -0.5 becomes -1, not 0.
 */
#include "framework/Date.h"

#include <cmath>

#include "framework/Clock.h"

namespace {
const QString kSQLDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

Date::Date() : myWhen(Clock::Now().toLocalTime()) {}

Date::Date(const QDateTime& when) : myWhen(when.toLocalTime()) {}

Date Date::FromTotalSeconds(double seconds)
{
    return Date(QDateTime::fromSecsSinceEpoch(qint64(std::floor(seconds))));
}

double Date::TotalSeconds() const
{
    return std::floor(double(myWhen.toMSecsSinceEpoch()) / 1000.0);
}

QString Date::SQLDateTime() const
{
    return myWhen.toString(kSQLDateTimeFormat);
}
