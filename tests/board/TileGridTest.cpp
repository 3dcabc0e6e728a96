// The board's tile grid: where tiles are painted, which index a point hits,
// the selection frame, the scroll range and the empty-board hint.
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>

#include "board/BoardCanvas.h"
#include "board/MainWindow.h"
#include "framework/draw/Graphics.h"
#include "BoardFixture.h"

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kSelected(0x66, 0x66, 0x66);
const QColor kOther(0xBB, 0xBB, 0xBB);
const int kCanvasWidth = 289;
const int kCanvasHeight = 343;

// A sensor that counts how often it was asked to draw its tile.
class CountingSensor : public QFServerDefintion {
public:
    void DrawStatus(Graphics& g, bool selected) const override
    {
        ++draws;
        QFServerDefintion::DrawStatus(g, selected);
    }
    mutable std::atomic<int> draws{0};
};

QImage Render(MainWindow& board, int width = kCanvasWidth, int height = kCanvasHeight)
{
    QImage image = Graphics::NewPicture(width, height);
    Graphics g(image);
    board.RepaintCanvas(g);
    return image;
}

QColor At(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The colour of the selection frame inside the tile at rect: its four
// corners share it; an invalid colour when they do not.
QColor FrameOf(const QImage& image, const QRect& tile)
{
    const int left = tile.left() + 2;
    const int right = tile.left() + tile.width() - 3;
    const int top = tile.top() + 2;
    const int bottom = tile.top() + 79;
    const QColor c = At(image, left, top);
    if (At(image, right, top) != c || At(image, left, bottom) != c || At(image, right, bottom) != c)
        return QColor();
    return c;
}

class TileGridTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        myBoard = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        myBoard.reset();
        BoardFixture::TearDown();
    }
    void AddSensors(int n)
    {
        for (int i = 0; i < n; ++i)
            AddSensor(QStringLiteral("Sensor %1").arg(i));
    }
    void ScrollTo(int offset)
    {
        myBoard->ScrollBar1->setRange(0, 100000);
        myBoard->ScrollBar1->setValue(offset);
    }
    std::unique_ptr<MainWindow> myBoard;
};

}  // namespace

TEST_F(TileGridTest, ANewBoardHasOneColumnNoSelectionAndItsLayout)
{
    EXPECT_EQ(myBoard->Title(), QStringLiteral("Repository"));
    EXPECT_EQ(myBoard->myColCount, 1);
    EXPECT_EQ(myBoard->mySelectedWatcher, -1);
    EXPECT_FALSE(myBoard->myIsSuspended);
    EXPECT_FALSE(myBoard->DeleteButton->isEnabled());
    EXPECT_TRUE(myBoard->BevelButton1->isEnabled());
    EXPECT_EQ(myBoard->Canvas1->geometry(), QRect(0, 0, 289, 343));
    EXPECT_EQ(myBoard->ScrollBar1->geometry(), QRect(289, 0, 16, 344));
    EXPECT_EQ(myBoard->BevelButton1->geometry(), QRect(0, 343, 26, 22));
    EXPECT_EQ(myBoard->DeleteButton->geometry(), QRect(32, 343, 26, 22));
    EXPECT_EQ(myBoard->ScrollBar1->pageStep(), 80);
    EXPECT_EQ(myBoard->ScrollBar1->singleStep(), 1);
    EXPECT_TRUE(myBoard->Timer1->isActive());
    EXPECT_EQ(myBoard->Timer1->interval(), 500);
    EXPECT_FALSE(myBoard->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(TileGridTest, ControlsFollowTheWindowEdgesWhenItGrows)
{
    myBoard->show();
    const QSize grown = myBoard->size() + QSize(100, 50);
    myBoard->resize(grown);
    ASSERT_TRUE(WaitUntil([&] { return myBoard->Canvas1->width() == 389; }, 2000));
    EXPECT_EQ(myBoard->Canvas1->geometry(), QRect(0, 0, 389, 393));
    EXPECT_EQ(myBoard->ScrollBar1->geometry(), QRect(389, 0, 16, 394));
    EXPECT_EQ(myBoard->BevelButton1->geometry(), QRect(0, 393, 26, 22));
    EXPECT_EQ(myBoard->DeleteButton->geometry(), QRect(32, 393, 26, 22));
}

TEST_F(TileGridTest, AnEmptyBoardIsWhiteWithTheHintCentred)
{
    const QImage image = Render(*myBoard);
    int left = kCanvasWidth, right = -1, top = kCanvasHeight, bottom = -1;
    bool hintColour = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = At(image, x, y);
            if (c == kWhite)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
            hintColour = hintColour || c == QColor(0x11, 0x11, 0x11);
        }
    }
    ASSERT_GE(right, 0) << "no hint drawn";
    EXPECT_TRUE(hintColour);
    // Centred horizontally; the baseline at half the height (the "g" of
    // "using" reaches below it, the capitals above).
    EXPECT_LE(std::abs(left - (kCanvasWidth - 1 - right)), 3);
    EXPECT_LT(top, kCanvasHeight / 2);
    EXPECT_GT(bottom, kCanvasHeight / 2);
    EXPECT_LT(bottom - kCanvasHeight / 2, 6);
    // The scroll range cannot fall below its minimum.
    EXPECT_EQ(myBoard->ScrollBar1->maximum(), 0);
    EXPECT_EQ(myBoard->ScrollBar1->minimum(), 0);
}

