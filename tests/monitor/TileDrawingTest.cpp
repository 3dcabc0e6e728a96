#include <gtest/gtest.h>

#include <functional>

#include "MonitorFakes.h"
#include "TileReference.h"
#include "monitor/QFServerDefintion.h"

using namespace tile;

namespace {

using Props = std::vector<std::pair<int, QString>>;

QFServerDefintionRef Sensor(const Props& props)
{
    QFServerDefintionRef d = QFServerDefintion::Create();
    for (const auto& [number, value] : props)
        d->SetProperty(number, value);
    return d;
}

QImage Tile(const QFServerDefintion& d, int width = 400, int height = 80, bool selected = false)
{
    QImage image = Surface(width, height);
    {
        Graphics g(image);
        d.DrawStatus(g, selected);
    }
    return image;
}

class TileDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(new32()) << "the up picture is missing from the resources";
        ASSERT_TRUE(flag32()) << "the down flag is missing from the resources";
    }
    RecordingNotifier notifier;  // no desktop notice leaves a test
};

// The kind's own drawer, called without DrawStatus's marks.
std::function<void(const QFServerDefintion&, Graphics&, bool)> KindDrawer(const QString& kind)
{
    if (kind == "apache")
        return &QFServerDefintion::DrawStatusForApache;
    if (kind == "httpPing")
        return &QFServerDefintion::DrawStatusForSimpleHTTPPing;
    if (kind == "tcpWatcher")
        return &QFServerDefintion::DrawStatusForTCPWatcher;
    if (kind == "generic")
        return &QFServerDefintion::DrawStatusForGenericSensor;
    return &QFServerDefintion::DrawStatusForUndefined;
}

const QString kAwaitingFirst = QStringLiteral("Awaiting first response...");

struct TileCase {
    const char* name;
    Props props;
    Layout layout;
};

}  // namespace

