#include "monitor/QFServerManager.h"

#include <QMutexLocker>
#include <algorithm>
#include <chrono>
#include <limits>

#include "framework/base/UserInterface.h"
#include "monitor/EngineLock.h"
#include "records/QFModelDB_Log.h"

namespace {

// Log rows.
const QString kEngineSensor = QStringLiteral("Norvane");
const QString kStarted = QStringLiteral("[started]");
const QString kFinished = QStringLiteral("[finished]");
const QString kSeverityNormal = QStringLiteral("Normal");
const QString kSeverityHigh = QStringLiteral("high");
const QString kLogRefusedStart = QStringLiteral("Norvane could not write to its log (");
const QString kLogRefusedReason = QStringLiteral("): ");
const QString kLogRefusedEnd =
    QStringLiteral(". Further failures are not shown until a row is written again.");

// The sample sensors.
const QString kSampleApacheURL = QStringLiteral("http://httpd.apache.org");
const QString kSampleApacheName = QStringLiteral("Apache HTTP Server");
const QString kSampleTCPAddress = QStringLiteral("192.168.1.1");
const QString kSampleTCPPort = QStringLiteral("80");
const QString kSampleTCPName = QStringLiteral("IP 192.168.1.1");
const QString kSampleHTTPURL = QStringLiteral("http://www.example.com/");
const QString kSampleHTTPName = QStringLiteral("Apple Web");

}  // namespace

// ---- The two fields with a behaviour of their own -------------------------

QFServerManager::QuitFlag& QFServerManager::QuitFlag::operator=(bool quit)
{
    if (quit) {
        myQuit.store(true);
        myOwner.RequestStop();
    }
    return *this;
}

QFServerManager::QuitFlag::operator bool() const
{
    return myQuit.load() || myOwner.StopRequested();
}

QFServerManager::SecondsPerUpdate& QFServerManager::SecondsPerUpdate::operator=(qint32 seconds)
{
    mySeconds.store(seconds);
    const qint64 milliseconds = std::clamp<qint64>(static_cast<qint64>(seconds) * 1000, 0,
                                                   std::numeric_limits<qint32>::max());
    myOwner.SetDelay(static_cast<qint32>(milliseconds));
    return *this;
}

// ---- Construction ---------------------------------------------------------

QFServerManager::QFServerManager(QObject* parent)
    : FrameworkThread(parent), myDoQuit(*this), mySecondsPerUpdate(*this)
{
    myIsDirty.store(false);
    myDelayMilliseconds.store(5000);
    myLogDB = std::make_unique<QFModelDB_Log>(nullptr);
}

QFServerManager::~QFServerManager()
{
    // The body uses the list and the log store; end it before they go.
    StopAndWait(-1);
}

// ---- The list -------------------------------------------------------------

void QFServerManager::AddServer(const QFServerDefintionRef& definition)
{
    if (!definition)
        return;
    {
        QMutexLocker locker(&EngineLock());
        if (std::find(myServers.begin(), myServers.end(), definition) == myServers.end()) {
            myServers.push_back(definition);
            SetDirty();
        }
    }
    NoteSettingsChanged();
}

bool QFServerManager::RemoveServer(qsizetype position)
{
    {
        QMutexLocker locker(&EngineLock());
        if (position < 0 || position >= static_cast<qsizetype>(myServers.size()))
            return false;
        myServers.erase(myServers.begin() + position);
    }
    NoteSettingsChanged();
    return true;
}

void QFServerManager::SetSettingsObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> guard(myObserverMutex);
    mySettingsObserver = std::move(observer);
}

void QFServerManager::NoteSettingsChanged()
{
    // Called under its own mutex, so an observer that is being removed is
    // never called afterwards; it only wakes the repository's writer.
    std::lock_guard<std::mutex> guard(myObserverMutex);
    if (mySettingsObserver)
        mySettingsObserver();
}

QFServerManager::ServerList& QFServerManager::GetServerList()
{
    return myServers;
}

void QFServerManager::CreateSampleSensors()
{
    AppendSampleSensors();
    NoteSettingsChanged();
}

void QFServerManager::AppendSampleSensors()
{
    QMutexLocker locker(&EngineLock());

    QFServerDefintionRef apache = QFServerDefintion::Create();
    myServers.push_back(apache);
    apache->SetProperty(SensorProperty::Kind, SensorKind::Apache);
    apache->SetProperty(SensorProperty::Address, kSampleApacheURL);
    apache->SetProperty(SensorProperty::Name, kSampleApacheName);

    QFServerDefintionRef tcp = QFServerDefintion::Create();
    myServers.push_back(tcp);
    tcp->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    tcp->SetProperty(SensorProperty::Address, kSampleTCPAddress);
    tcp->SetProperty(SensorProperty::Port, kSampleTCPPort);
    tcp->SetProperty(SensorProperty::Name, kSampleTCPName);

    QFServerDefintionRef http = QFServerDefintion::Create();
    myServers.push_back(http);
    http->SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
    http->SetProperty(SensorProperty::URL, kSampleHTTPURL);
    http->SetProperty(SensorProperty::Name, kSampleHTTPName);
}