TEST_F(TileGridTest, TilesLieInRowsAndColumnsWithTheScrollRangeCountingSensors)
{
    struct Case {
        int columns;
        int sensors;
        QList<QPoint> corners;  // top-left of each tile, scroll offset 0
        QList<QPoint> empty;    // tile places with no tile
        int maximum;
    } cases[] = {
        {1, 3, {{0, 0}, {0, 80}, {0, 160}}, {{0, 240}}, 160},
        {2, 3, {{0, 0}, {144, 0}, {0, 80}}, {{144, 80}}, 160},
        {3, 4, {{0, 0}, {96, 0}, {192, 0}, {0, 80}}, {{96, 80}, {192, 80}}, 240},
        {5, 7, {{0, 0}, {57, 0}, {114, 0}, {171, 0}, {228, 0}, {0, 80}, {57, 80}}, {{114, 80}}, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.sensors << " sensors");
        {
            QMutexLocker locker(&EngineLock());
            Engine().GetServerList().clear();
        }
        AddSensors(c.sensors);
        myBoard->SetColumns(c.columns);
        const QImage image = Render(*myBoard);
        const int width = kCanvasWidth / c.columns;
        for (int i = 0; i < c.sensors; ++i) {
            const QRect tile = myBoard->TileRect(i, kCanvasWidth);
            EXPECT_EQ(tile, QRect(c.corners[i], QSize(width, 80))) << "tile " << i;
            EXPECT_EQ(FrameOf(image, tile), kOther) << "tile " << i;
        }
        for (const QPoint& p : c.empty)
            EXPECT_EQ(FrameOf(image, QRect(p, QSize(width, 80))), kWhite) << p.x() << "," << p.y();
        EXPECT_EQ(myBoard->ScrollBar1->maximum(), c.maximum);
    }
}

TEST_F(TileGridTest, ScrollingSkipsTilesWhollyAboveTheView)
{
    QList<std::shared_ptr<CountingSensor>> sensors;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<CountingSensor>();
        Engine().AddServer(s);
        sensors.append(s);
    }
    Render(*myBoard);  // sets the range: 160
    myBoard->ScrollBar1->setValue(80);
    for (auto& s : sensors)
        s->draws = 0;
    const QImage image = Render(*myBoard);
    EXPECT_EQ(sensors[0]->draws, 0);
    EXPECT_EQ(sensors[1]->draws, 1);
    EXPECT_EQ(sensors[2]->draws, 1);
    EXPECT_EQ(myBoard->TileRect(1, kCanvasWidth).topLeft(), QPoint(0, 0));
    EXPECT_EQ(FrameOf(image, QRect(0, 0, 289, 80)), kOther);
    EXPECT_EQ(FrameOf(image, QRect(0, 80, 289, 80)), kOther);
    EXPECT_EQ(FrameOf(image, QRect(0, 160, 289, 80)), kWhite);

    // A tile partly above the view is drawn, cut at the top.
    myBoard->ScrollBar1->setValue(40);
    sensors[0]->draws = 0;
    Render(*myBoard);
    EXPECT_EQ(sensors[0]->draws, 1);
}

