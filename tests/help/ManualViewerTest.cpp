/*
 * Checks a viewer that shows a PDF manual and pages through it with a slider from 0 to 100. The
 * tests write their own file into a temporary folder and lead the viewer to it through a locator
 * function, so the file must be there before the viewer is opened. Pages stand in for time: the
 * duration is the number of pages, and the slider's value picks a share of it. A missing or
 * unreadable file leaves the window open and empty after one message.
 */
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QSlider>
#include <QTemporaryDir>

#include "HelpFixture.h"
#include "help/ManualViewerWindow.h"

namespace {

const QString kMissing = QStringLiteral("Sorry. The manual called 'NRV.pdf' could not be found.");

// The locator is a free function and cannot reach the fixture's members, so the path is passed
// through this variable.
QString theManual;

QString TheTestsManual()
{
    return theManual;
}

// Pixels of a page's type: the page itself is white, the player grey.
int DarkPixels(const QImage& image)
{
    // A grey value below 64 of 255 counts as type, which leaves out the white page, the grey
    // around it and faint edges of the letters.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    return dark;
}

class ManualViewerTest : public HelpFixture {
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // This sets the path only. No file exists there until a test writes one, which is how the
        // test of a missing manual gets its case.
        theManual = myDir.filePath(QStringLiteral("NRV.pdf"));
        ManualViewerWindow::SetManualLocator(TheTestsManual);
    }
    void TearDown() override
    {
        // Closes the windows first, while the locator they were opened with is still in place.
        HelpFixture::TearDown();
        ManualViewerWindow::SetManualLocator(nullptr);
    }
    // A manual of pages pages, each its number in large type, 400 by 300 points.
    void WriteManual(int pages)
    {
        QPdfWriter writer(theManual);
        writer.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        // The writer starts out with its first page, so newPage() is called from the second page
        // on. Calling it each time would leave an empty page in front.
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter, QString::number(page));
        }
    }
    ManualViewerWindow* OpenViewer()
    {
        ManualViewerWindow* viewer = ManualViewerWindow::Instance();
        LetWindowsOpen();
        return viewer;
    }
    // The slider let go at value.
    static void Slide(ManualViewerWindow* viewer, int value)
    {
        viewer->Slider1->setSliderPosition(value);
        // Without tracking a new slider position does not change the value; setting the value is
        // what commits the move, as letting go does.
        viewer->Slider1->setValue(value);
    }

    // Destroyed after TearDown(), so the viewer is gone before its file and folder are removed.
    QTemporaryDir myDir;
};

}  // namespace

TEST_F(ManualViewerTest, TheManualIsShownAtItsSizeAndTheSliderPagesThroughIt)
{
    WriteManual(601);
    ManualViewerWindow* viewer = OpenViewer();
    ASSERT_NE(viewer->myMovie, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Manual Viewer");
    EXPECT_EQ(viewer->HintField->text(), "NRV.pdf");
    EXPECT_EQ(viewer->MovieDuration(), 601);
    // One point of the page takes one pixel, and the strip adds its height to the page's 300.
    EXPECT_EQ(viewer->Content()->size(), QSize(400, 300 + ManualViewerWindow::kStripHeight));
    EXPECT_EQ(ui.Messages(), QStringList{"100"}) << "the slider's maximum follows the load";
    EXPECT_EQ(viewer->Slider1->maximum(), 100);
    EXPECT_FALSE(viewer->Slider1->hasTracking());

    // The time is value * 601 / 100 without its fraction: 50 gives 300.5 and so 300, 99 gives
    // 594.99 and so 594. Pages count from 0, so the time 601 at the very end is held at the last
    // page, 600.
    const struct {
        int value;
        qint64 time;
        int page;
    } steps[] = {{50, 300, 300}, {100, 601, 600}, {0, 0, 0}, {1, 6, 6}, {99, 594, 594}};
    for (const auto& step : steps) {
        Slide(viewer, step.value);
        EXPECT_EQ(viewer->MovieTime(), step.time) << step.value;
        EXPECT_EQ(viewer->PageShown(), step.page) << step.value;
    }

    // The player draws the page it shows.
    Slide(viewer, 50);
    // The page may be drawn some time after the slider has moved, so the player is grabbed again
    // and again until type appears.
    ASSERT_TRUE(SpinUntil([&] { return DarkPixels(viewer->MoviePlayer1->grab().toImage()) > 0; }, 5000));

    // Shown again while open: not loaded again.
    EXPECT_EQ(ManualViewerWindow::Instance(), viewer);
    LetWindowsOpen();
    // A second load would have added another message to the list.
    EXPECT_EQ(ui.Messages().size(), 1);
}

TEST_F(ManualViewerTest, AMissingManualIsToldOncePerWindowAndTheSliderDoesNothing)
{
    ManualViewerWindow* viewer = OpenViewer();
    EXPECT_EQ(ui.Messages(), QStringList{kMissing});
    EXPECT_EQ(viewer->myMovie, nullptr);
    EXPECT_EQ(viewer->HintField->text(), "");
    EXPECT_FALSE(viewer->IsClosed()) << "the window stays open, empty";
    // With no manual the duration is 0, so any slider value leads to time 0.
    Slide(viewer, 60);
    EXPECT_EQ(viewer->MovieTime(), 0);
    EXPECT_EQ(viewer->MovieDuration(), 0);
    EXPECT_EQ(DarkPixels(viewer->MoviePlayer1->grab().toImage()), 0) << "nothing to show";
    EXPECT_EQ(ManualViewerWindow::Instance(), viewer);
    LetWindowsOpen();
    EXPECT_EQ(ui.Messages().size(), 1);

    // The next window looks again.
    viewer->close();
    // Writes to the same path that was empty before, so the next window succeeds only if the
    // earlier miss was not remembered.
    WriteManual(3);
    ui.Clear();
    ManualViewerWindow* next = OpenViewer();
    ASSERT_NE(next->myMovie, nullptr);
    EXPECT_EQ(next->MovieDuration(), 3);
    EXPECT_EQ(ui.Messages(), QStringList{"100"});
}

TEST_F(ManualViewerTest, AFileThatIsNoPDFIsToldAndLeavesTheWindowEmpty)
{
    QFile file(theManual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and begins like a PDF but has no document structure. It is therefore found
    // and fails on loading, which brings the message about opening and not the one about finding.
    file.write("%PDF-1.4 this is not a document at all");
    file.close();
    ManualViewerWindow* viewer = OpenViewer();
    EXPECT_EQ(ui.Messages(), QStringList{"Sorry. The manual called 'NRV.pdf' could not be opened."});
    EXPECT_EQ(viewer->myMovie, nullptr);
    Slide(viewer, 100);
    EXPECT_EQ(viewer->MovieTime(), 0);
}
