/*
 * Creates the lock on first use, so static initialization order cannot matter.
 */
#include "monitor/EngineLock.h"

QRecursiveMutex& EngineLock()
{
    static QRecursiveMutex lock;
    return lock;
}