// Every tile drawn into a picture of its own, framed with the pen, and
// copied into a white picture of the canvas's size, which clips what lies
// outside it: what the board must show, tiles out of view included.
QImage EveryTileComposed(const QList<std::shared_ptr<CountingSensor>>& sensors, int columns, int offset,
                         int selected)
{
    QImage canvas = Graphics::NewPicture(kCanvasWidth, kCanvasHeight);
    QPainter onCanvas(&canvas);
    const int width = kCanvasWidth / columns;
    for (int i = 0; i < sensors.size(); ++i) {
        QImage tile = Graphics::NewPicture(width, 80);
        {
            Graphics g(tile);
            sensors[i]->QFServerDefintion::DrawStatus(g, false);
        }
        QPainter frame(&tile);
        QPen pen(i == selected ? kSelected : kOther);
        pen.setWidth(0);
        frame.setPen(pen);
        frame.drawRect(2, 2, width - 5, 77);
        frame.end();
        onCanvas.drawImage(width * (i % columns), (i / columns) * 80 - offset, tile);
    }
    return canvas;
}

TEST_F(TileGridTest, TilesOutOfViewAreNotDrawnAndTheGridShowsTheSame)
{
    const QStringList kinds = {SensorKind::Apache, SensorKind::HTTPPing, SensorKind::TCPWatcher,
                               SensorKind::Generic, SensorKind::Undefined};
    QList<std::shared_ptr<CountingSensor>> sensors;
    for (int i = 0; i < 13; ++i) {
        auto s = std::make_shared<CountingSensor>();
        s->SetProperty(SensorProperty::Name, QStringLiteral("Sensor %1 with a long name").arg(i));
        s->SetProperty(SensorProperty::Kind, kinds[i % kinds.size()]);
        s->SetProperty(SensorProperty::Status, i % 3 == 0 ? SensorStatus::Down : SensorStatus::Up);
        if (i % 3 == 0)
            s->SetDownSinceDate(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        s->PushValue(QString::number(i + 1));
        Engine().AddServer(s);
        sensors.append(s);
    }
    myBoard->SetColumns(2);
    myBoard->Canvas1_MouseDown(200, 100);  // selects index 3
    // Rows from 40 pixels above the view: the first and the fifth cut by an
    // edge, the sixth and seventh (indexes 10 to 12) wholly below the view.
    for (const int offset : {40, 0, 80}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        Render(*myBoard);
        ScrollTo(offset);
        for (auto& s : sensors)
            s->draws = 0;
        const QImage image = Render(*myBoard);
        for (int i = 0; i < sensors.size(); ++i) {
            const int top = (i / 2) * 80 - offset;
            const bool inView = top + 80 > 0 && top < kCanvasHeight;
            EXPECT_EQ(sensors[i]->draws, inView ? 1 : 0) << "tile " << i;
        }
        EXPECT_TRUE(image == EveryTileComposed(sensors, 2, offset, 3)) << "the pixels differ";
    }
}

TEST_F(TileGridTest, ClickedIndexIsRowTimesColumnsPlusColumn)
{
    struct Case {
        int columns;
        int offset;
        int x, y;
        int index;
    } cases[] = {
        {2, 0, 150, 90, 3},   {1, 0, 10, 10, 0},   {1, 0, 10, 79, 0},   {1, 0, 10, 80, 1},
        {1, 80, 10, 10, 1},   {1, 40, 10, 39, 0},  {1, 40, 10, 40, 1},  {3, 0, 95, 0, 0},
        {3, 0, 96, 0, 1},     {3, 0, 288, 100, 5}, {2, 80, 0, 0, 2},    {1, 0, 10, 1000, 12},
        {5, 0, 284, 0, 4},
        // The strip right of the last column (289 = 5 x 57 + 4) belongs to
        // the last column.
        {5, 0, 285, 0, 4},    {5, 0, 288, 85, 9},
    };
    for (const Case& c : cases) {
        myBoard->SetColumns(c.columns);
        ScrollTo(c.offset);
        EXPECT_EQ(myBoard->GetClickedIndex(c.x, c.y), c.index)
            << c.columns << " columns, offset " << c.offset << ", (" << c.x << "," << c.y << ")";
    }
}

TEST_F(TileGridTest, TheSelectedTileIsFramedDarkerAndAClickBeyondTheListSelectsNone)
{
    AddSensors(3);
    EXPECT_TRUE(myBoard->Canvas1_MouseDown(20, 100));
    EXPECT_EQ(myBoard->mySelectedWatcher, 1);
    EXPECT_TRUE(myBoard->DeleteButton->isEnabled());
    QImage image = Render(*myBoard);
    EXPECT_EQ(FrameOf(image, myBoard->TileRect(0, kCanvasWidth)), kOther);
    EXPECT_EQ(FrameOf(image, myBoard->TileRect(1, kCanvasWidth)), kSelected);
    EXPECT_EQ(FrameOf(image, myBoard->TileRect(2, kCanvasWidth)), kOther);

    EXPECT_TRUE(myBoard->Canvas1_MouseDown(20, 300));
    EXPECT_EQ(myBoard->mySelectedWatcher, 3);
    EXPECT_FALSE(myBoard->DeleteButton->isEnabled());
    image = Render(*myBoard);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FrameOf(image, myBoard->TileRect(i, kCanvasWidth)), kOther) << i;

    // Beside the last tile of a row in two columns: beyond the list too.
    myBoard->SetColumns(2);
    myBoard->Canvas1_MouseDown(200, 100);
    EXPECT_EQ(myBoard->mySelectedWatcher, 3);
    EXPECT_FALSE(myBoard->DeleteButton->isEnabled());
    myBoard->Canvas1_MouseDown(200, 10);
    EXPECT_EQ(myBoard->mySelectedWatcher, 1);
    EXPECT_TRUE(myBoard->DeleteButton->isEnabled());
}

