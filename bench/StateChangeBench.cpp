// Times a polling pass in which 1,000 TCP sensors go down at once, beside a
// steady pass over the same sensors, in the same run. Each sensor has a
// loopback port of its own; closing every listener makes the next pass find
// them all refused. A down transition writes its log row ("high") and
// sends its desktop notice through the program's own notifier, which runs
// a stand-in growlnotify tool that exits at once: the tool's processes are
// started while the pass runs, as they would be. The pass in which they
// come back up (its rows and UP notices) is printed too. Between passes the
// notices of the last one are let finish, untimed, so that each pass meets
// only its own. Goal: the pass with 1,000 down transitions within 3x of
// the steady pass (median of the rounds' ratios). Exits 1 when it is
// missed.
//
//   bench_state_change [sensors] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "BenchPeers.h"
#include "core/NoticeQueue.h"
#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"

namespace {

constexpr double kGoal = 3.0;
constexpr int kNoticeWaitMs = 120000;

double Median(std::vector<double> values)
{
    return Bench::Percentile(std::move(values), 50);
}

int CountStatus(const std::vector<QFServerDefintionRef>& sensors, const QString& status)
{
    QMutexLocker locker(&EngineLock());
    return int(std::count_if(sensors.begin(), sensors.end(), [&](const QFServerDefintionRef& s) {
        return s->GetProperty(SensorProperty::Status) == status;
    }));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 9;
    QTemporaryDir home;
    if (count <= 0 || rounds <= 0 || !home.isValid()) {
        std::fprintf(stderr, "usage: bench_state_change [sensors] [rounds]\n");
        return 2;
    }
    qputenv("NORVANE_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", (home.path() + QStringLiteral("/prefs")).toLocal8Bit());
    Bench::QuietInterface ui;
    UserInterface::Install(&ui);

    // The notifier's tool: started for every notice, does nothing.
    const QString tools = home.path() + QStringLiteral("/tools");
    QDir().mkpath(tools);
    {
        QFile tool(tools + QStringLiteral("/growlnotify"));
        if (!tool.open(QIODevice::WriteOnly) || tool.write("#!/bin/sh\nexit 0\n") < 0)
            return 1;
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    auto preferences = std::make_shared<QFAppPreferences>();
    preferences->SetProperty(QStringLiteral("growlPath"), tools);
    QFGlobals::SetPreferences(preferences);

    Bench::PortFarm listeners(count);
    if (!listeners.Start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QFServerManager engine;
    ui.counting = true;
    std::vector<QFServerDefintionRef> sensors;
    for (int i = 0; i < count; ++i) {
        QFServerDefintionRef sensor = Bench::LoopbackTcpSensor(QStringLiteral("Gate %1").arg(i), listeners.Port(i));
        engine.AddServer(sensor);
        sensors.push_back(sensor);
    }
    engine.DoRegularTask();  // "new" to "up"
    engine.DoRegularTask();

    std::vector<double> down;
    std::vector<double> up;
    std::vector<double> steady;
    std::vector<double> ratios;
    bool allChanged = true;
    bool noticesStarted = true;
    QElapsedTimer noticeWait;
    qint64 noticeWaitMs = 0;
    auto letNoticesFinish = [&] {
        noticeWait.restart();
        noticesStarted &= SensorNotifier::WaitForDesktopNotices(kNoticeWaitMs);
        noticeWaitMs += noticeWait.elapsed();
    };
    for (int round = 0; round < rounds; ++round) {
        double steadyMs = 0;
        double downMs = 0;
        // The steady pass comes first in even rounds and last in odd ones.
        if (round % 2 == 0)
            steadyMs = Bench::Milliseconds([&] { engine.DoRegularTask(); });
        listeners.CloseAll();
        downMs = Bench::Milliseconds([&] { engine.DoRegularTask(); });
        allChanged &= CountStatus(sensors, SensorStatus::Down) == count;
        letNoticesFinish();
        if (!listeners.ReopenAll()) {
            std::fprintf(stderr, "a port was taken meanwhile\n");
            return 1;
        }
        up.push_back(Bench::Milliseconds([&] { engine.DoRegularTask(); }));
        allChanged &= CountStatus(sensors, SensorStatus::Up) == count;
        letNoticesFinish();
        if (round % 2 == 1)
            steadyMs = Bench::Milliseconds([&] { engine.DoRegularTask(); });
        down.push_back(downMs);
        steady.push_back(steadyMs);
        ratios.push_back(downMs / steadyMs);
    }
    UserInterface::Install(nullptr);
    const bool drained = SensorNotifier::EndDesktopNotices(NoticeQueue::kDrainMilliseconds);
    QFGlobals::SetPreferences(nullptr);

    const double ratio = Median(ratios);
    const bool met = ratio <= kGoal && allChanged && noticesStarted && drained && ui.messages == 0;
    std::printf("state change: %d TCP sensors on %d loopback ports, medians of %d rounds\n", count, count, rounds);
    std::printf("  %-44s : %9.1f ms  (%.1f us a sensor)\n", "steady pass", Median(steady),
                Median(steady) * 1000 / count);
    std::printf("  %-44s : %9.1f ms  (%d log rows, %d notices)\n", "pass in which every sensor goes down", Median(down),
                count, count);
    std::printf("  %-44s : %9.1f ms  (%d log rows, %d notices)\n", "pass in which every sensor comes back up",
                Median(up), count, count);
    std::printf("  %-44s : %9.1f ms  (untimed, %d passes)\n", "the notifier's queue, finishing a pass's notices",
                double(noticeWaitMs) / (2.0 * rounds), 2 * rounds);
    std::printf("  down pass / steady pass : %.2f (rounds %.2f to %.2f; goal: at most %.2f) %s\n", ratio,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                kGoal, met ? "goal met" : "goal missed");
    if (!allChanged || !noticesStarted || !drained || ui.messages)
        std::printf("  warning: every sensor changed: %s; notices started: %s; queue ended: %s; %d messages\n",
                    allChanged ? "yes" : "no", noticesStarted ? "yes" : "no", drained ? "yes" : "no", ui.messages);
    return met ? 0 : 1;
}
