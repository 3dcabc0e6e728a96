// The polling engine's four probes. Each runs its kind's request and hands
// back one result; one shared step writes it to the sensor: check time,
// status, the kind's values, history and the down-since date with its
// notice. The status-change row belongs to the pass (EvalOneServer).
#include "monitor/QFServerManager.h"

#include <QMutexLocker>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/base/Clock.h"
#include "framework/base/Date.h"
#include "framework/base/NumberText.h"
#include "monitor/EngineLock.h"
#include "monitor/QFApacheServerStatusSensor.h"
#include "monitor/QFGenericWatcher.h"
#include "monitor/QFHTTPWatcher.h"
#include "monitor/TCPWatcherPart.h"

namespace {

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

// ---- Apache server status ---------------------------------------------------

ProbeResult ProbeApacheStatus(const QFServerDefintion& sensor, FrameworkThread* master)
{
    QString baseURL;
    {
        QMutexLocker locker(&EngineLock());
        baseURL = sensor.GetProperty(SensorProperty::Address);
    }
    QFApacheServerStatusSensor socket;
    socket.SetMasterThread(master);
    socket.SetRequestHeader(kBrowserHeader, kApacheBrowser);
    socket.Get(baseURL + kStatusPage);
    socket.Close();
    return socket.Result();
}

// Up when the page reads like a status page; down when no connection could
// be made; anything else (an error page, a cut reply) gives no status.
QString ApacheStatus(const ProbeResult& result)
{
    if (result.body.contains(kAccesses, Qt::CaseInsensitive))
        return SensorStatus::Up;
    if (result.error == HTTPSocket::kErrorNoConnection)
        return SensorStatus::Down;
    return SensorStatus::NoStatus;
}

// The figures of an "up" page, then the request rate between this check
// and the one before, which is what the history keeps.
std::optional<QString> WriteApacheValues(QFServerDefintion& sensor, const ProbeResult& result, const QString& status)
{
    if (status == SensorStatus::Up) {
        const QStringList lines = result.body.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QStringList parts = line.split(QLatin1Char(':'));
            if (parts.size() < 2)
                continue;
            const QString key = parts[0].trimmed();
            for (const StatusKey& statusKey : kStatusKeys) {
                if (SameText(key, statusKey.key)) {
                    sensor.SetProperty(statusKey.property, QFServerDefintion::KeptReplyText(parts[1].trimmed()));
                    break;
                }
            }
        }
    }
    if (!sensor.HasProperty(SensorProperty::TotalAccesses) ||
        !sensor.HasPreviousProperty(SensorProperty::TotalAccesses) ||
        !sensor.HasProperty(SensorProperty::CheckTime) || !sensor.HasPreviousProperty(SensorProperty::CheckTime))
        return std::nullopt;
    const qint32 countDifference = ToInt32(Val(sensor.GetProperty(SensorProperty::TotalAccesses)) -
                                           Val(sensor.GetPreviousProperty(SensorProperty::TotalAccesses)));
    const double timeDifference =
        Val(sensor.GetProperty(SensorProperty::CheckTime)) - Val(sensor.GetPreviousProperty(SensorProperty::CheckTime));
    // Two checks within one second, or a clock set back, give no rate.
    if (timeDifference <= 0)
        return std::nullopt;
    return Str(static_cast<double>(countDifference) / timeDifference);
}

// ---- TCP latency ------------------------------------------------------------

ProbeResult ProbeTCPWatcher(const QFServerDefintion& sensor, FrameworkThread* master)
{
    QString address;
    qint32 port = 0;
    {
        QMutexLocker locker(&EngineLock());
        address = sensor.GetProperty(SensorProperty::Address);
        port = ToInt32(Val(sensor.GetProperty(SensorProperty::Port)));
    }
    TCPWatcherPart socket;
    socket.SetMasterThread(master);
    socket.SetAddress(address);
    socket.SetPort(port);
    socket.Connect();
    socket.Close();
    return socket.Result();
}

QString TCPStatus(const ProbeResult& result)
{
    return result.connected ? SensorStatus::Up : SensorStatus::Down;
}

// The latency, "-1" for a connection that never stood, is also the history's.
std::optional<QString> WriteTCPValues(QFServerDefintion& sensor, const ProbeResult& result, const QString&)
{
    const QString latency = Str(result.connectMilliseconds);
    sensor.SetProperty(SensorProperty::Latency, latency);
    sensor.SetProperty(SensorProperty::LastResult, result.connected ? kConnected : kResultDown);
    return latency;
}

// ---- Simple HTTP and generic sensors ----------------------------------------

// One GET of url by socket with the sensor's credentials.
ProbeResult ProbeHTTP(QFHTTPWatcher& socket, FrameworkThread* master, const QString& browser, const QString& url,
                      const QString& userID, const QString& password)
{
    socket.SetMasterThread(master);
    socket.myUserID = userID;
    socket.myPassword = password;
    socket.SetRequestHeader(kBrowserHeader, browser);
    socket.Get(url);
    socket.Close();
    return socket.Result();
}