TEST_F(TileGridTest, MousePressesOnTheCanvasReachTheBoard)
{
    AddSensors(3);
    myBoard->show();
    QTest::mouseClick(myBoard->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(30, 170));
    EXPECT_EQ(myBoard->mySelectedWatcher, 2);
    EXPECT_EQ(myBoard->myMouseLastX, 30);
    EXPECT_EQ(myBoard->myMouseLastY, 170);
    EXPECT_TRUE(myBoard->DeleteButton->isEnabled());
}

TEST_F(TileGridTest, ColumnsAreOneToFiveAndRepaintAtOnce)
{
    AddSensors(3);
    myBoard->SetColumns(3);
    EXPECT_EQ(myBoard->myColCount, 3);
    const QImage image = Render(*myBoard);
    EXPECT_EQ(FrameOf(image, QRect(192, 0, 96, 80)), kOther);
    myBoard->SetColumns(0);
    myBoard->SetColumns(6);
    EXPECT_EQ(myBoard->myColCount, 3);
}

TEST_F(TileGridTest, TheCanvasPaintsThroughItsPaintEvent)
{
    AddSensors(2);
    myBoard->Canvas1_MouseDown(5, 5);
    QImage image(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    myBoard->Canvas1->render(&image);
    EXPECT_EQ(FrameOf(image, QRect(0, 0, 289, 80)), kSelected);
    EXPECT_EQ(FrameOf(image, QRect(0, 80, 289, 80)), kOther);
    EXPECT_EQ(At(image, 100, 300), kWhite);
}

namespace {

// One user step on the board and the offset it leaves.
struct ScrollStep {
    enum Kind { WheelOnCanvas, WheelOnScrollBar, KeyOnBoard, KeyOnScrollBar } kind;
    int amount;  // the wheel's angle (120 a notch, positive away from the user), or the key
    int offset;
};

void Perform(MainWindow& board, const ScrollStep& step)
{
    QWidget* target = nullptr;
    switch (step.kind) {
    case ScrollStep::WheelOnCanvas:
    case ScrollStep::WheelOnScrollBar: {
        target = step.kind == ScrollStep::WheelOnCanvas ? static_cast<QWidget*>(board.Canvas1) : board.ScrollBar1;
        const QPointF at(target->width() / 2, target->height() / 2);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, step.amount), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        return;
    }
    case ScrollStep::KeyOnBoard:
        QTest::keyClick(&board, static_cast<Qt::Key>(step.amount));
        return;
    case ScrollStep::KeyOnScrollBar:
        QTest::keyClick(board.ScrollBar1, static_cast<Qt::Key>(step.amount));
        return;
    }
}

class BoardScrolling : public TileGridTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// 40 sensors at the board's default size: the canvas shows 4 whole rows, and
// the range counts sensors, (40 - 1) x 80, in any number of columns.
TEST_P(BoardScrolling, WheelAndPagingKeysMoveTheOffsetByTileRows)
{
    const int columns = GetParam();
    AddSensors(40);
    myBoard->SetColumns(columns);
    myBoard->show();
    ASSERT_EQ(myBoard->Canvas1->size(), QSize(kCanvasWidth, kCanvasHeight));
    Render(*myBoard);
    ASSERT_EQ(myBoard->ScrollBar1->maximum(), 3120);

    using S = ScrollStep;
    const ScrollStep steps[] = {
        {S::WheelOnCanvas, -120, 80},
        {S::WheelOnScrollBar, -360, 320},
        {S::WheelOnCanvas, -60, 360},  // a wheel with finer steps adds up
        {S::WheelOnCanvas, -60, 400},
        {S::WheelOnScrollBar, 120, 320},
        {S::KeyOnBoard, Qt::Key_PageDown, 640},
        {S::KeyOnScrollBar, Qt::Key_PageDown, 960},
        {S::KeyOnBoard, Qt::Key_PageUp, 640},
        {S::KeyOnBoard, Qt::Key_End, 3120},
        {S::WheelOnCanvas, -120, 3120},
        {S::KeyOnScrollBar, Qt::Key_PageDown, 3120},
        {S::KeyOnScrollBar, Qt::Key_PageUp, 2800},
        {S::KeyOnScrollBar, Qt::Key_Home, 0},
        {S::WheelOnScrollBar, 120, 0},
        {S::KeyOnBoard, Qt::Key_PageUp, 0},
        {S::KeyOnScrollBar, Qt::Key_End, 3120},
        {S::KeyOnBoard, Qt::Key_Home, 0},
    };
    int n = 0;
    for (const ScrollStep& step : steps) {
        Perform(*myBoard, step);
        EXPECT_EQ(myBoard->ScrollBar1->value(), step.offset) << "step " << n;
        // What is drawn follows the offset: the tile under the top-left
        // corner is the first of the row scrolled to.
        EXPECT_EQ(myBoard->GetClickedIndex(0, 0), step.offset / 80 * columns) << "step " << n;
        ++n;
    }
    // At the end of the range in one column the last tile is at the top; in
    // five the view lies past the last row.
    myBoard->ScrollBar1->setValue(3120);
    const QImage image = Render(*myBoard);
    EXPECT_EQ(FrameOf(image, QRect(0, 0, kCanvasWidth / columns, 80)), columns == 1 ? kOther : kWhite);
}

INSTANTIATE_TEST_SUITE_P(OneAndFiveColumns, BoardScrolling, ::testing::Values(1, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Columns";
                         });

// On a dense screen the board composes its tiles at the screen's ratio: the
// same grid, each logical pixel drawn with 2 x 2 pixels, frames included.
TEST_F(TileGridTest, AtDevicePixelRatioTwoTheGridIsDrawnWithTwiceThePixels)
{
    AddSensors(3);
    myBoard->Canvas1_MouseDown(5, 90);
    const QImage plain = Render(*myBoard);
    QImage dense = Graphics::NewPicture(kCanvasWidth, kCanvasHeight, 2.0);
    {
        Graphics g(dense);
        myBoard->RepaintCanvas(g);
    }
    ASSERT_EQ(dense.size(), QSize(2 * kCanvasWidth, 2 * kCanvasHeight));
    for (int i = 0; i < 3; ++i) {
        const QRect tile = myBoard->TileRect(i, kCanvasWidth);
        const QColor frame = FrameOf(plain, tile);
        EXPECT_EQ(frame, i == 1 ? kSelected : kOther);
        // The frame's corner pixel and the whole 2 x 2 block around it.
        const QPoint corner(2 * (tile.left() + 2), 2 * (tile.top() + 2));
        for (const QPoint& d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
            EXPECT_EQ(At(dense, corner.x() + d.x(), corner.y() + d.y()), frame) << "tile " << i;
        EXPECT_EQ(At(dense, corner.x() + 2, corner.y() + 2), kWhite) << "tile " << i;
    }
    EXPECT_EQ(At(dense, 200, 2 * 300), kWhite);
}
