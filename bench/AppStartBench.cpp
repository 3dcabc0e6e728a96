// Starts the norvane program several times on the offscreen platform in a
// fresh program folder and prints, per run and as the median, the time from
// launching the process to the status board's first paint after start-up,
// beside the welcome window's own run as the program measured it (from its
// show, when its one-shot timer starts, to its close once the icons are
// loaded): what start-up costs beyond it is the program's own work. Also
// the resident memory (VmRSS) of the idle program a second after start-up.
// Each run ends with SIGTERM, through the program's quit sequence, and must
// exit with 0. Goal: start-up beyond the welcome window's run within 0.5 s
// (median); exits 1 when it is missed or a run fails.
//
//   bench_app_start [runs] [path-to-norvane]
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

#include "framework/base/UserInterface.h"
#include "records/QFModelDB_Log.h"

namespace {

constexpr double kGoalBeyondWelcomeMs = 500.0;
const QByteArray kPaintLine = "norvane first-paint monotonic-ms ";
const QByteArray kShownLine = "norvane welcome-shown monotonic-ms ";
const QByteArray kClosedLine = "norvane welcome-closed monotonic-ms ";

// The number after marker in output, -1 when it is not there.
double MomentAfter(const QByteArray& output, const QByteArray& marker)
{
    const qsizetype at = output.indexOf(marker);
    if (at < 0)
        return -1;
    const QByteArray rest = output.mid(at + marker.size());
    return rest.left(rest.indexOf('\n')).toDouble();
}

// The program folder is made here first, so that the program starts without
// its one-time creation message, which nobody could answer offscreen.
class QuietInterface : public UserInterface {
public:
    void MessageBox(const QString&) override {}
    void Beep() override {}
    void Quit(int code) override { NoteQuit(code); }
};

double MonotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

long ResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Run {
    bool ok = false;
    double totalMs = 0;
    double welcomeMs = 0;
    long rssKiB = -1;
};

Run StartOnce(const QString& program)
{
    Run run;
    QTemporaryDir root;
    qputenv("NORVANE_HOME", (root.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", (root.path() + QStringLiteral("/prefs")).toLocal8Bit());
    {
        QuietInterface quiet;
        UserInterface::Install(&quiet);
        QFModelDB_Log store(nullptr);
        UserInterface::Install(nullptr);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("NORVANE_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    QProcess norvane;
    norvane.setProcessEnvironment(environment);
    norvane.setProcessChannelMode(QProcess::SeparateChannels);

    const double launched = MonotonicMs();
    norvane.start(program, {});
    if (!norvane.waitForStarted(10000)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(program));
        return run;
    }
    QByteArray output;
    QDeadlineTimer deadline(30000);
    while (!output.contains(kPaintLine) || !output.mid(output.indexOf(kPaintLine)).contains('\n')) {
        if (deadline.hasExpired() || norvane.state() != QProcess::Running) {
            std::fprintf(stderr, "no first paint reported\n%s", norvane.readAllStandardError().constData());
            norvane.kill();
            norvane.waitForFinished(5000);
            return run;
        }
        norvane.waitForReadyRead(50);
        output += norvane.readAllStandardOutput();
    }
    run.totalMs = MomentAfter(output, kPaintLine) - launched;
    const double shown = MomentAfter(output, kShownLine);
    const double closed = MomentAfter(output, kClosedLine);
    if (shown < 0 || closed < shown) {
        std::fprintf(stderr, "the welcome window's run was not reported\n");
        norvane.kill();
        norvane.waitForFinished(5000);
        return run;
    }
    run.welcomeMs = closed - shown;

    QThread::msleep(1000);  // idle: the engine sleeps between its (empty) passes
    run.rssKiB = ResidentKiB(norvane.processId());

    ::kill(static_cast<pid_t>(norvane.processId()), SIGTERM);
    if (!norvane.waitForFinished(15000) || norvane.exitStatus() != QProcess::NormalExit || norvane.exitCode() != 0) {
        std::fprintf(stderr, "the program did not end cleanly on SIGTERM\n");
        norvane.kill();
        norvane.waitForFinished(5000);
        return run;
    }
    run.ok = true;
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/norvane");

    std::vector<double> totals;
    std::vector<double> welcomes;
    std::vector<double> beyond;
    std::vector<double> rss;
    std::printf("run  start-to-board-paint-ms  welcome-window-run-ms  beyond-it-ms  idle-VmRSS-KiB\n");
    for (int i = 1; i <= runs; ++i) {
        const Run run = StartOnce(program);
        if (!run.ok)
            return 1;
        totals.push_back(run.totalMs);
        welcomes.push_back(run.welcomeMs);
        beyond.push_back(run.totalMs - run.welcomeMs);
        rss.push_back(static_cast<double>(run.rssKiB));
        std::printf("%3d  %23.1f  %21.1f  %12.1f  %14ld\n", i, run.totalMs, run.welcomeMs,
                    run.totalMs - run.welcomeMs, run.rssKiB);
    }
    const double beyondMedian = Median(beyond);
    const bool met = beyondMedian <= kGoalBeyondWelcomeMs;
    std::printf("median: %.1f ms to the board's first paint, the welcome window's run %.1f ms, %.1f ms beyond it "
                "(goal: at most %.0f ms) %s; idle VmRSS %.0f KiB (%.1f MiB)\n",
                Median(totals), Median(welcomes), beyondMedian, kGoalBeyondWelcomeMs,
                met ? "goal met" : "goal missed", Median(rss), Median(rss) / 1024.0);
    return met ? 0 : 1;
}
