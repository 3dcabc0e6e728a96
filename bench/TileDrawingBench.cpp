// Draws 500 status tiles of each sensor kind into a 400 x 80 picture and
// prints the microseconds per tile, beside a bare QPainter fill and text of
// the same area measured in the same run. The last row is a generic sensor
// whose peer answers a megabyte on every check: what it keeps of the reply
// is drawn as its value and its chart's label.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "framework/draw/Graphics.h"
#include "monitor/QFServerDefintion.h"
#include "monitor/SensorNotifier.h"

namespace {

const int kTiles = 500;
const int kWidth = 400;
const int kHeight = 80;

// The bench sends no desktop notices.
class SilentNotifier : public SensorNotifier {
public:
    void ShowNotification(const QString&) override {}
};

QFServerDefintionRef Sensor(const QString& kind, const QString& status)
{
    QFServerDefintionRef d = QFServerDefintion::Create();
    d->SetProperty(SensorProperty::Kind, kind);
    d->SetProperty(SensorProperty::Name, QStringLiteral("Sensor on the bench"));
    d->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
    d->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:8080/status.php"));
    d->SetProperty(SensorProperty::Status, status);
    d->SetProperty(SensorProperty::Uptime, QStringLiteral("90061"));
    d->SetProperty(SensorProperty::TotalKBytes, QStringLiteral("1048576"));
    d->SetProperty(SensorProperty::TotalAccesses, QStringLiteral("2500000"));
    d->SetProperty(SensorProperty::Latency, QStringLiteral("12.5"));
    d->SetProperty(SensorProperty::BytesReceived, QStringLiteral("1024"));
    d->SetProperty(SensorProperty::ReplyText, QStringLiteral("OK"));
    d->SetProperty(SensorProperty::GenericValue, QStringLiteral("42"));
    // A full history, as after 201 polls.
    for (int i = 0; i < 201; ++i)
        d->PushValue(QString::number((i * 37) % 100 + 0.5));
    if (status == SensorStatus::Down)
        d->SetDownSinceDate(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    return d;
}

// As the generic probe leaves a sensor after 201 replies of 1 MiB each.
QFServerDefintionRef MegabyteGenericSensor()
{
    QFServerDefintionRef d = Sensor(SensorKind::Generic, SensorStatus::Up);
    const QString reply = QStringLiteral("1234 ") + QString(1024 * 1024 - 5, QLatin1Char('x'));
    const QString kept = QFServerDefintion::KeptReplyText(reply);
    for (int i = 0; i < 201; ++i)
        d->PushValue(reply);
    d->SetProperty(SensorProperty::GenericValue, kept);
    return d;
}

double MicrosecondsPerTile(const std::function<void(QImage&)>& draw)
{
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    for (int i = 0; i < 20; ++i)  // warm the font and picture caches
        draw(surface);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTiles; ++i)
        draw(surface);
    return timer.nsecsElapsed() / 1000.0 / kTiles;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SilentNotifier silent;
    SensorNotifier::Install(&silent);

    const double baseline = MicrosecondsPerTile([](QImage& surface) {
        QPainter p(&surface);
        p.setFont(Graphics::DefaultFont());
        p.fillRect(0, 0, kWidth, kHeight, Qt::white);
        p.setPen(Qt::black);
        p.drawText(10, 14, QStringLiteral("Sensor on the bench [127.0.0.1]"));
    });

    const struct {
        const char* label;
        QString kind;
        QString status;
    } kinds[] = {
        {"apache (up, chart)", SensorKind::Apache, SensorStatus::Up},
        {"httpPing (up)", SensorKind::HTTPPing, SensorStatus::Up},
        {"tcpWatcher (up, chart)", SensorKind::TCPWatcher, SensorStatus::Up},
        {"generic (up, chart)", SensorKind::Generic, SensorStatus::Up},
        {"typeUndefined", SensorKind::Undefined, SensorStatus::New},
        {"tcpWatcher (down, banner)", SensorKind::TCPWatcher, SensorStatus::Down},
    };

    std::printf("%d tiles of %d x %d per kind\n", kTiles, kWidth, kHeight);
    std::printf("%-28s %10s %8s\n", "kind", "us/tile", "x base");
    std::printf("%-28s %10.1f %8.2f\n", "baseline fillRect+drawText", baseline, 1.0);
    for (const auto& k : kinds) {
        const QFServerDefintionRef d = Sensor(k.kind, k.status);
        const double us = MicrosecondsPerTile([&](QImage& surface) {
            Graphics g(surface);
            d->DrawStatus(g, false);
        });
        std::printf("%-28s %10.1f %8.2f\n", k.label, us, us / baseline);
    }
    const QFServerDefintionRef megabyte = MegabyteGenericSensor();
    const double us = MicrosecondsPerTile([&](QImage& surface) {
        Graphics g(surface);
        megabyte->DrawStatus(g, false);
    });
    std::printf("%-28s %10.1f %8.2f\n", "generic (up, 1 MiB replies)", us, us / baseline);
    SensorNotifier::Install(nullptr);
    return 0;
}
