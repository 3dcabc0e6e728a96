// Shared pieces of the polling engine's tests: a fixture with a temporary
// program folder, recorded message boxes and notices and one engine; the
// log store's rows read straight from its file; sensors made in one line;
// a bounded wait for a condition.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "MonitorFakes.h"
#include "framework/net/HTTPSocket.h"
#include "framework/net/TCPSocket.h"
#include "monitor/QFServerManager.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

// Polls condition every few milliseconds until it holds or milliseconds
// have passed; answers whether it held.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds);

// A new sensor of kind with the display name and the further properties.
QFServerDefintionRef MakeSensor(const QString& kind, const QString& name,
                                const QMap<int, QString>& properties = {});

// One property of a sensor, read under the engine's lock.
QString PropertyOf(const QFServerDefintionRef& sensor, int number);

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Every row of the engine's log file as sensor, title, detail,
    // severity, oldest first.
    QList<QStringList> LogRows() const;
    // The rows whose sensor is not the engine itself.
    QList<QStringList> SensorRows() const;
    QString LogFile() const;

    // Appends sensor through AddServer.
    void Add(const QFServerDefintionRef& sensor) { engine->AddServer(sensor); }

    // Starts the thread and waits until it has written "[started]".
    void Start();
    // Asks the thread to stop the way the application does and waits for
    // its end; answers whether it ended within milliseconds.
    bool StopLikeTheApplication(int milliseconds);
    // Runs hung and then a second sensor, stops the engine once probeRuns
    // says hung's probe waits, and checks that neither was written.
    void StopDuringProbe(const QFServerDefintionRef& hung, const std::function<bool()>& probeRuns);

    TempHome home;
    RecordingUserInterface ui;
    RecordingNotifier notifier;
    std::unique_ptr<QFServerManager> engine;
};

inline void PrintTo(const QList<QStringList>& rows, std::ostream* out)
{
    *out << '[';
    for (const QStringList& row : rows) {
        *out << "\n  ";
        PrintTo(row, out);
    }
    *out << " ]";
}
