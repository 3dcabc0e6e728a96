#include "monitor/SensorNotifier.h"

#include <atomic>

#include "core/QFGrowl.h"

namespace {

std::atomic<SensorNotifier*> theInstalled{nullptr};

SensorNotifier& DesktopNotifier()
{
    static SensorNotifier notifier;
    return notifier;
}

}  // namespace

void SensorNotifier::ShowNotification(const QString& message)
{
    // The notifier keeps no state: a new one for every notice.
    QFGrowl().ShowNotification(message);
}

SensorNotifier& SensorNotifier::Current()
{
    SensorNotifier* installed = theInstalled.load();
    return installed ? *installed : DesktopNotifier();
}

void SensorNotifier::Install(SensorNotifier* notifier)
{
    theInstalled.store(notifier);
}
