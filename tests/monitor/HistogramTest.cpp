#include <gtest/gtest.h>

#include "TileReference.h"
#include "monitor/QFServerDefintion.h"

using namespace tile;

namespace {

QFServerDefintionRef WithHistory(const QStringList& values)
{
    QFServerDefintionRef d = QFServerDefintion::Create();
    for (const QString& v : values)
        d->PushValue(v);
    return d;
}

QImage White(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

QImage TileChart(const QFServerDefintion& d, int width = 400, int height = 80)
{
    QImage image = White(width, height);
    {
        Graphics g(image);
        d.DrawHistogram(g);
    }
    return image;
}

QImage PureChart(const QFServerDefintion& d, int width, int height)
{
    QImage image = White(width, height);
    {
        Graphics g(image);
        d.DrawHistogramPure(g);
    }
    return image;
}

// The label's expected ink, painted alone on white at the place the layout
// gives: right end 3 pixels inside the box, baseline one "H" below its top.
QImage LabelAlone(int width, int height, int x0, int y0, int w, const QString& label)
{
    QImage image = White(width, height);
    QPainter p(&image);
    p.setFont(Font());
    p.setPen(kBlack);
    p.drawText(x0 + w - QFontMetrics(Font()).horizontalAdvance(label) - 3, y0 + RowPitch(), label);
    return image;
}

// The label's region of the chart: from the box's right edge leftwards, over
// the label's line.
QRect LabelRegion(int x0, int y0, int w, int labelWidth)
{
    return QRect(x0 + w - labelWidth - 6, y0 + 1, labelWidth + 4, RowPitch());
}

}  // namespace

TEST(Histogram, BarsScaleToTheLargestValueInATile)
{
    const QFServerDefintionRef d = WithHistory({"10", "20", "40"});
    const QImage chart = TileChart(*d);
    // Box (250, 5, 110, 50): outline in the bar colour, white inside.
    for (auto [x, y] : {std::pair{250, 5}, {359, 5}, {250, 54}, {359, 54}, {300, 5}, {300, 54}})
        EXPECT_EQ(At(chart, x, y), Rgb(kBar)) << x << "," << y;
    EXPECT_EQ(At(chart, 360, 5), Rgb(kWhite));
    EXPECT_EQ(At(chart, 249, 30), Rgb(kWhite));
    EXPECT_EQ(At(chart, 300, 30), Rgb(kWhite));
    // Bars from y 55, the row under the outline, up to 42, 30 and 5.
    EXPECT_EQ(At(chart, 250, 55), Rgb(kBar));
    for (int y = 30; y <= 55; ++y)
        EXPECT_EQ(At(chart, 251, y), Rgb(kBar)) << y;
    EXPECT_EQ(At(chart, 251, 29), Rgb(kWhite));
    for (int y = 5; y <= 55; ++y)
        EXPECT_EQ(At(chart, 252, y), Rgb(kBar)) << y;
    EXPECT_EQ(At(chart, 253, 55), Rgb(kWhite));
    EXPECT_EQ(At(chart, 253, 40), Rgb(kWhite));
    EXPECT_EQ(At(chart, 251, 56), Rgb(kWhite));
    // Label "40 [40]" in black at the top right of the box.
    const QString label = QStringLiteral("40 [40]");
    const int labelWidth = QFontMetrics(Font()).horizontalAdvance(label);
    EXPECT_TRUE(SameImage(chart, LabelAlone(400, 80, 250, 5, 110, label), LabelRegion(250, 5, 110, labelWidth)));
}

TEST(Histogram, BarForColumnZeroOfOneValueReachesTheTop)
{
    const QFServerDefintionRef d = WithHistory({"7.5"});
    const QImage chart = PureChart(*d, 200, 100);
    // Column 0 is the outline's own column; the label tells the rest.
    EXPECT_EQ(At(chart, 0, 0), Rgb(kBar));
    EXPECT_EQ(At(chart, 1, 50), Rgb(kWhite));
    const QString label = QStringLiteral("7.5 [7.5]");
    const int labelWidth = QFontMetrics(Font()).horizontalAdvance(label);
    EXPECT_TRUE(SameImage(chart, LabelAlone(200, 100, 0, 0, 200, label), LabelRegion(0, 0, 200, labelWidth)));
}

TEST(Histogram, ZeroScaleDrawsRedPointsOnTheBottomRow)
{
    for (const QStringList& history : {QStringList{"0", "0", "0"}, QStringList{"abc", "0", "-3"}}) {
        const QFServerDefintionRef d = WithHistory(history);
        const QImage chart = TileChart(*d);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(At(chart, 250 + c, 55), Rgb(kRed)) << c;
            EXPECT_EQ(At(chart, 251 + c, 54), Rgb(kBar));  // the outline, no bar above the point
            EXPECT_EQ(At(chart, 251 + c, 53), Rgb(kWhite));
        }
        EXPECT_EQ(At(chart, 253, 55), Rgb(kWhite));
        const QString label = history.last() + QStringLiteral(" [0]");
        const int labelWidth = QFontMetrics(Font()).horizontalAdvance(label);
        EXPECT_TRUE(SameImage(chart, LabelAlone(400, 80, 250, 5, 110, label), LabelRegion(250, 5, 110, labelWidth)))
            << history.join(",").toStdString();
    }
}

