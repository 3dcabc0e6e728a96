#include "framework/base/Date.h"

#include <cmath>

#include "framework/base/Clock.h"

namespace {
const QString kSQLDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

Date::Date() : myMSecs(Clock::MSecsSinceEpoch()) {}

Date::Date(const QDateTime& when) : myMSecs(when.toMSecsSinceEpoch()) {}

Date Date::FromTotalSeconds(double seconds)
{
    return Date(qint64(std::floor(seconds)) * 1000);
}

double Date::TotalSeconds() const
{
    return std::floor(double(myMSecs) / 1000.0);
}

QString Date::SQLDateTime() const
{
    return ToDateTime().toString(kSQLDateTimeFormat);
}

QDateTime Date::ToDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(myMSecs).toLocalTime();
}
