#include "monitor/SensorAddress.h"

namespace SensorAddress {

namespace {

bool IsForbidden(QChar c)
{
    if (c.isSpace())
        return true;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:  // invisible direction marks and the like
        return true;
    default:
        break;
    }
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
           c == QLatin1Char('$');
}

}  // namespace

bool IsPlainAddress(const QString& address)
{
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : address) {
        if (IsForbidden(c))
            return false;
    }
    return true;
}

}  // namespace SensorAddress
