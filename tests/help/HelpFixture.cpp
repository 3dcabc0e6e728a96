/*
 * Gives each test its own global state and takes it apart again in a fixed order. SetUp() installs
 * a new preference store, and a test may add an engine and open windows. TearDown() removes the
 * windows first, while the store and the engine they may use still exist, then the engine and last
 * the store.
 */
#include "HelpFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/FrameworkWindow.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"

HelpFixture::HelpFixture() = default;

HelpFixture::~HelpFixture() = default;

void HelpFixture::SetUp()
{
    preferences = std::make_shared<QFAppPreferences>();
    QFGlobals::SetPreferences(preferences);
}

void HelpFixture::TearDown()
{
    // Closing a window may delete it or another one in the list; a QPointer then turns null where
    // a raw pointer would dangle.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FrameworkWindow*>(widget))
            windows.append(widget);
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window)
            window->close();
    }
    // Deletes the windows that survived being closed. For one already gone data() is null, and
    // deleting null does nothing.
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // Carries out pending deleteLater() requests now, so that none of them runs during the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared before the engine is destroyed, so the global never points to a dead object. An
    // engine set by someone else is left in place.
    if (QFAppGlobals::theSeverWatcher == myEngine.get())
        QFAppGlobals::theSeverWatcher = nullptr;
    myEngine.reset();
    QFGlobals::SetPreferences(nullptr);
}

void HelpFixture::LetWindowsOpen()
{
    emit FrameworkApplication::Instance()->Opened();
}

bool HelpFixture::SpinUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QFGlobals::PreferencesRef HelpFixture::Restart()
{
    // Only the global store is exchanged; the fixture's own member still refers to the earlier
    // one.
    auto store = std::make_shared<QFAppPreferences>();
    QFGlobals::SetPreferences(store);
    return store;
}

QFServerManager* HelpFixture::MakeEngine()
{
    myEngine = std::make_unique<QFServerManager>();
    QFAppGlobals::theSeverWatcher = myEngine.get();
    return myEngine.get();
}
