#include "monitor/QFServerManager.h"

#include <QMutexLocker>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "framework/base/Clock.h"
#include "framework/base/Date.h"
#include "framework/base/NumberText.h"
#include "framework/base/UserInterface.h"
#include "monitor/EngineLock.h"
#include "monitor/QFApacheServerStatusSensor.h"
#include "monitor/QFGenericWatcher.h"
#include "monitor/QFHTTPWatcher.h"
#include "monitor/TCPWatcherPart.h"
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

// Requests of the HTTP kinds.
const QString kBrowserHeader = QStringLiteral("X-Browser");
const QString kApacheBrowser = QStringLiteral("Ostrelle");
const QString kSimpleHTTPBrowser = QStringLiteral("Tarnwick");
const QString kGenericBrowser = QStringLiteral("Norvane X");
const QString kStatusPage = QStringLiteral("/server-status?auto");
const QString kOperationQuery = QStringLiteral("?op=");
const QString kPasswordQuery = QStringLiteral("&pass=");

// The Apache status page.
const QString kAccesses = QStringLiteral("Accesses");
struct StatusKey {
    QString key;
    qint32 property;
};
const StatusKey kStatusKeys[] = {
    {QStringLiteral("Total Accesses"), SensorProperty::TotalAccesses},
    {QStringLiteral("Total kBytes"), SensorProperty::TotalKBytes},
    {QStringLiteral("CPULoad"), SensorProperty::CPULoad},
    {QStringLiteral("Uptime"), SensorProperty::Uptime},
    {QStringLiteral("ReqPerSec"), SensorProperty::ReqPerSec},
    {QStringLiteral("BytesPerSec"), SensorProperty::BytesPerSec},
    {QStringLiteral("BytesPerReq"), SensorProperty::BytesPerReq},
    {QStringLiteral("BusyWorkers"), SensorProperty::BusyWorkers},
    {QStringLiteral("IdleWorkers"), SensorProperty::IdleWorkers},
};

// The TCP probe's result texts.
const QString kConnected = QStringLiteral("connected");
const QString kResultDown = QStringLiteral("down");

// The sample sensors.
const QString kSampleApacheURL = QStringLiteral("http://httpd.apache.org");
const QString kSampleApacheName = QStringLiteral("Apache HTTP Server");
const QString kSampleTCPAddress = QStringLiteral("192.168.1.1");
const QString kSampleTCPPort = QStringLiteral("80");
const QString kSampleTCPName = QStringLiteral("IP 192.168.1.1");
const QString kSampleHTTPURL = QStringLiteral("http://www.example.com/");
const QString kSampleHTTPName = QStringLiteral("Apple Web");

// A number as a 32-bit whole number, cut towards zero and held inside the
// type's range.
qint32 ToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    value = std::clamp(value, static_cast<double>(std::numeric_limits<qint32>::min()),
                       static_cast<double>(std::numeric_limits<qint32>::max()));
    return static_cast<qint32>(value);
}

// The check time, whole seconds of the date count.
QString CheckTimeText()
{
    return Str(std::floor(Date().TotalSeconds()));
}

// The feature name of a feature line: the text before its first ":",
// white space removed at both ends.
QString FeatureName(const QString& featureLine)
{
    return featureLine.section(QLatin1Char(':'), 0, 0).trimmed();
}

QString PercentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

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
    myOwner.SetPassDelay(static_cast<qint32>(milliseconds));
    return *this;
}

// ---- Construction ---------------------------------------------------------

QFServerManager::QFServerManager(QObject* parent)
    : FrameworkThread(parent), myDoQuit(*this), mySecondsPerUpdate(*this)
{
    myIsDirty.store(false);
    myNextRunTime.store(Clock::Microseconds());
    myDelayMilliseconds.store(5000);
    myPassDelayMilliseconds.store(5000);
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
    QMutexLocker locker(&EngineLock());
    if (std::find(myServers.begin(), myServers.end(), definition) != myServers.end())
        return;
    myServers.push_back(definition);
    SetDirty();
}

QFServerManager::ServerList& QFServerManager::GetServerList()
{
    return myServers;
}

void QFServerManager::CreateSampleSensors()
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
    myNextRunTime.store(0);
    myUpdateNowPending.store(true);
    Wake();
}

void QFServerManager::SetDelay(qint32 milliseconds)
{
    myDelayMilliseconds.store(milliseconds);
    SetPassDelay(milliseconds);
}