// ---- Timing ---------------------------------------------------------------

void QFServerManager::UpdateNow()
{
    myUpdateNowPending.store(true);
    Wake();
}

void QFServerManager::SetDelay(qint32 milliseconds)
{
    myDelayMilliseconds.store(milliseconds);
    // The pause in progress measures itself against the new delay.
    Wake();
}

bool QFServerManager::SleepBetweenPasses()
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    auto elapsed = [start] { return duration_cast<milliseconds>(steady_clock::now() - start).count(); };
    for (;;) {
        const qint64 remaining = qMax<qint64>(0, myDelayMilliseconds.load() - elapsed());
        if (!Sleep(static_cast<int>(remaining)))
            return false;
        if (myUpdateNowPending.exchange(false))
            return true;
        // Woken early for another reason (a new delay, a wake left over
        // from a pass): sleep what remains of the delay now in force.
        if (elapsed() >= myDelayMilliseconds.load())
            return true;
    }
}

// ---- Passes ---------------------------------------------------------------

void QFServerManager::ThreadBody()
{
    WriteLogRow(kEngineSensor, kStarted, QString(), kSeverityNormal);
    while (!myDoQuit) {
        DoRegularTask();
        SetDirty();
        NotePassCompleted();
        if (!SleepBetweenPasses())
            break;
    }
    WriteLogRow(kEngineSensor, kFinished, QString(), kSeverityNormal);
}

void QFServerManager::DoRegularTask()
{
    for (size_t position = 0;; ++position) {
        // The user's pause and a stop take effect between two sensors,
        // where the lock is not held.
        if (!PassPauseGate())
            return;
        QFServerDefintionRef definition;
        {
            QMutexLocker locker(&EngineLock());
            if (position >= myServers.size())
                return;
            if (myDoQuit)
                return;
            // Kept until its check is over, even if it leaves the list.
            definition = myServers[position];
        }
        // The threads are preemptive: nothing waits for a yield here.
        EvalOneServer(definition);
    }
}

void QFServerManager::EvalOneServer(const QFServerDefintionRef& definition)
{
    if (!definition)
        return;
    QString oldStatus;
    QString kind;
    {
        QMutexLocker locker(&EngineLock());
        definition->SaveCurrentToPrevious();
        oldStatus = definition->GetProperty(SensorProperty::Status);
        kind = definition->GetProperty(SensorProperty::Kind);
    }

    if (SameText(kind, SensorKind::Apache))
        EvalOneApacheStatus(definition);
    else if (SameText(kind, SensorKind::HTTPPing))
        EvalOneSimpleHTTPPing(definition);
    else if (SameText(kind, SensorKind::TCPWatcher))
        EvalOneTCPWatcher(definition);
    else if (SameText(kind, SensorKind::Generic))
        EvalOneGenericWatcher(definition);
    else
        return;

    QString newStatus;
    QString name;
    QString address;
    {
        QMutexLocker locker(&EngineLock());
        newStatus = definition->GetProperty(SensorProperty::Status);
        if (SameText(newStatus, oldStatus))
            return;
        name = definition->GetProperty(SensorProperty::Name);
        address = definition->GetProperty(SensorProperty::Address);
    }
    // The log store leaves out any credentials in the address.
    WriteLogRow(name, newStatus, address,
                SameText(newStatus, SensorStatus::Down) ? kSeverityHigh : kSeverityNormal);
}

void QFServerManager::NotePassCompleted()
{
    {
        std::lock_guard<std::mutex> guard(myPassMutex);
        ++myPassesCompleted;
    }
    myPassCondition.notify_all();
}

qint64 QFServerManager::PassesCompleted() const
{
    std::lock_guard<std::mutex> guard(myPassMutex);
    return myPassesCompleted;
}

bool QFServerManager::WaitForPasses(qint64 count, int milliseconds) const
{
    std::unique_lock<std::mutex> lock(myPassMutex);
    return myPassCondition.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [&] { return myPassesCompleted >= count; });
}

// ---- Log rows -------------------------------------------------------------

void QFServerManager::LogMessage(const QString& text)
{
    WriteLogRow(kEngineSensor, text, QString(), kSeverityNormal);
}

void QFServerManager::WriteLogRow(const QString& sensor, const QString& title, const QString& detail,
                                  const QString& severity)
{
    // The store serialises its own rows; the engine's lock is not held
    // across the disk write, so the board's paint never waits for it.
    if (!myLogDB || !myLogDB->IsConnected())
        return;
    const std::optional<QString> refusal = myLogDB->TryAddLogMessage(sensor, title, detail, severity);
    if (!refusal) {
        myLogRefusalShown.store(false);
        return;
    }
    // A store that refuses one row (a full disk, a table gone) refuses the
    // next as well: one box says so, not one box per status change.
    if (myLogRefusalShown.exchange(true))
        return;
    Ui::MsgBox(kLogRefusedStart + myLogDB->DatabaseFile() + kLogRefusedReason + *refusal + kLogRefusedEnd);
}