TEST_F(TileDrawing, EachKindDrawsItsRowsForEachStatus)
{
    const QString apache = QStringLiteral("Web [http://127.0.0.1:8080]");
    const Props apacheBase{{20, "apache"}, {1, "Web"}, {2, "http://127.0.0.1:8080"}};
    auto with = [](Props base, const Props& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    const Props figures{{11, "90061"}, {21, "1048576"}, {14, "1500"}};
    const std::vector<Text> figureRows{{"Uptime: ", 10, 2},  {"1d 1h 1m 1s", 80, 2}, {"Traffic: ", 10, 3},
                                       {"1 GBytes", 80, 3},  {"Requests: ", 10, 4},  {"1.5 K", 80, 4}};
    auto rows = [](const std::vector<Text>& title, const std::vector<Text>& more) {
        std::vector<Text> all = title;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Text> apacheTitle{{apache, 10, 1, true}};
    const Props http{{20, "httpPing"}, {1, "Page"}, {52, "http://127.0.0.1:8080/index.html"}};
    const std::vector<Text> httpTitle{{"Page [http://127.0.0.1:8080/index.html]", 10, 1, true}};
    const Props tcp{{20, "tcpWatcher"}, {1, "Router"}, {2, "127.0.0.1"}, {30, "80"}};
    const std::vector<Text> tcpTitle{{"Router [127.0.0.1]", 10, 1, true}};
    const Props generic{{20, "generic"}, {1, "Disk"}, {52, "http://127.0.0.1/s.php"}, {101, "42 GB free"},
                        {40, "OK"}};
    const std::vector<Text> genericTitle{{"Disk [http://127.0.0.1/s.php]", 10, 1, true}};

    const TileCase cases[] = {
        {"apache new", apacheBase, {apacheTitle, "Awaiting fist response...", false, true}},
        {"apache up", with(apacheBase, with(figures, {{5, "up"}})), {rows(apacheTitle, figureRows), "", true, true}},
        {"apache noStatus keeps old figures",
         with(apacheBase, with(figures, {{5, "noStatus"}})),
         {rows(apacheTitle, figureRows), "No status module found.", false, true}},
        {"apache letter case", {{20, "APACHE"}, {1, "Web"}, {2, "http://127.0.0.1:8080"}, {5, "Up"}},
         {apacheTitle, "", true, true}},
        {"http new", http, {rows(httpTitle, {{"Status ", 10, 3}}), kAwaitingFirst, false, false}},
        {"http up",
         with(http, {{5, "up"}, {53, "1024"}, {40, "OK"}}),
         {rows(httpTitle, {{"HTTP reply ", 10, 2}, {"1024 Bytes", 80, 2}, {"Status ", 10, 3}, {"OK", 80, 3}}), "",
          true, false}},
        {"http 404",
         with(http, {{5, "noStatus"}, {53, "200"}, {40, "Not Found"}}),
         {rows(httpTitle, {{"Status ", 10, 3}, {"Not Found", 80, 3}}), "", false, false}},
        {"http without URL", {{20, "httpPing"}, {1, "Page"}},
         {{{"Page []", 10, 1, true}, {"Status ", 10, 3}}, kAwaitingFirst, false, false}},
        {"http URL credentials hidden",
         {{20, "httpPing"}, {1, "Page"}, {52, "http://admin:secret@127.0.0.1/"}, {5, "noStatus"}},
         {{{"Page [http://127.0.0.1/]", 10, 1, true}, {"Status ", 10, 3}}, "", false, false}},
        {"tcp up", with(tcp, {{5, "up"}, {31, "12.5"}}),
         {rows(tcpTitle, {{"Latency: ", 10, 2}, {"12.5ms", 80, 2}}), "", true, true}},
        {"tcp never probed", tcp, {tcpTitle, kAwaitingFirst, false, true}},
        {"tcp noStatus", with(tcp, {{5, "noStatus"}, {31, "3"}}),
         {rows(tcpTitle, {{"Latency: ", 10, 2}, {"3ms", 80, 2}}), "", false, true}},
        {"generic up", with(generic, {{5, "up"}}),
         {rows(genericTitle, {{"Value ", 10, 2}, {"42 GB free", 80, 2}, {"Status ", 10, 3}, {"OK", 80, 3}}), "",
          true, true}},
        {"generic noStatus", with(generic, {{5, "noStatus"}, {40, "Internal Server Error"}}),
         {rows(genericTitle, {{"Status ", 10, 3}, {"Internal Server Error", 80, 3}}), "", false, true}},
        {"generic new", generic, {rows(genericTitle, {{"Status ", 10, 3}, {"OK", 80, 3}}), kAwaitingFirst, false, true}},
        {"undefined defaults", {}, {{{"[unnamed] [-]", 10, 1, true}, {"Type yet not defined ", 10, 2}}, "", false, false}},
        {"undefined never shows status", {{5, "up"}, {31, "4"}},
         {{{"[unnamed] [-]", 10, 1, true}, {"Type yet not defined ", 10, 2}}, "", false, false}},
    };
    for (const TileCase& c : cases) {
        const QFServerDefintionRef d = Sensor(c.props);
        EXPECT_TRUE(SameImage(Tile(*d), Expected(c.layout))) << c.name;
    }
}

TEST_F(TileDrawing, ApacheFiguresReadAsTheirUnits)
{
    const struct {
        const char *uptime, *traffic, *requests;
        const char *uptimeText, *trafficText, *requestsText;
    } cases[] = {
        {"0", "0", "1000", "0d 0h 0m 0s", "0 MBytes", "1000"},
        {"90061", "1048576", "1500", "1d 1h 1m 1s", "1 GBytes", "1.5 K"},
        {"864000000", "1073741824", "1000000", "0d 0h 0m 0s", "1024 GBytes", "1000 K"},
        {"3599.9", "2147483648", "2500000", "0d 0h 59m 59s", "2 TBytes", "2.5 M"},
        {"864090061", "524288", "999", "1d 1h 1m 1s", "0.5 GBytes", "999"},
        {"59", "-2048", "none", "0d 0h 0m 59s", "-2 MBytes", "0"},
        {"86399", "text", "1000001", "0d 23h 59m 59s", "0 MBytes", "1.000001 M"},
    };
    for (const auto& c : cases) {
        const QFServerDefintionRef d =
            Sensor({{20, "apache"}, {1, "A"}, {2, "x"}, {5, "up"}, {11, c.uptime}, {21, c.traffic}, {14, c.requests}});
        const Layout layout{{{"A [x]", 10, 1, true},
                             {"Uptime: ", 10, 2},
                             {c.uptimeText, 80, 2},
                             {"Traffic: ", 10, 3},
                             {c.trafficText, 80, 3},
                             {"Requests: ", 10, 4},
                             {c.requestsText, 80, 4}},
                            "",
                            true,
                            true};
        EXPECT_TRUE(SameImage(Tile(*d), Expected(layout))) << c.uptime << " " << c.traffic << " " << c.requests;
    }
}

TEST_F(TileDrawing, FrameIsWhiteWithBlackTextOnRowsOfTheFontPitch)
{
    const QFServerDefintionRef d = Sensor({{20, "tcpWatcher"}, {1, "R"}, {2, "h"}, {5, "noStatus"}, {31, "7"}});
    const QImage image = Tile(*d, 300, 80);  // no chart at this width
    const int pitch = RowPitch();
    ASSERT_GT(pitch, 8);
    ASSERT_LT(4 * pitch, 80);
    // Text ink is black and sits above its baseline, starting at x 10 or 80.
    const int ascent = QFontMetrics(Font()).ascent();
    auto inkColumns = [&](int row, int fromX, int toX) {
        int first = -1, last = -1;
        for (int x = fromX; x < toX; ++x)
            for (int y = row * pitch - ascent + 1; y <= row * pitch; ++y)
                if (At(image, x, y) != Rgb(kWhite)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return std::make_pair(first, last);
    };
    EXPECT_GE(inkColumns(1, 0, 300).first, 10);
    EXPECT_LE(inkColumns(1, 0, 300).first, 12);
    EXPECT_GE(inkColumns(2, 0, 79).first, 10);
    EXPECT_GE(inkColumns(2, 80, 300).first, 80);
    EXPECT_LE(inkColumns(2, 80, 300).first, 82);
    EXPECT_EQ(inkColumns(3, 0, 300).first, -1);
    bool anyBlack = false;
    for (int x = 80; x < 100; ++x)
        for (int y = 2 * pitch - ascent + 1; y <= 2 * pitch; ++y)
            anyBlack |= At(image, x, y) == Rgb(kBlack);
    EXPECT_TRUE(anyBlack);
    // The caller's paint is gone everywhere.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_NE(At(image, x, y), Rgb(kCallerPaint)) << x << "," << y;
}

TEST_F(TileDrawing, LongTitleStopsAtTheStatusStripWhereTheUpPictureStands)
{
    const QString name(80, QLatin1Char('W'));
    const QFServerDefintionRef d = Sensor({{20, "httpPing"}, {1, name}, {52, "u"}, {5, "up"}, {53, "1"}});
    const int width = 400;
    const QImage image = Tile(*d, width, 80);
    const int pw = new32()->width(), ph = new32()->height();
    const int px = width - 4 - pw;
    for (int y = 0; y < 80; ++y)
        for (int x = width - 40; x < width; ++x) {
            const bool onPicture = x >= px && x < px + pw && y >= 4 && y < 4 + ph;
            if (!onPicture) {
                ASSERT_EQ(At(image, x, y), Rgb(kWhite)) << x << "," << y;
            }
        }
    // The title's ink runs right up to the strip.
    bool inkBeforeStrip = false;
    for (int y = 1; y <= RowPitch(); ++y)
        inkBeforeStrip |= At(image, width - 41, y) != Rgb(kWhite) || At(image, width - 42, y) != Rgb(kWhite);
    EXPECT_TRUE(inkBeforeStrip);
    // The up picture sits 4 pixels from the top and the right edge.
    QImage picture(pw, ph, QImage::Format_RGB32);
    picture.fill(kWhite);
    PaintPicture(picture, new32(), 0, 0);
    EXPECT_TRUE(SameImage(image.copy(px, 4, pw, ph), picture));
}

TEST_F(TileDrawing, DownSensorGetsTheFlagAndTheBannerOfItsDate)
{
    const QDateTime since = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    for (const char* kind : {"apache", "httpPing", "tcpWatcher", "generic"}) {
        const QFServerDefintionRef d = Sensor({{20, kind}, {1, "S"}, {5, "down"}});
        d->SetDownSinceDate(since);
        const QImage image = Tile(*d);

        // Beside the kind's own tile only the marks differ.
        QImage expected = Surface(400, 80);
        {
            Graphics g(expected);
            KindDrawer(kind)(*d, g, false);
        }
        AddDownMarks(expected, QStringLiteral("2026-03-04 05:06:07"));
        EXPECT_TRUE(SameImage(image, expected)) << kind;

        // The banner is red, on the baseline H - 3, ending 3 pixels left of the flag.
        const int flagLeft = 400 - 4 - flag32()->width();
        int rightmostRed = -1, lowestRed = -1;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < flagLeft; ++x)
                if (At(image, x, y) == Rgb(kRed)) {
                    rightmostRed = std::max(rightmostRed, x);
                    lowestRed = std::max(lowestRed, y);
                }
        EXPECT_LT(rightmostRed, flagLeft - 3) << kind;
        EXPECT_GE(rightmostRed, flagLeft - 3 - 4) << kind;
        EXPECT_LE(lowestRed, 80 - 3) << kind;
        EXPECT_GE(lowestRed, 80 - 3 - 1) << kind;  // the digits stand on the baseline
        // Down never shows the up picture's place as anything but the flag.
        EXPECT_TRUE(SameImage(image.copy(flagLeft, 4, flag32()->width(), flag32()->height()),
                              expected.copy(flagLeft, 4, flag32()->width(), flag32()->height())));
    }
}

TEST_F(TileDrawing, DownWithoutADateGetsTheFlagAloneAndStatusUpNeverTheFlag)
{
    const QFServerDefintionRef down = Sensor({{20, "tcpWatcher"}, {1, "R"}, {2, "h"}, {5, "down"}, {31, "-1"}});
    QImage expected = Expected({{{"R [h]", 10, 1, true}, {"Latency: ", 10, 2}, {"-1ms", 80, 2}}, "", false, true});
    AddDownMarks(expected, QString());
    EXPECT_TRUE(SameImage(Tile(*down), expected));

    // A sensor back up keeps no banner even if a date were left.
    const QFServerDefintionRef up = Sensor({{20, "tcpWatcher"}, {1, "R"}, {2, "h"}, {5, "up"}, {31, "1"}});
    up->SetDownSinceDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(SameImage(Tile(*up),
                          Expected({{{"R [h]", 10, 1, true}, {"Latency: ", 10, 2}, {"1ms", 80, 2}}, "", true, true})));
}

TEST_F(TileDrawing, UnknownKindLeavesTheSurfaceButStillMarksADownSensor)
{
    const QFServerDefintionRef d = Sensor({{20, "mystery"}, {1, "X"}});
    const QImage untouched = Surface(400, 80);
    EXPECT_TRUE(SameImage(Tile(*d), untouched));

    d->SetProperty(5, QStringLiteral("down"));
    d->SetDownSinceDate(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    QImage expected = Surface(400, 80);
    AddDownMarks(expected, QStringLiteral("2026-12-31 23:59:58"));
    EXPECT_TRUE(SameImage(Tile(*d), expected));
}

TEST_F(TileDrawing, SelectedAddsOnlyTheGreyBottomLine)
{
    for (const char* kind : {"apache", "httpPing", "tcpWatcher", "generic", "typeUndefined"}) {
        const QFServerDefintionRef d = Sensor({{20, kind}, {5, "up"}});
        d->PushValue(QStringLiteral("3"));
        const QImage plain = Tile(*d, 400, 80, false);
        const QImage selected = Tile(*d, 400, 80, true);
        EXPECT_TRUE(SameImage(selected, plain, QRect(0, 0, 400, 79))) << kind;
        for (int x = 0; x < 400; ++x) {
            const QRgb expectedColor = x >= 5 && x <= 395 ? Rgb(kGrey) : At(plain, x, 79);
            ASSERT_EQ(At(selected, x, 79), expectedColor) << kind << " x " << x;
        }
    }
}

TEST_F(TileDrawing, ChartAppearsFrom360PixelsWideOn)
{
    const QFServerDefintionRef d = Sensor({{20, "tcpWatcher"}, {1, "R"}, {2, "h"}, {5, "noStatus"}});
    const QImage narrow = Tile(*d, 359, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 200; x < 359; ++x)
            ASSERT_EQ(At(narrow, x, y), Rgb(kWhite)) << x << "," << y;
    const QImage wide = Tile(*d, 360, 80);
    EXPECT_EQ(At(wide, 250, 5), Rgb(kBar));
    EXPECT_EQ(At(wide, 319, 54), Rgb(kBar));  // 70 pixels wide, 50 high
    EXPECT_EQ(At(wide, 320, 5), Rgb(kWhite));
    EXPECT_EQ(At(wide, 250, 55), Rgb(kWhite));
    EXPECT_EQ(At(wide, 251, 6), Rgb(kWhite));
    // The workbench's 200 x 80 detail tile has no chart either.
    const QFServerDefintionRef tcp = Sensor({{20, "tcpWatcher"}, {1, "R"}, {2, "h"}, {5, "up"}, {31, "2"}});
    tcp->PushValue(QStringLiteral("2"));
    EXPECT_TRUE(SameImage(Tile(*tcp, 200, 80),
                          Expected({{{"R [h]", 10, 1, true}, {"Latency: ", 10, 2}, {"2ms", 80, 2}}, "", true, false},
                                   200, 80)));
}

namespace {

QImage TileAt(const QFServerDefintion& d, qreal ratio, int width = 400, int height = 80)
{
    QImage image = Graphics::NewPicture(width, height, ratio);
    image.fill(kCallerPaint);
    {
        Graphics g(image);
        d.DrawStatus(g, false);
    }
    return image;
}

// Whether every device pixel of the dense picture within the logical area
// has the colour of its logical pixel in the plain one.
::testing::AssertionResult SameBlocks(const QImage& dense, const QImage& plain, const QRect& area)
{
    const int ratio = qRound(dense.devicePixelRatio());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    if (dense.pixel(x * ratio + dx, y * ratio + dy) != plain.pixel(x, y))
                        return ::testing::AssertionFailure() << "differs at logical " << x << "," << y;
    return ::testing::AssertionSuccess();
}

}  // namespace

// On a screen of device pixel ratio 2 a tile is drawn with twice the pixels
// each way, in the same logical places: fills, lines, frames and pictures
// cover exactly the blocks of their pixels at ratio 1, and only the text is
// finer than a scaled-up ratio-1 tile.
TEST_F(TileDrawing, AtDevicePixelRatioTwoATileHasTwiceThePixelsAndTheSamePicture)
{
    const QFServerDefintionRef d =
        Sensor({{20, "tcpWatcher"}, {1, "Router"}, {2, "127.0.0.1"}, {5, "down"}, {31, "7"}});
    d->SetDownSinceDate(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    for (const char* v : {"2", "5", "0", "9", "4", "7"})
        d->PushValue(QString::fromLatin1(v));

    const QImage plain = TileAt(*d, 1.0);
    const QImage dense = TileAt(*d, 2.0);
    // Ratio 1 is the picture every other test of this file checks pixel by pixel.
    EXPECT_EQ(plain, Tile(*d));
    EXPECT_EQ(dense.size(), QSize(800, 160));
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(400, 80));

    // The chart below its label (its frame and bars), the flag, and the
    // blank band under the text rows.
    EXPECT_TRUE(SameBlocks(dense, plain, QRect(250, 22, 110, 34)));
    const int flagLeft = 400 - 4 - flag32()->width();
    EXPECT_TRUE(SameBlocks(dense, plain, QRect(flagLeft, 4, flag32()->width(), flag32()->height())));
    EXPECT_TRUE(SameBlocks(dense, plain, QRect(360, 0, 40, 4)));

    // Text stands where it stood: averaged back to ratio 1, the picture
    // differs only in the smoothing of glyph edges.
    const QImage averaged = dense.scaled(400, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x) {
            const QColor a(averaged.pixel(x, y)), b(plain.pixel(x, y));
            difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    EXPECT_LT(difference / (400.0 * 80 * 3), 6.0);

    // Drawn at ratio 2, not scaled up: the title's glyphs have edges finer
    // than a logical pixel.
    int finer = 0;
    for (int y = 0; y < RowPitch() + 3; ++y)
        for (int x = 10; x < 200; ++x) {
            const QRgb c = dense.pixel(2 * x, 2 * y);
            finer += c != dense.pixel(2 * x + 1, 2 * y) || c != dense.pixel(2 * x, 2 * y + 1) ? 1 : 0;
        }
    EXPECT_GT(finer, 20);
}
