/*
 * Keeps one version record for the process behind a mutex; Current() hands out a copy, so a reader
 * never sees a half-written record while another thread calls Set().
 */
#include "framework/base/ApplicationVersion.h"

#include <mutex>

namespace {

std::mutex theMutex;
ApplicationVersion theVersion;

}  // namespace

QString ApplicationVersion::Label(int major, int minor, int bug, int nonRelease)
{
    // The numbers 1, 2, 3 and 4 give a text ending in R1.2.3 [4].
    return QStringLiteral("Norvane R%1.%2.%3 [%4]").arg(major).arg(minor).arg(bug).arg(nonRelease);
}

QString ApplicationVersion::Numbers() const
{
    return QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion);
}

ApplicationVersion ApplicationVersion::Current()
{
    std::lock_guard<std::mutex> lock(theMutex);
    return theVersion;
}

void ApplicationVersion::Set(const ApplicationVersion& version)
{
    std::lock_guard<std::mutex> lock(theMutex);
    theVersion = version;
}
