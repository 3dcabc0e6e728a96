/*
 * Gives the current date and time in the system's local time zone.
 */
#include "monitor/SensorClock.h"

namespace SensorClock {

QDateTime Now()
{
    return QDateTime::currentDateTime();
}

}  // namespace SensorClock
