// Draws 500 status tiles of a sensor kind into a 400 x 80 picture and prints
// the microseconds per tile beside the same tile drawn with bare QPainter
// calls, measured in the same run in alternating rounds: the same texts
// made from the same property texts, the same fills, picture and chart
// (its bars scaled from the history's texts, its label), straight onto the
// surface. What the tile does beyond that is the framework's drawing
// layer and the off-screen composition its layout asks for. The last row
// is a generic sensor whose peer answered a megabyte on every check, with
// no baseline: what it keeps of the reply is drawn as its value and its
// chart's label. Goal: every kind within 1.5x of its bare drawing (median
// of rounds); exits 1 when one misses it.
//
//   bench_tile_drawing [rounds]
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <charconv>
#include <cstdio>
#include <functional>

#include "BenchPeers.h"
#include "core/Pictures.h"
#include "framework/base/NumberText.h"
#include "framework/draw/Graphics.h"
#include "monitor/QFServerDefintion.h"
#include "monitor/SensorNotifier.h"

namespace {

const int kTiles = 500;
const int kWidth = 400;
const int kHeight = 80;
constexpr double kGoal = 1.5;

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
    for (int i = 0; i < 201; ++i)
        d->PushValue(reply);
    d->SetProperty(SensorProperty::GenericValue, QFServerDefintion::KeptReplyText(reply));
    return d;
}

// What the bare drawing of a tile is given: the sensor's own texts.
struct BareTile {
    QString name;
    QString inBrackets;
    QString label;     // row 2 label ("" for none)
    QString value;     // row 2 value
    QString row3Label;  // row 3 ("" for none)
    QString row3Value;
    QStringList history;  // empty: no chart
    bool down = false;
    QString downSince;
};

// The tile of t with plain QPainter calls: white ground, bold title, the
// rows at the font's pitch, the status strip, the up picture or the flag
// and its banner, the chart's box, bars and label.
void DrawBare(QImage& surface, const BareTile& t)
{
    static const QColor kBar(0x50, 0x67, 0x9D);
    // The fonts and their measures are made once, as a drawer of its own
    // would keep them.
    static const QFont font = Graphics::DefaultFont();
    static const QFont bold = [] {
        QFont f = Graphics::DefaultFont();
        f.setBold(true);
        return f;
    }();
    static const QFontMetrics metrics(font, &surface);
    static const int pitch = metrics.height();
    QPainter p(&surface);
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    p.setPen(Qt::black);
    p.setFont(bold);
    p.drawText(10, pitch, t.name + QStringLiteral(" [") + t.inBrackets + QStringLiteral("]"));
    p.setFont(font);
    if (!t.label.isEmpty()) {
        p.drawText(10, 2 * pitch, t.label);
        p.drawText(80, 2 * pitch, t.value);
    }
    if (!t.row3Label.isEmpty()) {
        p.drawText(10, 3 * pitch, t.row3Label);
        p.drawText(80, 3 * pitch, t.row3Value);
    }
    p.fillRect(kWidth - 40, 0, 40, kHeight, Qt::white);
    if (!t.down) {
        const PictureRef up = new32();
        p.drawImage(kWidth - 4 - up->width(), 4, *up);
    }
    if (!t.history.isEmpty()) {
        const int x0 = 250;
        const int y0 = 5;
        const int w = kWidth - 290;
        const int h = 50;
        p.fillRect(x0, y0, w, h, Qt::white);
        p.fillRect(x0, y0, w, 1, kBar);
        p.fillRect(x0, y0 + h - 1, w, 1, kBar);
        p.fillRect(x0, y0, 1, h, kBar);
        p.fillRect(x0 + w - 1, y0, 1, h, kBar);
        QVarLengthArray<double, 256> values;
        double largest = -1;
        for (const QString& entry : t.history) {
            char digits[64];
            const qsizetype n = std::min<qsizetype>(entry.size(), sizeof digits);
            for (qsizetype i = 0; i < n; ++i)
                digits[i] = char(entry.at(i).unicode());
            double value = 0;
            std::from_chars(digits, digits + n, value);
            values.append(value);
            largest = std::max(largest, value);
        }
        QPen pen(kBar);
        pen.setWidth(0);
        p.setPen(pen);
        const int columns = std::min<int>(int(values.size()), w - 1);
        for (int c = 0; c < columns; ++c)
            p.drawLine(x0 + c, y0 + h, x0 + c, int(y0 + h * (1 - values[c] / largest)));
        p.setPen(Qt::black);
        const QString label = t.history.last() + QStringLiteral(" [") + QString::number(largest) + QStringLiteral("]");
        p.drawText(x0 + w - metrics.horizontalAdvance(label) - 3, y0 + pitch, label);
    }
    if (t.down) {
        const PictureRef flag = flag32();
        const QString banner = QStringLiteral("Down ") + t.downSince;
        p.setPen(Qt::red);
        p.drawText(kWidth - metrics.horizontalAdvance(banner) - flag->width() - 7, kHeight - 3, banner);
        p.drawImage(kWidth - 4 - flag->width(), 4, *flag);
    }
}

