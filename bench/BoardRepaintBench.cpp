// Repaints a status board of 500 sensors in 5 columns offscreen, through the
// canvas's own paint event (the whole grid composed off-screen, then copied),
// and prints the time per repaint beside drawing the same 500 tiles straight
// into tile pictures.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "board/BoardCanvas.h"
#include "board/MainWindow.h"
#include "framework/draw/Graphics.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "framework/base/UserInterface.h"
#include "monitor/SensorNotifier.h"

namespace {

const int kSensors = 500;
const int kColumns = 5;
const int kRounds = 20;

class SilentNotifier : public SensorNotifier {
public:
    void ShowNotification(const QString&) override {}
};

// The log store's one-time creation message is not shown.
class QuietInterface : public UserInterface {
public:
    void MessageBox(const QString&) override {}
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

double MillisecondsPerRound(const std::function<void()>& round)
{
    for (int i = 0; i < 3; ++i)  // warm the font and picture caches
        round();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRounds; ++i)
        round();
    return timer.nsecsElapsed() / 1e6 / kRounds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    SilentNotifier silent;
    SensorNotifier::Install(&silent);
    QuietInterface quiet;
    UserInterface::Install(&quiet);

    QFServerManager engine;
    QFAppGlobals::theSeverWatcher = &engine;
    for (int i = 0; i < kSensors; ++i)
        engine.AddServer(Sensor(i));

    std::printf("%d sensors, %d columns, %d rounds each\n", kSensors, kColumns, kRounds);
    std::printf("%-44s %12s %10s\n", "", "ms/repaint", "us/tile");
    {
        MainWindow board;
        board.SetColumns(kColumns);
        for (const QSize content : {QSize(305, 365), QSize(1200, 900)}) {
            board.resize(content);
            board.Canvas1->resize(content - QSize(16, 22));
            const QSize canvas = board.Canvas1->size();
            QImage target(canvas, QImage::Format_RGB32);
            const double board_ms = MillisecondsPerRound([&] { board.Canvas1->render(&target); });
            const int columnWidth = canvas.width() / kColumns;
            QImage tile = Graphics::NewPicture(columnWidth, MainWindow::kTileHeight);
            const double direct_ms = MillisecondsPerRound([&] {
                for (const QFServerDefintionRef& d : engine.GetServerList()) {
                    tile.fill(Qt::white);
                    Graphics g(tile);
                    d->DrawStatus(g, false);
                }
            });
            char label[64];
            std::snprintf(label, sizeof label, "board canvas %dx%d (paint event)", canvas.width(), canvas.height());
            std::printf("%-44s %12.2f %10.1f\n", label, board_ms, board_ms * 1000 / kSensors);
            std::snprintf(label, sizeof label, "500 tiles %dx%d drawn directly", columnWidth, MainWindow::kTileHeight);
            std::printf("%-44s %12.2f %10.1f\n", label, direct_ms, direct_ms * 1000 / kSensors);
        }
    }
    QFAppGlobals::theSeverWatcher = nullptr;
    SensorNotifier::Install(nullptr);
    UserInterface::Install(nullptr);
    return 0;
}