void QFServerManager::SetPassDelay(qint32 milliseconds)
{
    myPassDelayMilliseconds.store(milliseconds);
    // The pause in progress measures itself against the new delay.
    Wake();
}

bool QFServerManager::SleepBetweenPasses()
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    auto elapsed = [start] { return duration_cast<milliseconds>(steady_clock::now() - start).count(); };
    for (;;) {
        const qint64 remaining = qMax<qint64>(0, myPassDelayMilliseconds.load() - elapsed());
        if (!Sleep(static_cast<int>(remaining)))
            return false;
        if (myUpdateNowPending.exchange(false))
            return true;
        // Woken early for another reason (a new delay, a wake left over
        // from a pass): sleep what remains of the delay now in force.
        if (elapsed() >= myPassDelayMilliseconds.load())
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

// ---- Probes ---------------------------------------------------------------

bool QFServerManager::ProbeAborted() const
{
    return StopRequested();
}

void QFServerManager::EvalOneApacheStatus(const QFServerDefintionRef& definition)
{
    if (!definition)
        return;
    QString baseURL;
    {
        QMutexLocker locker(&EngineLock());
        baseURL = definition->GetProperty(SensorProperty::Address);
    }

    QFApacheServerStatusSensor socket;
    socket.SetMasterThread(this);
    socket.SetRequestHeader(kBrowserHeader, kApacheBrowser);
    socket.Get(baseURL + kStatusPage);
    const QString content = socket.GetContent();
    socket.Close();
    if (ProbeAborted())
        return;

    const bool up = content.contains(kAccesses, Qt::CaseInsensitive);
    const bool down = !up && socket.ErrorCode() == HTTPSocket::kErrorNoConnection;
    if (up)
        definition->SetDownSinceDate(std::nullopt);
    {
        QMutexLocker locker(&EngineLock());
        definition->SetProperty(SensorProperty::CheckTime, std::floor(Date().TotalSeconds()));
        if (up) {
            definition->SetProperty(SensorProperty::Status, SensorStatus::Up);
            const QStringList lines = content.split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                const QStringList parts = line.split(QLatin1Char(':'));
                if (parts.size() < 2)
                    continue;
                const QString key = parts[0].trimmed();
                for (const StatusKey& statusKey : kStatusKeys) {
                    if (SameText(key, statusKey.key)) {
                        definition->SetProperty(statusKey.property,
                                                QFServerDefintion::KeptReplyText(parts[1].trimmed()));
                        break;
                    }
                }
            }
        } else if (down) {
            definition->SetProperty(SensorProperty::Status, SensorStatus::Down);
        } else {
            definition->SetProperty(SensorProperty::Status, SensorStatus::NoStatus);
        }

        // The request rate between this check and the one before.
        if (definition->HasProperty(SensorProperty::TotalAccesses) &&
            definition->HasPreviousProperty(SensorProperty::TotalAccesses) &&
            definition->HasProperty(SensorProperty::CheckTime) &&
            definition->HasPreviousProperty(SensorProperty::CheckTime)) {
            const qint32 countDifference = ToInt32(Val(definition->GetProperty(SensorProperty::TotalAccesses)) -
                                                   Val(definition->GetPreviousProperty(SensorProperty::TotalAccesses)));
            const double timeDifference = Val(definition->GetProperty(SensorProperty::CheckTime)) -
                                          Val(definition->GetPreviousProperty(SensorProperty::CheckTime));
            // Two checks within one second, or a clock set back, give no rate.
            if (timeDifference > 0)
                definition->PushValue(Str(static_cast<double>(countDifference) / timeDifference));
        }
    }
    if (down)
        definition->SetDownSinceDate(Clock::Now());
}

void QFServerManager::EvalOneTCPWatcher(const QFServerDefintionRef& definition)
{
    if (!definition)
        return;
    QString address;
    qint32 port = 0;
    {
        QMutexLocker locker(&EngineLock());
        address = definition->GetProperty(SensorProperty::Address);
        port = ToInt32(Val(definition->GetProperty(SensorProperty::Port)));
    }

    TCPWatcherPart socket;
    socket.SetMasterThread(this);
    socket.SetAddress(address);
    socket.SetPort(port);
    socket.Connect();
    socket.Close();
    if (ProbeAborted())
        return;

    const QString latency = Str(socket.GetSecondsTillConnect());
    const bool failed = socket.HasFailed();
    if (!failed)
        definition->SetDownSinceDate(std::nullopt);
    {
        QMutexLocker locker(&EngineLock());
        definition->SetProperty(SensorProperty::Latency, latency);
        definition->PushValue(latency);
        definition->SetProperty(SensorProperty::CheckTime, CheckTimeText());
        if (failed) {
            definition->SetProperty(SensorProperty::Status, SensorStatus::Down);
            definition->SetProperty(SensorProperty::LastResult, kResultDown);
        } else {
            definition->SetProperty(SensorProperty::Status, SensorStatus::Up);
            definition->SetProperty(SensorProperty::LastResult, kConnected);
        }
    }
    if (failed)
        definition->SetDownSinceDate(Clock::Now());
}

