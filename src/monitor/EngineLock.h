// The polling engine's one lock over the sensor list and every sensor's
// properties, previous values, history and down-since date. Reentrant, so a
// holder may call sensor operations that take it again.
#pragma once

#include <QRecursiveMutex>

QRecursiveMutex& EngineLock();