ProbeResult ProbeSimpleHTTPPing(const QFServerDefintion& sensor, FrameworkThread* master)
{
    QString userID;
    QString password;
    QString url;
    {
        QMutexLocker locker(&EngineLock());
        userID = sensor.GetProperty(SensorProperty::UserId);
        password = sensor.GetProperty(SensorProperty::Password);
        url = sensor.GetProperty(SensorProperty::URL);
    }
    QFHTTPWatcher socket;
    return ProbeHTTP(socket, master, kSimpleHTTPBrowser, url, userID, password);
}

ProbeResult ProbeGenericWatcher(const QFServerDefintion& sensor, FrameworkThread* master)
{
    QString userID;
    QString password;
    QString url;
    QString featureLine;
    {
        QMutexLocker locker(&EngineLock());
        userID = sensor.GetProperty(SensorProperty::UserId);
        password = sensor.GetProperty(SensorProperty::Password);
        url = sensor.GetProperty(SensorProperty::URL);
        featureLine = sensor.GetProperty(SensorProperty::Feature);
    }
    // The feature and the password are data: encoded, so neither can add
    // query fields or reach the request line raw.
    QString requestURL = url + kOperationQuery + PercentEncoded(FeatureName(featureLine));
    if (!password.isEmpty())
        requestURL += kPasswordQuery + PercentEncoded(password);
    QFGenericWatcher socket;
    return ProbeHTTP(socket, master, kGenericBrowser, requestURL, userID, password);
}

// A 2xx reply is up; no reply at all is down; any other reply, no status.
QString HTTPStatus(const ProbeResult& result)
{
    if (result.statusCode >= 200 && result.statusCode <= 299)
        return SensorStatus::Up;
    return result.statusCode <= 0 ? SensorStatus::Down : SensorStatus::NoStatus;
}

std::optional<QString> WriteSimpleHTTPValues(QFServerDefintion& sensor, const ProbeResult& result, const QString&)
{
    sensor.SetProperty(SensorProperty::ReplyText, result.replyText);
    sensor.SetProperty(SensorProperty::BytesReceived, Str(result.bytesReceived));
    return std::nullopt;
}

// An "up" reply's body is the sensor's value and goes into the history.
std::optional<QString> WriteGenericValues(QFServerDefintion& sensor, const ProbeResult& result, const QString& status)
{
    WriteSimpleHTTPValues(sensor, result, status);
    if (status != SensorStatus::Up)
        return std::nullopt;
    // The length is the whole body's; the value and its history keep what a
    // tile can show, however much the peer sent.
    sensor.SetProperty(SensorProperty::LastResult, Str(result.body.length()));
    const QString kept = QFServerDefintion::KeptReplyText(result.body);
    sensor.SetProperty(SensorProperty::GenericValue, kept);
    return kept;
}

}  // namespace

// ---- The probes -------------------------------------------------------------

void QFServerManager::EvalOneApacheStatus(const QFServerDefintionRef& definition)
{
    if (definition)
        ApplyProbeResult(*definition, ProbeApacheStatus(*definition, this), ApacheStatus, WriteApacheValues);
}

void QFServerManager::EvalOneTCPWatcher(const QFServerDefintionRef& definition)
{
    if (definition)
        ApplyProbeResult(*definition, ProbeTCPWatcher(*definition, this), TCPStatus, WriteTCPValues);
}

void QFServerManager::EvalOneSimpleHTTPPing(const QFServerDefintionRef& definition)
{
    if (definition)
        ApplyProbeResult(*definition, ProbeSimpleHTTPPing(*definition, this), HTTPStatus, WriteSimpleHTTPValues);
}

void QFServerManager::EvalOneGenericWatcher(const QFServerDefintionRef& definition)
{
    if (definition)
        ApplyProbeResult(*definition, ProbeGenericWatcher(*definition, this), HTTPStatus, WriteGenericValues);
}

void QFServerManager::ApplyProbeResult(QFServerDefintion& sensor, const ProbeResult& result, StatusRule statusOf,
                                       ValueWriter writeValues)
{
    // A probe ended by a stop request leaves no trace: no false "down",
    // no notice.
    if (ProbeAborted())
        return;
    const QString status = statusOf(result);
    if (status == SensorStatus::Up)
        sensor.SetDownSinceDate(std::nullopt);
    {
        QMutexLocker locker(&EngineLock());
        sensor.SetProperty(SensorProperty::CheckTime, CheckTimeText());
        sensor.SetProperty(SensorProperty::Status, status);
        if (const std::optional<QString> value = writeValues(sensor, result, status))
            sensor.PushValue(*value);
    }
    if (status == SensorStatus::Down)
        sensor.SetDownSinceDate(Clock::Now());
}

bool QFServerManager::ProbeAborted() const
{
    return StopRequested();
}
