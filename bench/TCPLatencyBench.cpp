// Probes loopback listeners 10,000 times through the engine's TCP probe
// and prints the median and p99 of the latency the probe reports (property
// 31), beside a bare blocking connect() timed the same way with the same
// microsecond clock, the two taken in turns in the same run. The probes
// go round 1,000 ports, so that closed connections do not pile up on one
// port pair. Goal: the probe's median within 1.5x of the bare connect's;
// exits 1 when it is missed.
//
//   bench_tcp_latency [probes]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchPeers.h"
#include "framework/base/Clock.h"
#include "framework/base/NumberText.h"
#include "monitor/QFServerManager.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const int probes = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir home;
    if (probes <= 0 || !home.isValid()) {
        std::fprintf(stderr, "usage: bench_tcp_latency [probes]\n");
        return 2;
    }
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    Bench::QuietInterface ui;
    UserInterface::Install(&ui);

    Bench::PortFarm listener(1000);
    if (!listener.Start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QFServerManager engine;
    ui.counting = true;
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));

    std::vector<double> probe;
    std::vector<double> bare;
    probe.reserve(probes);
    bare.reserve(probes);
    int failed = 0;
    for (int i = 0; i < probes; ++i) {
        const int port = listener.Port(i % listener.Count());
        sensor->SetProperty(SensorProperty::Port, QString::number(port));
        engine.EvalOneTCPWatcher(sensor);
        const double latency = Val(sensor->GetProperty(SensorProperty::Latency));
        if (latency < 0)
            ++failed;
        else
            probe.push_back(latency * 1000);
        const double connect = Bench::BareConnectMicroseconds(port, &Clock::Microseconds);
        if (connect < 0)
            ++failed;
        else
            bare.push_back(connect);
    }
    UserInterface::Install(nullptr);

    const double probeMedian = Bench::Percentile(probe, 50);
    const double bareMedian = Bench::Percentile(bare, 50);
    const double ratio = probeMedian / bareMedian;
    std::printf("TCP connect latency to a loopback listener, %d probes each, in turns\n", probes);
    std::printf("  EvalOneTCPWatcher (property 31) : median %8.1f us   p99 %8.1f us\n", probeMedian,
                Bench::Percentile(probe, 99));
    std::printf("  bare connect()                  : median %8.1f us   p99 %8.1f us\n", bareMedian,
                Bench::Percentile(bare, 99));
    std::printf("  median ratio                    : %.2f (goal: at most 1.50) %s\n", ratio,
                ratio <= 1.5 ? "goal met" : "goal missed");
    if (failed || ui.messages)
        std::printf("  warning: %d failed connects, %d messages\n", failed, ui.messages);
    return ratio <= 1.5 && !failed && !ui.messages ? 0 : 1;
}
