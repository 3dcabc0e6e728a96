#include "monitor/SensorNotifier.h"

#include <atomic>

#include "core/NoticeQueue.h"

namespace {

std::atomic<SensorNotifier*> theInstalled{nullptr};

SensorNotifier& DesktopNotifier()
{
    static SensorNotifier notifier;
    return notifier;
}

NoticeQueue& DesktopQueue()
{
    static NoticeQueue queue;
    return queue;
}

}  // namespace

void SensorNotifier::ShowNotification(const QString& message)
{
    // Each transition's notice is its own start of the tool, with its own
    // command line; the queue only takes the start off the caller's thread.
    DesktopQueue().Post(message);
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

bool SensorNotifier::WaitForDesktopNotices(int milliseconds)
{
    return DesktopQueue().WaitUntilIdle(milliseconds);
}

bool SensorNotifier::EndDesktopNotices(int milliseconds)
{
    return DesktopQueue().Drain(milliseconds);
}