TEST(Histogram, NegativeValuesRunBelowTheBox)
{
    // m positive: a negative entry's line runs down from y 55.
    const QFServerDefintionRef d = WithHistory({"10", "-4"});
    const QImage chart = TileChart(*d);
    // t = 5 + 50 * (1 + 0.4) = 75
    for (int y = 55; y <= 75; ++y)
        EXPECT_EQ(At(chart, 251, y), Rgb(kBar)) << y;
    EXPECT_EQ(At(chart, 251, 76), Rgb(kWhite));
    EXPECT_EQ(At(chart, 251, 53), Rgb(kWhite));

    // Every entry -1 or less: the scale stays -1 and the label says so.
    const QFServerDefintionRef low = WithHistory({"-3", "-5"});
    const QImage lowChart = TileChart(*low);
    const QString label = QStringLiteral("-5 [-1]");
    const int labelWidth = QFontMetrics(Font()).horizontalAdvance(label);
    EXPECT_TRUE(SameImage(lowChart, LabelAlone(400, 80, 250, 5, 110, label), LabelRegion(250, 5, 110, labelWidth)));
    // v / m = 5 puts the top far above the picture: the whole column is a bar.
    for (int y = 0; y <= 55; ++y)
        EXPECT_EQ(At(lowChart, 251, y), Rgb(kBar)) << y;
}

TEST(Histogram, OldestEntriesFillTheColumnsAndTheNewestIsLabelled)
{
    QStringList values;
    for (int i = 1; i <= 201; ++i)
        values.append(QString::number(i));
    const QFServerDefintionRef d = WithHistory(values);
    const QImage chart = PureChart(*d, 200, 100);
    // Column 100 holds entry 101: t = 100 * (1 - 101 / 201) = 49.75, cut to 49.
    EXPECT_EQ(At(chart, 100, 49), Rgb(kBar));
    EXPECT_EQ(At(chart, 100, 48), Rgb(kWhite));
    // Column 198 holds entry 199 (t = 0); entry 200 and 201 get no column.
    EXPECT_EQ(At(chart, 198, 1), Rgb(kBar));
    const QString label = QStringLiteral("201 [201]");
    const int labelWidth = QFontMetrics(Font()).horizontalAdvance(label);
    QImage expected = LabelAlone(200, 100, 0, 0, 200, label);
    // Bars stand behind the label, so compare where its ink is solid black.
    int solid = 0, differing = 0;
    const QRect region = LabelRegion(0, 0, 200, labelWidth);
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (At(expected, x, y) == Rgb(kBlack)) {
                ++solid;
                differing += At(chart, x, y) != Rgb(kBlack) ? 1 : 0;
            }
    EXPECT_GT(solid, 10);
    EXPECT_EQ(differing, 0);

    // In a 360-pixel tile the 70-pixel box holds 69 bars, columns 0 to 68.
    const QFServerDefintionRef flat = WithHistory(QStringList(100, QStringLiteral("5")));
    const QImage tileChart = TileChart(*flat, 360, 80);
    EXPECT_EQ(At(tileChart, 250 + 68, 55), Rgb(kBar));
    EXPECT_EQ(At(tileChart, 250 + 69, 55), Rgb(kWhite));
}

TEST(Histogram, EmptyHistoryDrawsTheFramedBoxAlone)
{
    const QFServerDefintionRef d = QFServerDefintion::Create();
    QImage expected = White(400, 80);
    PaintOutline(expected, 250, 5, 110, 50, kBar);
    EXPECT_TRUE(SameImage(TileChart(*d), expected));

    QImage pure = White(200, 60);
    pure.fill(kCallerPaint);
    {
        Graphics g(pure);
        d->DrawHistogramPure(g);
    }
    QImage pureExpected = White(200, 60);
    PaintOutline(pureExpected, 0, 0, 200, 60, kBar);
    EXPECT_TRUE(SameImage(pure, pureExpected));
}

TEST(Histogram, NarrowTileHasNoChart)
{
    const QFServerDefintionRef d = WithHistory({"1", "2"});
    EXPECT_TRUE(SameImage(TileChart(*d, 359, 80), White(359, 80)));
}

TEST(Histogram, LabelUsesTheSurfacesCurrentFont)
{
    const QFServerDefintionRef d = WithHistory({"3"});
    QImage bold = White(400, 80);
    {
        Graphics g(bold);
        g.SetBold(true);
        d->DrawHistogram(g);
    }
    const QString label = QStringLiteral("3 [3]");
    QImage expected = White(400, 80);
    {
        QPainter p(&expected);
        p.setFont(Font(true));
        p.setPen(kBlack);
        p.drawText(360 - QFontMetrics(Font(true)).horizontalAdvance(label) - 3, 5 + QFontMetrics(Font(true)).height(),
                   label);
    }
    const int labelWidth = QFontMetrics(Font(true)).horizontalAdvance(label);
    EXPECT_TRUE(SameImage(bold, expected, LabelRegion(250, 5, 110, labelWidth)));
}
