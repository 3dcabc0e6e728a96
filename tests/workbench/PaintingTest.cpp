// The workbench's painting checked on pictures, its change-driven repaint,
// and the picture Edit > Copy makes.
#include <QClipboard>
#include <QPaintEvent>

#include "WorkbenchFixture.h"
#include "core/Pictures.h"
#include "framework/draw/Graphics.h"

namespace {

using V = QFVisualObject;

class Painting : public WorkbenchFixture {};

const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);

// The area of picture that is not white.
QRect InkBounds(const QImage& picture, const QRect& within)
{
    // A default QRect is null and uniting with it yields the other rectangle, so the result stays
    // empty when no pixel has ink.
    QRect ink;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive comparisons. The area must lie within the picture.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (picture.pixel(x, y) != kWhite)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether picture shows source at (x, y) wherever source is opaque.
bool Shows(const QImage& picture, const QImage& source, int x, int y)
{
    const QImage s = source.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int sy = 0; sy < s.height(); ++sy)
        for (int sx = 0; sx < s.width(); ++sx) {
            // A partly transparent pixel is blended with whatever lies beneath it, so its final
            // colour can't be predicted from the source alone.
            if (qAlpha(s.pixel(sx, sy)) != 255)
                continue;
            ++opaque;
            if (picture.pixel(x + sx, y + sy) != (s.pixel(sx, sy) | 0xFF000000)) {
                return false;
            }
        }
    // A source without one opaque pixel would match anywhere, so it counts as not shown.
    return opaque > 0;
}

TEST_F(Painting, AnEmptyWorkbenchShowsTheTwoCentredHintsOnly)
{
    // Index 0 names no element while the list is empty, so painting has to cope with a selection
    // that points at nothing.
    myWindow->mySelectedVisual = 0;
    const QImage picture = Painted();
    const int w = picture.width(), h = picture.height();
    // The picture is split just below its middle so that each hint falls into its own band. For a
    // height of 498 the bands are rows 0 to 250 and 252 to 497.
    const QRect upper = InkBounds(picture, QRect(0, 0, w, h / 2 + 2));
    const QRect lower = InkBounds(picture, QRect(0, h / 2 + 3, w, h - h / 2 - 3));
    ASSERT_FALSE(upper.isEmpty());
    ASSERT_FALSE(lower.isEmpty());
    EXPECT_NEAR(upper.center().x(), w / 2, 3);
    EXPECT_NEAR(lower.center().x(), w / 2, 3);
    EXPECT_GT(lower.width(), upper.width());
    // The second line sits one line height and 3 below the first.
    const int line = QFontMetrics(Graphics::DefaultFont()).height();
    EXPECT_NEAR(lower.bottom() - upper.bottom(), line + 3, 3);
}

TEST_F(Painting, ConnectionsLieUnderElementsAndTheMarkOverAll)
{
    // The boxes are 48 wide and high, so their centres are (124, 124) and (324, 124), and the
    // connection passes through (224, 124).
    const QFVisualObjectRef a = Add(V::kTypeSensor, 100, 100, 48, 48, AddSensor("a"));
    const QFVisualObjectRef b = Add(V::kTypeSensor, 300, 100, 48, 48, AddSensor("b"));
    a->myShowName = b->myShowName = false;
    Connect(0, 1);
    Connect(0, 7);  // an end outside the list draws nothing
    // An index of -1 selects nothing, which gives a picture without the mark to compare with.
    myWindow->mySelectedVisual = -1;
    const QImage plain = Painted();
    const QImage icon = *QFAppGlobals::myIcons[0];
    // The connection was appended after both icons, yet their opaque pixels are intact, so the
    // painting order does not simply follow the list.
    EXPECT_TRUE(Shows(plain, icon, 100, 100));
    EXPECT_TRUE(Shows(plain, icon, 300, 100));
    EXPECT_EQ(plain.pixel(224, 124), qRgb(0xFF, 0, 0));  // the line between them
    // A connection whose missing end was taken as the origin would leave ink in this corner.
    EXPECT_EQ(InkBounds(plain, QRect(0, 0, 99, 99)), QRect());

    myWindow->mySelectedVisual = 1;
    const QImage marked = Painted();
    // The second box covers columns 300 to 347, so the mark is expected at 300 - 2 = 298 and at
    // 347 + 2 = 349.
    EXPECT_EQ(marked.pixel(298, 110), qRgb(0x8E, 0x8E, 0x8E));  // 2 outside the box
    EXPECT_EQ(marked.pixel(349, 110), qRgb(0x8E, 0x8E, 0x8E));
    EXPECT_EQ(plain.pixel(298, 110), kWhite);
}

