// Where a sensor's DOWN and UP notices go. By default each notice goes to the
// desktop notifier through its queue, which starts the notices in order on a
// thread of its own; tests install a recorder.
#pragma once

#include <QString>

class SensorNotifier {
public:
    virtual ~SensorNotifier() = default;

    // Queues message for the desktop notifier and returns at once.
    virtual void ShowNotification(const QString& message);

    // The notifier in use; the desktop one when none is installed.
    static SensorNotifier& Current();
    // Installs notifier (not owned) in place of the current one; nullptr
    // restores the desktop notifier.
    static void Install(SensorNotifier* notifier);

    // The desktop notifier's queue (NoticeQueue): waits up to milliseconds
    // until every notice handed to it has been started. The tests' hook.
    static bool WaitForDesktopNotices(int milliseconds);
    // At the program's end: starts what is queued for up to milliseconds
    // (NoticeQueue::kDrainMilliseconds), drops the rest and ends the
    // queue's thread; answers whether it ended.
    static bool EndDesktopNotices(int milliseconds);
};
