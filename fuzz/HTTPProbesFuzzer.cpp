// The three HTTP probes of the polling engine against a loopback peer that
// answers every request with the input: each probe runs twice on a fresh
// sensor, so every request but the first follows another on this thread,
// as in a polling pass. The sensor always ends "up", "down" or "noStatus".
#include <QMutexLocker>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ReplyPeer.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"

namespace {

// Notices would start the desktop notifier for every down sensor.
class SilentNotifier : public SensorNotifier {
public:
    void ShowNotification(const QString&) override {}
};

ReplyPeer* thePeer = nullptr;
QFServerManager* theEngine = nullptr;

using Probe = void (QFServerManager::*)(const QFServerDefintionRef&);

void ProbeTwice(const QString& kind, int urlProperty, const QString& url, Probe probe)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    {
        QMutexLocker locker(&EngineLock());
        sensor->SetProperty(SensorProperty::Kind, kind);
        sensor->SetProperty(SensorProperty::Name, QStringLiteral("Fuzzed"));
        sensor->SetProperty(urlProperty, url);
        sensor->SetProperty(SensorProperty::Feature, QStringLiteral("load : one minute"));
        sensor->SetProperty(SensorProperty::UserId, QStringLiteral("ann"));
        sensor->SetProperty(SensorProperty::Password, QStringLiteral("pw"));
    }
    for (int check = 0; check < 2; ++check) {
        {
            QMutexLocker locker(&EngineLock());
            sensor->SaveCurrentToPrevious();
        }
        (theEngine->*probe)(sensor);
        QMutexLocker locker(&EngineLock());
        const QString status = sensor->GetProperty(SensorProperty::Status);
        if (status != SensorStatus::Up && status != SensorStatus::Down && status != SensorStatus::NoStatus)
            FuzzEnvironment::Fail("a probed sensor with no status of a probe");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzEnvironment::Prepare(argc, argv);
    static SilentNotifier notifier;
    SensorNotifier::Install(&notifier);
    thePeer = new ReplyPeer;
    if (!thePeer->Start())
        FuzzEnvironment::Fail("the loopback peer cannot listen");
    // Its log store lives in the temporary data folder; the probes run on
    // this thread, as the tests run passes of an engine that is not running.
    theEngine = new QFServerManager;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    thePeer->SetReply(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(thePeer->Port());
    ProbeTwice(SensorKind::Apache, SensorProperty::Address, base, &QFServerManager::EvalOneApacheStatus);
    ProbeTwice(SensorKind::HTTPPing, SensorProperty::URL, base + QStringLiteral("/page"),
               &QFServerManager::EvalOneSimpleHTTPPing);
    ProbeTwice(SensorKind::Generic, SensorProperty::URL, base + QStringLiteral("/sensor.php"),
               &QFServerManager::EvalOneGenericWatcher);
    return 0;
}
