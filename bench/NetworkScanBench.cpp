// Scans the tests' own small network (support/TestNetwork: a scanning
// namespace and two hosts, never a real interface) in the medium mode and
// prints the scan's wall time beside the sum of the wall times of the ping
// and arp processes it ran, and the processor time those processes used,
// all from the same run. What the scan takes beyond the processes' sum is
// the scanner's own cost: starting each process, waiting for it, parsing
// the table. Needs root (network namespaces).
//
//   bench_network_scan [runs]
//
// The parent builds the network and runs itself inside the scanning
// namespace ("bench_network_scan inside"), where ping and arp see only it.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <memory>

#include "framework/base/InteractiveShell.h"
#include "support/TestNetwork.h"
#include "tools/QFNetworkScanner.h"

namespace {

const QString kInside = QStringLiteral("inside");
constexpr int kScanBoundMs = 300000;

// The time each program ran, from its start to the wait that saw it end,
// by program name. Only the scanner's thread touches it during a run.
struct ProcessTimes {
    int pings = 0;
    int tables = 0;
    double pingSeconds = 0;
    double tableSeconds = 0;
};

// The scanner's shell, timing each process it starts.
class TimingShell : public InteractiveShell {
public:
    explicit TimingShell(std::shared_ptr<ProcessTimes> times) : myTimes(std::move(times)) {}

    bool Execute(const QString& program, const QStringList& arguments) override
    {
        myProgram = QFileInfo(program).fileName();
        myClock.start();
        const bool started = InteractiveShell::Execute(program, arguments);
        myTiming = started;
        return started;
    }
    bool WaitForEnd(int milliseconds) override
    {
        const bool ended = InteractiveShell::WaitForEnd(milliseconds);
        if (ended && myTiming) {
            myTiming = false;
            const double seconds = double(myClock.nsecsElapsed()) / 1e9;
            if (myProgram == QLatin1String("arp")) {
                ++myTimes->tables;
                myTimes->tableSeconds += seconds;
            } else {
                ++myTimes->pings;
                myTimes->pingSeconds += seconds;
            }
        }
        return ended;
    }

private:
    std::shared_ptr<ProcessTimes> myTimes;
    QString myProgram;
    QElapsedTimer myClock;
    bool myTiming = false;
};

double ChildrenCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One medium-mode scan in this (the scanning) namespace; prints one line of
// figures: wall, ping sum, arp sum, children's CPU, devices found.
int ScanInside()
{
    auto times = std::make_shared<ProcessTimes>();
    QFNetworkScanner scanner;
    scanner.SetScanMode(QFNetworkScanner::kMediumMode);
    scanner.SetNetworkAndMask(TestNetwork::kBroadcast, TestNetwork::kMask);
    scanner.SetShellFactory([times] { return std::make_unique<TimingShell>(times); });
    const double cpuBefore = ChildrenCPUSeconds();
    QElapsedTimer clock;
    clock.start();
    scanner.Run();
    if (!scanner.wait(QDeadlineTimer(kScanBoundMs))) {
        std::fprintf(stderr, "the scan did not end within %d s\n", kScanBoundMs / 1000);
        return 1;
    }
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    const DictionaryRef items = scanner.GetItems();
    std::printf("%.6f %.6f %.6f %d %d %.6f %d\n", wall, times->pingSeconds, times->tableSeconds, times->pings,
                times->tables, ChildrenCPUSeconds() - cpuBefore, scanner.ItemCount(items));
    return items ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == kInside)
        return ScanInside();
    const int runs = arguments.size() > 1 ? arguments.at(1).toInt() : 1;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: bench_network_scan [runs]\n");
        return 2;
    }
    const QString why = TestNetwork::WhyUnavailable();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "bench_network_scan %s\n", why.toUtf8().constData());
        return 1;
    }

    std::printf("Medium-mode scan of %s/24 inside the test namespaces (2 hosts answer), %d run(s)\n",
                TestNetwork::kBroadcast.toUtf8().constData(), runs);
    for (int run = 1; run <= runs; ++run) {
        // A fresh network each run: the scan starts from empty tables.
        TestNetwork network;
        if (!network.Up()) {
            std::fprintf(stderr, "cannot build the test network: %s\n", network.LastError().toUtf8().constData());
            return 1;
        }
        QStringList command = network.InScanNamespace() << QCoreApplication::applicationFilePath() << kInside;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(command.takeFirst(), command);
        if (!child.waitForFinished(kScanBoundMs + 10000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the scan in the namespace failed\n");
            return 1;
        }
        double wall = 0, ping = 0, arp = 0, cpu = 0;
        int pings = 0, tables = 0, found = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %d %d %lf %d", &wall, &ping, &arp,
                        &pings, &tables, &cpu, &found) != 7) {
            std::fprintf(stderr, "the scan in the namespace printed no figures\n");
            return 1;
        }
        const double sum = ping + arp;
        std::printf("run %d:\n", run);
        std::printf("  scan wall time                  : %8.2f s   (%d devices found)\n", wall, found);
        std::printf("  %3d ping processes, wall summed : %8.2f s   (%.1f ms each)\n", pings, ping,
                    pings ? ping * 1000 / pings : 0.0);
        std::printf("  %3d arp processes, wall summed  : %8.2f s   (%.1f ms each)\n", tables, arp,
                    tables ? arp * 1000 / tables : 0.0);
        std::printf("  ping + arp, wall summed         : %8.2f s\n", sum);
        std::printf("  the scanner's own share         : %8.2f s   (%.1f %% of the scan)\n", wall - sum,
                    wall > 0 ? (wall - sum) * 100 / wall : 0.0);
        std::printf("  ping + arp processor time       : %8.2f s   (user + system)\n", cpu);
    }
    return 0;
}