TEST_F(Painting, TheFlagChartAndTileStandBesideTheIcon)
{
    const QFServerDefintionRef sensor = AddSensor("down one");
    const QFVisualObjectRef e = Add(V::kTypeSensor, 100, 150, 60, 90, sensor);
    e->myShowName = false;
    myWindow->mySelectedVisual = -1;
    // The flag and the chart are placed by the icon picture's own width, not by the element's box
    // of 60. With a picture 48 wide the flag would stand at (148, 126).
    const int w0 = QFAppGlobals::myIcons[0]->width();
    EXPECT_FALSE(Shows(Painted(), *flag32(), 100 + w0, 150 - w0 / 2));
    {
        // The sensor is changed under the engine lock, and the scope releases it before anything
        // is painted.
        QMutexLocker locker(&EngineLock());
        sensor->SetProperty(SensorProperty::Status, SensorStatus::Down);
        for (int i = 1; i <= 8; ++i)
            sensor->PushValue(QString::number(i * 10));
    }
    EXPECT_TRUE(Shows(Painted(), *flag32(), 100 + w0, 150 - w0 / 2));

    e->myShowHistogram = true;
    QImage chart = Graphics::NewPicture(200, 90);
    {
        // The sensor draws the expected chart itself, so the test checks its place and not its
        // look. The scope ends the Graphics before the picture is read.
        Graphics g(chart);
        sensor->DrawHistogramPure(g);
    }
    EXPECT_TRUE(Shows(Painted(), chart, 100 + w0 + 10, 150)) << "10 right of x + W0, not of x + w";

    // The tile, drawn second, covers the chart's top 80 rows.
    e->myShowDetails = true;
    QImage tile = Graphics::NewPicture(200, 80);
    {
        Graphics g(tile);
        sensor->DrawStatus(g, false);
    }
    const QImage both = Painted();
    EXPECT_TRUE(Shows(both, tile, 100 + w0 + 10, 150));
    // The tile is 80 high and covers rows 150 to 229, so the chart's last 10 rows must still show
    // from row 230.
    EXPECT_TRUE(Shows(both, chart.copy(0, 80, 200, 10), 100 + w0 + 10, 230));

    // The flags of a rectangle show nothing.
    myWindow->myVisuals.clear();
    const QFVisualObjectRef r = Add(V::kTypeRectangle, 100, 150, 60, 90);
    myWindow->mySelectedVisual = -1;
    r->myShowDetails = r->myShowHistogram = true;
    // The area searched reaches far to the right of the box, so a chart or tile beside the
    // rectangle would widen the ink beyond 60 by 90.
    EXPECT_EQ(InkBounds(Painted(), QRect(100, 150, 400, 100)), QRect(100, 150, 60, 90));
}

