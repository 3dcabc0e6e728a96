// Where a sensor's DOWN and UP notices go. By default each notice goes to the
// desktop notifier on a new notifier object; tests install a recorder.
#pragma once

#include <QString>

class SensorNotifier {
public:
    virtual ~SensorNotifier() = default;

    virtual void ShowNotification(const QString& message);

    // The notifier in use; the desktop one when none is installed.
    static SensorNotifier& Current();
    // Installs notifier (not owned) in place of the current one; nullptr
    // restores the desktop notifier.
    static void Install(SensorNotifier* notifier);
};