void QFServerManager::EvalOneSimpleHTTPPing(const QFServerDefintionRef& definition)
{
    if (!definition)
        return;
    QString userID;
    QString password;
    QString url;
    {
        QMutexLocker locker(&EngineLock());
        userID = definition->GetProperty(SensorProperty::UserId);
        password = definition->GetProperty(SensorProperty::Password);
        url = definition->GetProperty(SensorProperty::URL);
    }

    QFHTTPWatcher socket;
    socket.SetMasterThread(this);
    socket.myUserID = userID;
    socket.myPassword = password;
    socket.SetRequestHeader(kBrowserHeader, kSimpleHTTPBrowser);
    socket.Get(url);
    socket.Close();
    if (ProbeAborted())
        return;

    const qint32 code = socket.mySavedHTTPStatus;
    const bool up = code >= 200 && code <= 299;
    const bool down = code <= 0;
    if (up)
        definition->SetDownSinceDate(std::nullopt);
    {
        QMutexLocker locker(&EngineLock());
        definition->SetProperty(SensorProperty::CheckTime, CheckTimeText());
        definition->SetProperty(SensorProperty::ReplyText, socket.GetHTTPResultCodeString());
        definition->SetProperty(SensorProperty::BytesReceived, Str(socket.myDownloadedSize));
        definition->SetProperty(SensorProperty::Status,
                                up ? SensorStatus::Up : down ? SensorStatus::Down : SensorStatus::NoStatus);
    }
    if (down)
        definition->SetDownSinceDate(Clock::Now());
}

void QFServerManager::EvalOneGenericWatcher(const QFServerDefintionRef& definition)
{
    if (!definition)
        return;
    QString userID;
    QString password;
    QString url;
    QString featureLine;
    {
        QMutexLocker locker(&EngineLock());
        userID = definition->GetProperty(SensorProperty::UserId);
        password = definition->GetProperty(SensorProperty::Password);
        url = definition->GetProperty(SensorProperty::URL);
        featureLine = definition->GetProperty(SensorProperty::Feature);
    }
    // The feature and the password are data: encoded, so neither can add
    // query fields or reach the request line raw.
    QString requestURL = url + kOperationQuery + PercentEncoded(FeatureName(featureLine));
    if (!password.isEmpty())
        requestURL += kPasswordQuery + PercentEncoded(password);

    QFGenericWatcher socket;
    socket.SetMasterThread(this);
    socket.myUserID = userID;
    socket.myPassword = password;
    socket.SetRequestHeader(kBrowserHeader, kGenericBrowser);
    socket.Get(requestURL);
    socket.Close();
    if (ProbeAborted())
        return;

    const qint32 code = socket.mySavedHTTPStatus;
    const bool up = code >= 200 && code <= 299;
    const bool down = code <= 0;
    const QString body = up ? socket.GetHTTPResultString() : QString();
    if (up)
        definition->SetDownSinceDate(std::nullopt);
    {
        QMutexLocker locker(&EngineLock());
        definition->SetProperty(SensorProperty::CheckTime, CheckTimeText());
        definition->SetProperty(SensorProperty::ReplyText, socket.GetHTTPResultCodeString());
        definition->SetProperty(SensorProperty::BytesReceived, Str(socket.myDownloadedSize));
        if (up) {
            definition->SetProperty(SensorProperty::Status, SensorStatus::Up);
            // The length is the whole body's; the value and its history keep
            // what a tile can show, however much the peer sent.
            definition->SetProperty(SensorProperty::LastResult, Str(body.length()));
            const QString kept = QFServerDefintion::KeptReplyText(body);
            definition->PushValue(kept);
            definition->SetProperty(SensorProperty::GenericValue, kept);
        } else {
            definition->SetProperty(SensorProperty::Status, down ? SensorStatus::Down : SensorStatus::NoStatus);
        }
    }
    if (down)
        definition->SetDownSinceDate(Clock::Now());
}
