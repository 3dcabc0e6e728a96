#include "monitor/SensorNotifier.h"

#include <atomic>

#if __has_include("core/QFGrowl.h")
#include "core/QFGrowl.h"
#define NORVANE_HAVE_QFGROWL 1
#endif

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
#ifdef NORVANE_HAVE_QFGROWL
    QFGrowl().ShowNotification(message);
#else
    Q_UNUSED(message);
#endif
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
