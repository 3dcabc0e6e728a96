// The common ground of the board tests: temporary program folders, the
// recording user interface, a silent notifier and a polling engine (not
// running unless a test starts it) in QFAppGlobals::theSeverWatcher.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <gtest/gtest.h>
#include <memory>

#include "framework/base/WorkerTask.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

class SilentNotifier : public SensorNotifier {
public:
    void ShowNotification(const QString&) override {}
};

// Polls cond while the event loop runs, up to milliseconds.
template <class Cond>
bool WaitUntil(Cond cond, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SensorNotifier::Install(&myNotifier);
        myEngine = std::make_unique<QFServerManager>();
        QFAppGlobals::theSeverWatcher = myEngine.get();
        myUi.Clear();
    }

    void TearDown() override
    {
        // Windows may have been closed with deleteLater; let them go, and
        // let aborted requests end, before the engine does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WaitUntil([] { return WorkerTask::RunningWorkers() == 0; }, 15000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFAppGlobals::theSeverWatcher = nullptr;
        myEngine.reset();
        SensorNotifier::Install(nullptr);
    }

    QFServerManager& Engine() { return *myEngine; }

    int SensorCount()
    {
        QMutexLocker locker(&EngineLock());
        return static_cast<int>(myEngine->GetServerList().size());
    }

    QFServerDefintionRef SensorAt(int index)
    {
        QMutexLocker locker(&EngineLock());
        return myEngine->GetServerList().at(index);
    }

    QFServerDefintionRef AddSensor(const QString& name, const QString& kind = SensorKind::TCPWatcher)
    {
        QFServerDefintionRef d = QFServerDefintion::Create();
        d->SetProperty(SensorProperty::Name, name);
        d->SetProperty(SensorProperty::Kind, kind);
        myEngine->AddServer(d);
        return d;
    }

    TempHome myHome;
    RecordingUserInterface myUi;
    SilentNotifier myNotifier;
    std::unique_ptr<QFServerManager> myEngine;
};
