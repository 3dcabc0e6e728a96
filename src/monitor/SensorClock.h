// The current local date-time as the sensor definition reads it.
#pragma once

#include <QDateTime>

namespace SensorClock {
QDateTime Now();
}
