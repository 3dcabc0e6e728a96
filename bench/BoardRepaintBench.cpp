// Repaints the status board offscreen through the canvas's own paint event
// (the grid composed off-screen under the engine's lock, then copied) with
// 500 and with 2,000 sensors in 5 columns on a 1184 x 878 canvas, and beside
// it draws just the tiles in view straight into tile pictures: the least a
// repaint can do. Before every repaint and every direct round each sensor
// in view gets a new measurement, so nothing drawn before could be reused.
// Rounds alternate between the two, and the figures are medians of rounds.
// Goals: a repaint of 500 within 1.3x of drawing its visible tiles
// directly, and a repaint of 2,000 within 1.2x of one of 500 (the tiles out
// of view cost nothing). Exits 1 when a goal is missed.
//
//   bench_board_repaint [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "BenchPeers.h"
#include "board/BoardCanvas.h"
#include "board/MainWindow.h"
#include "framework/base/NumberText.h"
#include "framework/draw/Graphics.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"

namespace {

const int kColumns = 5;
const QSize kCanvas(1184, 878);
constexpr double kGoalAgainstDirect = 1.3;
constexpr double kGoalAgainstSmaller = 1.2;

class SilentNotifier : public SensorNotifier {
public:
    void ShowNotification(const QString&) override {}
};

// A listed sensor as after many polls; never polled here (the engine does
// not run).
QFServerDefintionRef Sensor(int i)
{
    static const QString kinds[] = {SensorKind::Apache, SensorKind::HTTPPing, SensorKind::TCPWatcher,
                                    SensorKind::Generic};
    QFServerDefintionRef d = QFServerDefintion::Create();
    d->SetProperty(SensorProperty::Kind, kinds[i % 4]);
    d->SetProperty(SensorProperty::Name, QStringLiteral("Sensor %1 on the bench").arg(i));
    d->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
    d->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:8080/status.php"));
    d->SetProperty(SensorProperty::Status, i % 7 == 0 ? SensorStatus::Down : SensorStatus::Up);
    d->SetProperty(SensorProperty::Uptime, QStringLiteral("90061"));
    d->SetProperty(SensorProperty::TotalKBytes, QStringLiteral("1048576"));
    d->SetProperty(SensorProperty::TotalAccesses, QStringLiteral("2500000"));
    d->SetProperty(SensorProperty::Latency, QStringLiteral("12.5"));
    d->SetProperty(SensorProperty::BytesReceived, QStringLiteral("1024"));
    d->SetProperty(SensorProperty::ReplyText, QStringLiteral("OK"));
    d->SetProperty(SensorProperty::GenericValue, QStringLiteral("42"));
    for (int k = 0; k < 201; ++k)
        d->PushValue(QString::number((k * 37 + i) % 100 + 0.5));
    if (i % 7 == 0)
        d->SetDownSinceDate(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    return d;
}

// How many tiles of the grid a canvas of this height shows at offset 0.
int VisibleTiles(int sensors)
{
    const int rows = (kCanvas.height() + MainWindow::kTileHeight - 1) / MainWindow::kTileHeight;
    return std::min(sensors, rows * kColumns);
}

// A new measurement for each sensor in view, as a polling pass leaves them.
void ChangeVisibleSensors(QFServerManager& engine, int visible, int round)
{
    QMutexLocker locker(&EngineLock());
    for (int i = 0; i < visible; ++i) {
        const QFServerDefintionRef& d = engine.GetServerList()[size_t(i)];
        const QString value = Str(10.0 + (round * 7 + i) % 50 + 0.25);
        d->PushValue(value);
        d->SetProperty(SensorProperty::Latency, value);
        d->SetProperty(SensorProperty::TotalAccesses, QString::number(2500000 + round * 100 + i));
    }
}

struct Figures {
    std::vector<double> repaint500;
    std::vector<double> direct500;
    std::vector<double> repaint2000;
    std::vector<double> direct2000;
    std::vector<double> againstDirect;   // repaint of 500 / its visible tiles drawn directly
    std::vector<double> againstSmaller;  // repaint of 2,000 / repaint of 500
};

// One board with its own engine of `sensors` sensors; the board reads the
// engine through the global, which is set to it before each of its steps.
struct Grid {
    explicit Grid(int sensors) : visible(VisibleTiles(sensors))
    {
        for (int i = 0; i < sensors; ++i)
            engine.AddServer(Sensor(i));
        QFAppGlobals::theSeverWatcher = &engine;
        board = std::make_unique<MainWindow>();
        board->SetColumns(kColumns);
        board->resize(kCanvas + QSize(16, 22));
        board->Canvas1->resize(kCanvas);
    }
    double Repaint(int round)
    {
        QFAppGlobals::theSeverWatcher = &engine;
        ChangeVisibleSensors(engine, visible, round);
        return Bench::Milliseconds([&] { board->Canvas1->render(&target); });
    }
    double Direct(int round)
    {
        QFAppGlobals::theSeverWatcher = &engine;
        ChangeVisibleSensors(engine, visible, round);
        return Bench::Milliseconds([&] {
            QMutexLocker locker(&EngineLock());
            for (int i = 0; i < visible; ++i) {
                tile.fill(Qt::white);
                Graphics g(tile);
                engine.GetServerList()[size_t(i)]->DrawStatus(g, false);
            }
        });
    }

    int visible;
    QFServerManager engine;
    std::unique_ptr<MainWindow> board;
    QImage target{kCanvas, QImage::Format_RGB32};
    QImage tile = Graphics::NewPicture(kCanvas.width() / kColumns, MainWindow::kTileHeight);
};

// Rounds of the four steps in an order that turns from round to round, so
// that a change of the machine's load weighs on all of them alike.
Figures Measure(Grid& small, Grid& large, int rounds)
{
    for (int warm = 0; warm < 3; ++warm) {  // the font and picture caches
        small.Repaint(warm);
        small.Direct(warm);
        large.Repaint(warm);
        large.Direct(warm);
    }
    Figures f;
    for (int round = 0; round < rounds; ++round) {
        double r500 = 0, d500 = 0, r2000 = 0, d2000 = 0;
        for (int step = 0; step < 4; ++step) {
            const int change = round * 4 + step;
            switch ((round + step) % 4) {
            case 0: r500 = small.Repaint(change); break;
            case 1: d500 = small.Direct(change); break;
            case 2: r2000 = large.Repaint(change); break;
            default: d2000 = large.Direct(change); break;
            }
        }
        f.repaint500.push_back(r500);
        f.direct500.push_back(d500);
        f.repaint2000.push_back(r2000);
        f.direct2000.push_back(d2000);
        f.againstDirect.push_back(r500 / d500);
        f.againstSmaller.push_back(r2000 / r500);
    }
    return f;
}

double Median(const std::vector<double>& values)
{
    return Bench::Percentile(values, 50);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 21;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: bench_board_repaint [rounds]\n");
        return 2;
    }
    SilentNotifier silent;
    SensorNotifier::Install(&silent);
    Bench::QuietInterface quiet;
    UserInterface::Install(&quiet);

    Figures f;
    {
        Grid small(500);
        Grid large(2000);
        f = Measure(small, large, rounds);
        QFAppGlobals::theSeverWatcher = nullptr;
    }
    SensorNotifier::Install(nullptr);
    UserInterface::Install(nullptr);

    auto range = [](const std::vector<double>& v) {
        return QStringLiteral("rounds %1 to %2")
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 2)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 2)
            .toStdString();
    };
    std::printf("board repaint, %d columns, canvas %dx%d, every visible sensor changed before each paint; "
                "medians of %d rounds\n",
                kColumns, kCanvas.width(), kCanvas.height(), rounds);
    std::printf("  %-46s %8s\n", "", "ms");
    std::printf("  %-46s %8.2f  (%d tiles in view)\n", "500 sensors: visible tiles drawn directly", Median(f.direct500),
                VisibleTiles(500));
    std::printf("  %-46s %8.2f\n", "500 sensors: repaint (paint event)", Median(f.repaint500));
    std::printf("  %-46s %8.2f\n", "2,000 sensors: visible tiles drawn directly", Median(f.direct2000));
    std::printf("  %-46s %8.2f  (the engine's lock is held that long)\n", "2,000 sensors: repaint (paint event)",
                Median(f.repaint2000));
    const double againstDirect = Median(f.againstDirect);
    const double againstSmaller = Median(f.againstSmaller);
    const bool directMet = againstDirect <= kGoalAgainstDirect;
    const bool smallerMet = againstSmaller <= kGoalAgainstSmaller;
    std::printf("  repaint of 500 / its visible tiles drawn directly : %.2f (%s; goal: at most %.2f) %s\n",
                againstDirect, range(f.againstDirect).c_str(), kGoalAgainstDirect,
                directMet ? "goal met" : "goal missed");
    std::printf("  repaint of 2,000 / repaint of 500                 : %.2f (%s; goal: at most %.2f) %s\n",
                againstSmaller, range(f.againstSmaller).c_str(), kGoalAgainstSmaller,
                smallerMet ? "goal met" : "goal missed");
    return directMet && smallerMet ? 0 : 1;
}
