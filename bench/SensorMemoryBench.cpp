// Prints the resident size (VmRSS) of the process before and after the
// engine holds 1,000 TCP sensors, each with the properties a probe leaves
// and a full value history of 201 entries.
//
//   bench_sensor_memory [sensors]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchPeers.h"
#include "framework/NumberText.h"
#include "monitor/QFServerManager.h"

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
    QFServerManager engine;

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
    UserInterface::Install(nullptr);

    int entries = 0;
    for (const QFServerDefintionRef& sensor : engine.GetServerList())
        entries += sensor->GetHistory().size();
    std::printf("resident size (VmRSS) with %d sensors of %d history entries each\n", count,
                count ? entries / count : 0);
    std::printf("  before the sensors : %8ld kB\n", before);
    std::printf("  with the sensors   : %8ld kB\n", after);
    std::printf("  the sensors' share : %8ld kB (%.1f kB a sensor)\n", after - before,
                double(after - before) / count);
    return 0;
}