struct Figures {
    double tileUs = 0;
    double bareUs = 0;
    double ratio = 0;
};

double MicrosecondsPerTile(QImage& surface, const std::function<void(QImage&)>& draw)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTiles; ++i)
        draw(surface);
    return timer.nsecsElapsed() / 1000.0 / kTiles;
}

// Rounds of the tile and its bare drawing, the order turning each round.
Figures Measure(const QFServerDefintionRef& sensor, const BareTile* bare, int rounds)
{
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    auto tile = [&](QImage& s) {
        Graphics g(s);
        sensor->DrawStatus(g, false);
    };
    auto plain = [&](QImage& s) { DrawBare(s, *bare); };
    for (int i = 0; i < 20; ++i) {  // the font and picture caches
        tile(surface);
        if (bare)
            plain(surface);
    }
    std::vector<double> tiles, bares, ratios;
    for (int round = 0; round < rounds; ++round) {
        double t = 0;
        double b = 0;
        if (bare && round % 2 == 1)
            b = MicrosecondsPerTile(surface, plain);
        t = MicrosecondsPerTile(surface, tile);
        if (bare && round % 2 == 0)
            b = MicrosecondsPerTile(surface, plain);
        tiles.push_back(t);
        bares.push_back(b);
        ratios.push_back(bare ? t / b : 0);
    }
    return {Bench::Percentile(tiles, 50), Bench::Percentile(bares, 50), Bench::Percentile(ratios, 50)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    if (rounds < 1 || !new32() || !flag32()) {
        std::fprintf(stderr, "usage: bench_tile_drawing [rounds] (and the pictures must load)\n");
        return 2;
    }
    SilentNotifier silent;
    SensorNotifier::Install(&silent);

    QStringList history;
    for (int i = 0; i < 201; ++i)
        history.append(QString::number((i * 37) % 100 + 0.5));
    const QString name = QStringLiteral("Sensor on the bench");
    const QString address = QStringLiteral("127.0.0.1");
    const QString url = QStringLiteral("http://127.0.0.1:8080/status.php");
    const struct {
        const char* label;
        QString kind;
        QString status;
        BareTile bare;
    } kinds[] = {
        {"tcpWatcher (up, chart)", SensorKind::TCPWatcher, SensorStatus::Up,
         {name, address, QStringLiteral("Latency: "), QStringLiteral("12.5ms"), {}, {}, history, false, {}}},
        {"httpPing (up)", SensorKind::HTTPPing, SensorStatus::Up,
         {name, url, QStringLiteral("HTTP reply "), QStringLiteral("1024 Bytes"), QStringLiteral("Status "),
          QStringLiteral("OK"), {}, false, {}}},
        {"generic (up, chart)", SensorKind::Generic, SensorStatus::Up,
         {name, url, QStringLiteral("Value "), QStringLiteral("42"), QStringLiteral("Status "), QStringLiteral("OK"),
          history, false, {}}},
        {"tcpWatcher (down, banner)", SensorKind::TCPWatcher, SensorStatus::Down,
         {name, address, QStringLiteral("Latency: "), QStringLiteral("12.5ms"), {}, {}, history, true,
          QStringLiteral("2026-03-04 05:06:07")}},
    };

    bool met = true;
    std::printf("%d tiles of %d x %d a round, medians of %d rounds\n", kTiles, kWidth, kHeight, rounds);
    std::printf("  %-28s %10s %14s %8s\n", "kind", "us/tile", "bare us/tile", "ratio");
    for (const auto& k : kinds) {
        const Figures f = Measure(Sensor(k.kind, k.status), &k.bare, rounds);
        const bool kindMet = f.ratio <= kGoal;
        met &= kindMet;
        std::printf("  %-28s %10.1f %14.1f %8.2f %s\n", k.label, f.tileUs, f.bareUs, f.ratio,
                    kindMet ? "goal met" : "goal missed");
    }
    const Figures megabyte = Measure(MegabyteGenericSensor(), nullptr, rounds);
    std::printf("  %-28s %10.1f %14s\n", "generic (up, 1 MiB replies)", megabyte.tileUs, "-");
    std::printf("  goal: every kind at most %.2fx its bare drawing: %s\n", kGoal, met ? "goal met" : "goal missed");
    SensorNotifier::Install(nullptr);
    return met ? 0 : 1;
}
