/*
 * Maps window names to opener functions in process-wide tables behind one mutex, and announces
 * registrations to listeners. Callbacks are copied under the lock and run after its release,
 * because the mutex is not recursive and a callback may use the registry.
 */
#include "framework/desktop/WindowRegistry.h"

#include <QHash>
#include <QList>
#include <mutex>

namespace WindowRegistry {

namespace {

std::mutex theGuard;
QHash<QString, Opener> theOpeners;
QList<std::function<void(const QString&)>> theListeners;

}  // namespace

void RegisterOpener(const QString& windowName, Opener opener)
{
    QList<std::function<void(const QString&)>> listeners;
    {
        std::lock_guard lock(theGuard);
        theOpeners.insert(windowName, std::move(opener));
        listeners = theListeners;
    }
    // Outside the guard: a listener may ask the registry again.
    for (const auto& listener : listeners)
        listener(windowName);
}

void RemoveOpener(const QString& windowName)
{
    std::lock_guard lock(theGuard);
    theOpeners.remove(windowName);
}

bool HasOpener(const QString& windowName)
{
    std::lock_guard lock(theGuard);
    return theOpeners.contains(windowName);
}

bool Open(const QString& windowName, const QString& argument)
{
    Opener opener;
    {
        std::lock_guard lock(theGuard);
        auto it = theOpeners.constFind(windowName);
        if (it == theOpeners.constEnd())
            return false;
        // The copy stays valid even if the opener is replaced or removed while it runs.
        opener = *it;
    }
    opener(argument);
    return true;
}

void OnRegistered(std::function<void(const QString& windowName)> listener)
{
    std::lock_guard lock(theGuard);
    // Earlier registrations are not replayed; HasOpener tells whether a name is already there.
    theListeners.append(std::move(listener));
}

}  // namespace WindowRegistry
