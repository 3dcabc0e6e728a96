// The polling engine: the one background thread that walks the live sensor
// list pass after pass, probes each sensor by its kind, logs status changes
// to its own log store and raises the dirty flag the status board redraws on.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/base/FrameworkThread.h"
#include "monitor/QFServerDefintion.h"
#include "records/QFModelDB_Log.h"

struct ProbeResult;

class QFServerManager : public FrameworkThread {
    Q_OBJECT
public:
    using ServerList = std::vector<QFServerDefintionRef>;

    // The stop request as the application writes it (`myDoQuit = true`):
    // setting it asks the thread to stop for good, which also wakes its
    // sleep and aborts a probe in progress. Reads answer whether a stop was
    // requested by either way.
    class QuitFlag {
    public:
        explicit QuitFlag(FrameworkThread& owner) : myOwner(owner) {}
        QuitFlag(const QuitFlag&) = delete;
        QuitFlag& operator=(const QuitFlag&) = delete;
        // true requests the stop; false does nothing (a stop is for good).
        QuitFlag& operator=(bool quit);
        operator bool() const;

    private:
        FrameworkThread& myOwner;
        std::atomic<bool> myQuit{false};
    };

    // The update interval in seconds as the preferences window writes it
    // (`mySecondsPerUpdate = 30`): a new value becomes the pause between
    // passes at once, the current pause included.
    class SecondsPerUpdate {
    public:
        explicit SecondsPerUpdate(QFServerManager& owner) : myOwner(owner) {}
        SecondsPerUpdate(const SecondsPerUpdate&) = delete;
        SecondsPerUpdate& operator=(const SecondsPerUpdate&) = delete;
        SecondsPerUpdate& operator=(qint32 seconds);
        operator qint32() const { return mySeconds.load(); }

    private:
        QFServerManager& myOwner;
        std::atomic<qint32> mySeconds{5};
    };

    // Opens the engine's log store (creating the file on first use). The
    // thread does not run until Run.
    explicit QFServerManager(QObject* parent = nullptr);
    ~QFServerManager() override;

    // Appends definition unless that very object is listed already; sets
    // the dirty flag when it appended. Either way the settings observer is
    // told: an editor's Save hands over a listed sensor it has just changed.
    void AddServer(const QFServerDefintionRef& definition);
    // Removes the sensor at position (the status board's remove); false
    // when there is none. The settings observer is told.
    bool RemoveServer(qsizetype position);

    // Called, without the engine's lock, after every change to the list or
    // to a listed sensor's settings that goes through AddServer,
    // RemoveServer, CreateSampleSensors or NoteSettingsChanged: the
    // repository keeps its copy of the list by it. Every window that adds,
    // removes or changes sensors goes through one of those.
    void SetSettingsObserver(std::function<void()> observer);
    // For a caller that changed a listed sensor's settings in place and
    // hands it to nobody.
    void NoteSettingsChanged();

    // One pass over the list: each sensor of a polled kind is probed in
    // turn, each status change logged. Runs on the polling thread; public
    // for the tests and benchmarks, which may run passes themselves on an
    // engine that is not running.
    void DoRegularTask();

    // The probes, one sensor each (QFServerManagerProbes.cpp). They block
    // until the probe has ended (HTTP kinds within
    // HTTPSocket::kRequestDeadlineSeconds, TCP within
    // TCPSocket::kConnectDeadlineSeconds) and write the results; a probe
    // ended by a stop request writes nothing. A null definition does
    // nothing. Never raise.
    void EvalOneApacheStatus(const QFServerDefintionRef& definition);
    void EvalOneSimpleHTTPPing(const QFServerDefintionRef& definition);
    void EvalOneTCPWatcher(const QFServerDefintionRef& definition);
    void EvalOneGenericWatcher(const QFServerDefintionRef& definition);

    // The live list itself, in the order sensors were added. Hold
    // EngineLock() for as long as you use it.
    ServerList& GetServerList();

    bool IsDirty() const { return myIsDirty.load(); }
    void SetClean() { myIsDirty.store(false); }
    void SetDirty() { myIsDirty.store(true); }

    // Ends the pause between passes, so the next pass starts at once (at
    // once after this one when a pass is running).
    void UpdateNow();

    // The pause between passes from the next pause on (the current one
    // is shortened or lengthened to match). The last of SetDelay and
    // mySecondsPerUpdate written decides.
    void SetDelay(qint32 milliseconds);
    // The pause now in force, in milliseconds.
    qint32 DelayMilliseconds() const { return myDelayMilliseconds.load(); }

    // A row "Norvane", text, "", "Normal" in the log store.
    void LogMessage(const QString& text);

    // Appends the three sample sensors straight to the list, without the
    // dirty flag (the settings observer is told). They point at a private
    // address and public servers.
    void CreateSampleSensors();

    // Passes completed by the thread body since Run; WaitForPasses waits up
    // to milliseconds until at least count have completed.
    qint64 PassesCompleted() const;
    bool WaitForPasses(qint64 count, int milliseconds) const;

    QuitFlag myDoQuit;
    SecondsPerUpdate mySecondsPerUpdate;
    std::unique_ptr<QFModelDB_Log> myLogDB;

protected:
    void ThreadBody() override;

private:
    // The steps of a pass and of the thread body.
    void EvalOneServer(const QFServerDefintionRef& definition);
    void AppendSampleSensors();
    bool SleepBetweenPasses();
    void NotePassCompleted();
    void WriteLogRow(const QString& sensor, const QString& title, const QString& detail,
                     const QString& severity);
    // Whether a probe that just returned was ended by a stop request.
    bool ProbeAborted() const;

    // The parts of a probe that differ by kind: the status its result
    // earns (SensorStatus), and the writing of the kind's values under the
    // engine's lock, answering the value for the history if it keeps one.
    using StatusRule = QString (*)(const ProbeResult& result);
    using ValueWriter = std::optional<QString> (*)(QFServerDefintion& sensor, const ProbeResult& result,
                                                   const QString& status);
    // The step every probe ends with: unless a stop request ended it, the
    // check time, the status, the kind's values and the history, and the
    // down-since date with its notice.
    void ApplyProbeResult(QFServerDefintion& sensor, const ProbeResult& result, StatusRule statusOf,
                          ValueWriter writeValues);

    ServerList myServers;
    std::atomic<bool> myIsDirty{false};
    // The pause between passes.
    std::atomic<qint32> myDelayMilliseconds{5000};
    std::atomic<bool> myUpdateNowPending{false};
    // A refused log row was reported and no row has been written since.
    std::atomic<bool> myLogRefusalShown{false};

    std::mutex myObserverMutex;
    std::function<void()> mySettingsObserver;

    mutable std::mutex myPassMutex;
    mutable std::condition_variable myPassCondition;
    qint64 myPassesCompleted = 0;
};
