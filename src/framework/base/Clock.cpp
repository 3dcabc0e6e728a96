/*
 * Each reading loads the installed source once and uses the system clock when there is none. The
 * pointer is not owned, so a source must stay alive until it is replaced and no reader still uses
 * it.
 */
#include "framework/base/Clock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<const ClockSource*> theInstalled{nullptr};

double SystemMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The integer division drops part microseconds: 1 s and 2999 ns give 1000002.
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec / 1000);
}

}  // namespace

QDateTime Clock::Now()
{
    if (const ClockSource* source = theInstalled.load(std::memory_order_acquire))
        return source->Now();
    return QDateTime::currentDateTime();
}

qint64 Clock::MSecsSinceEpoch()
{
    if (const ClockSource* source = theInstalled.load(std::memory_order_acquire))
        return source->MSecsSinceEpoch();
    return QDateTime::currentMSecsSinceEpoch();
}

double Clock::Microseconds()
{
    if (const ClockSource* source = theInstalled.load(std::memory_order_acquire))
        return source->Microseconds();
    return SystemMicroseconds();
}

void Clock::Install(const ClockSource* source)
{
    theInstalled.store(source, std::memory_order_release);
}
