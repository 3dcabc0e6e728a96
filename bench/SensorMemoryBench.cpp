// Prints what sensors cost in memory. First the resident size (VmRSS) of
// the process with an empty engine (its baseline, measured in the same run)
// and once the engine holds 1,000 TCP sensors, each
// with the properties a probe leaves and a full value history of 201
// entries. Then the bytes of text one sensor holds (HeldTextBytes), the
// typical TCP sensor beside the worst case: a generic sensor whose
// loopback peer answers 1 MiB on every check, probed until its history
// has filled and turned over, and one whose peer answers a short value.
// Goal: the worst case stays under the bound a sensor's texts are kept to
// (QFServerDefintion::kHeldTextLimitBytes); exits 1 when it does not.
//
//   bench_sensor_memory [sensors]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchPeers.h"
#include "framework/base/NumberText.h"
#include "monitor/QFServerManager.h"

namespace {

// A generic sensor of the peer on port, after checks probes.
QFServerDefintionRef ProbedGenericSensor(QFServerManager& engine, int port, int checks)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::Generic);
    sensor->SetProperty(SensorProperty::Name, QStringLiteral("Script"));
    sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:%1/sensor.php").arg(port));
    sensor->SetProperty(SensorProperty::Feature, QStringLiteral("load : the load"));
    for (int check = 0; check < checks; ++check) {
        sensor->SaveCurrentToPrevious();
        engine.EvalOneGenericWatcher(sensor);
    }
    return sensor;
}

void PrintSensorBytes(const char* label, qsizetype bytes)
{
    std::printf("  %-36s : %8.1f KiB (%lld bytes)\n", label, double(bytes) / 1024.0,
                static_cast<long long>(bytes));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTemporaryDir home;
    if (count <= 0 || !home.isValid()) {
        std::fprintf(stderr, "usage: bench_sensor_memory [sensors]\n");
        return 2;
    }
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    Bench::QuietInterface ui;
    UserInterface::Install(&ui);
    const long withoutEngine = Bench::ResidentKilobytes();
    QFServerManager engine;

    // The baseline: the same process with its engine and log store, no sensor.
    const long before = Bench::ResidentKilobytes();
    for (int i = 0; i < count; ++i) {
        QFServerDefintionRef sensor = QFServerDefintion::Create();
        sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
        sensor->SetProperty(SensorProperty::Name, QStringLiteral("Gate %1").arg(i));
        sensor->SetProperty(SensorProperty::Address, QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250));
        sensor->SetProperty(SensorProperty::Port, QStringLiteral("443"));
        sensor->SetProperty(SensorProperty::Status, SensorStatus::Up);
        sensor->SetProperty(SensorProperty::LastResult, QStringLiteral("connected"));
        sensor->SetProperty(SensorProperty::CheckTime, QStringLiteral("1772600767"));
        // 202 pushes: the ring keeps 201.
        for (int k = 0; k < 202; ++k)
            sensor->PushValue(Str(0.05 + (k % 97) * 0.001234));
        sensor->SetProperty(SensorProperty::Latency, sensor->GetHistory().last());
        sensor->SaveCurrentToPrevious();
        engine.AddServer(sensor);
    }
    const long after = Bench::ResidentKilobytes();

    int entries = 0;
    qsizetype typicalTotal = 0;
    qsizetype typicalLargest = 0;
    for (const QFServerDefintionRef& sensor : engine.GetServerList()) {
        entries += sensor->GetHistory().size();
        const qsizetype bytes = sensor->HeldTextBytes();
        typicalTotal += bytes;
        typicalLargest = std::max(typicalLargest, bytes);
    }
    std::printf("resident size (VmRSS) with %d sensors of %d history entries each\n", count,
                count ? entries / count : 0);
    std::printf("  without an engine  : %8ld kB\n", withoutEngine);
    std::printf("  empty engine       : %8ld kB (the baseline)\n", before);
    std::printf("  with the sensors   : %8ld kB\n", after);
    std::printf("  the sensors' share : %8ld kB (%.1f kB a sensor)\n", after - before,
                double(after - before) / count);

    // The probes only reach the loopback peers; the sensors above are never
    // probed.
    const int checks = 205;
    Bench::LoopbackPeer megabytePeer(Bench::AnswerMegabytePage);
    Bench::LoopbackPeer smallPeer(Bench::AnswerFixedPage);
    if (!megabytePeer.Start() || !smallPeer.Start()) {
        std::fprintf(stderr, "no loopback peer\n");
        return 1;
    }
    const QFServerDefintionRef worst = ProbedGenericSensor(engine, megabytePeer.Port(), checks);
    const QFServerDefintionRef small = ProbedGenericSensor(engine, smallPeer.Port(), checks);
    UserInterface::Install(nullptr);
    if (worst->GetProperty(SensorProperty::Status) != SensorStatus::Up ||
        small->GetProperty(SensorProperty::Status) != SensorStatus::Up) {
        std::fprintf(stderr, "a generic probe did not come up\n");
        return 1;
    }

    std::printf("texts one sensor holds (HeldTextBytes), history of %d entries\n",
                int(worst->GetHistory().size()));
    PrintSensorBytes("typical: TCP sensor, mean", count ? typicalTotal / count : 0);
    PrintSensorBytes("typical: TCP sensor, largest", typicalLargest);
    PrintSensorBytes("generic, 12-byte replies", small->HeldTextBytes());
    PrintSensorBytes("worst: generic, 1 MiB replies", worst->HeldTextBytes());
    PrintSensorBytes("bound", QFServerDefintion::kHeldTextLimitBytes);
    std::printf("  worst case against the typical one : %.1fx; %d checks, %s reply bytes each\n",
                double(worst->HeldTextBytes()) / double(std::max<qsizetype>(1, typicalLargest)), checks,
                worst->GetProperty(SensorProperty::BytesReceived).toLocal8Bit().constData());
    const bool met = worst->HeldTextBytes() < QFServerDefintion::kHeldTextLimitBytes;
    std::printf("  goal: the worst case under the bound of %lld bytes: %s\n",
                static_cast<long long>(QFServerDefintion::kHeldTextLimitBytes), met ? "goal met" : "goal missed");
    return met ? 0 : 1;
}