TEST_F(Painting, ALiveIconRepaintsItselfWhenItsSensorChanges)
{
    const QFServerDefintionRef watched = AddSensor("watched");
    for (int i = 0; i < 5; ++i)
        Add(V::kTypeSensor, 20 + 100 * i, 100, 48, 48, i == 3 ? watched : AddSensor("other"));
    myWindow->Timer1_Action();  // the first tick knows no earlier state
    // Paint events still waiting are delivered now, before the recorder is installed, so they
    // don't count as repaints caused by the change.
    QCoreApplication::processEvents();

    QRegion painted;
    struct Recorder : QObject {
        QRegion* into;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *into |= static_cast<QPaintEvent*>(event)->region();
            // Returning false passes the event on, so the canvas still paints while it is being
            // watched.
            return false;
        }
    } recorder;
    recorder.into = &painted;
    myWindow->MainCanvas->installEventFilter(&recorder);
    {
        QMutexLocker locker(&EngineLock());
        watched->SetProperty(SensorProperty::Status, SensorStatus::Down);
    }
    myWindow->Timer1_Action();
    // The tick leads to a paint event that may arrive later through the event loop, so the test
    // waits for it.
    EXPECT_TRUE(WaitUntil([&] { return !painted.isEmpty(); }, 5000));
    // The watched sensor belongs to the icon with i = 3, at x = 20 + 3 * 100 = 320. All five icons
    // together span 448 pixels, so a width below 200 rules out a repaint of the whole row.
    const QRect icon(320, 100, 48, 48);
    EXPECT_TRUE(painted.boundingRect().contains(icon));
    EXPECT_LT(painted.boundingRect().width(), 200) << "only the changed icon, not the canvas";

    // No change, no paint; and none while a gesture is under way.
    painted = QRegion();
    myWindow->Timer1_Action();
    // The flag is set before the status changes, so this tick does have a change to report and
    // must still leave the canvas alone.
    myWindow->myIsDoingEdit = true;
    {
        QMutexLocker locker(&EngineLock());
        watched->SetProperty(SensorProperty::Status, SensorStatus::Up);
    }
    myWindow->Timer1_Action();
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.isEmpty());
    myWindow->myIsDoingEdit = false;
    myWindow->MainCanvas->removeEventFilter(&recorder);
}

TEST_F(Painting, TheCopyIsTheCanvasWithItsOverlay)
{
    EXPECT_EQ(WorkbenchWindow::OverlayLines(684, 498).size(), 97);
    const QList<QLine> lines = WorkbenchWindow::OverlayLines(684, 498);
    // The end points are expected unclipped: y reaches 603 for a height of 498, and x reaches 703
    // for a width of 684.
    EXPECT_EQ(lines.first(), QLine(0, 0, 684, 3));
    EXPECT_EQ(lines[61], QLine(684, 0, 0, 603));
    // From here the lines start at the top middle, 684 / 2 = 342. The first lines start at the
    // top-left corner, and entry 61 at the top-right.
    EXPECT_EQ(lines[62], QLine(342, 0, 23, 498));
    EXPECT_EQ(lines.last(), QLine(342, 0, 703, 498));
    EXPECT_EQ(WorkbenchWindow::OverlayLines(101, 40).last().p1(), QPoint(50, 0));  // odd width: (W - 1) / 2

    const QFVisualObjectRef r = Add(V::kTypeRectangle, 100, 100, 40, 40);
    myWindow->mySelectedVisual = 0;
    myWindow->InvokeMenuHandler("EditCopy");
    const QImage copy = QGuiApplication::clipboard()->image();
    // The size is asserted first because the pixel checks below use canvas coordinates.
    ASSERT_EQ(copy.size(), myWindow->MainCanvas->size());
    EXPECT_EQ(copy.pixel(98, 120), qRgb(0x8E, 0x8E, 0x8E)) << "the selection mark is copied";
    EXPECT_EQ(copy.pixel(2, 0), qRgb(0xC2, 0xC2, 0xC2)) << "the fan from the top-left corner";
    // The timer does not repaint changed icons while this flag is set, so copying must not leave
    // it on.
    EXPECT_FALSE(myWindow->myIsDoingEdit);
    WorkbenchWindow::InvalidatePicture(nullptr);
}

}  // namespace
