/*
 * Checks the network calculator, the clipboard viewer and the security notice through what a user
 * sees: texts, sizes, drawn pixels and the keys that close them. A test takes its window from
 * Instance, shows it and closes it again. Closing only posts the deletion, so it has to be
 * delivered by hand before a new window can be expected. Fresh preferences are set before each
 * test and dropped after it.
 */
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "framework/desktop/FrameworkApplication.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "tools/ClipboardWindow.h"
#include "tools/NetworkCalcWindow.h"
#include "tools/SecurityCheckWindow.h"

namespace {

class SmallWindows : public ::testing::Test {
protected:
    // Fresh for each test, so a position stored by one does not move the windows of another.
    void SetUp() override { QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>()); }
    void TearDown() override
    {
        // Closed windows are destroyed first, while the preferences are still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFGlobals::SetPreferences(nullptr);
    }
    static bool Closes(ToolWindow* window, Qt::Key key, QWidget* focus)
    {
        // Turns null only when the window is really destroyed, so a window that merely hides gives
        // false.
        QPointer<ToolWindow> watched(window);
        window->show();
        QTest::keyClick(focus, key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }

    TempHome home;
};

// A picture whose left half is red and right half blue.
QImage HalfAndHalf(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // Everything starts blue and the loop paints the columns below width / 2 red: with a width of
    // 100, columns 0 to 49.
    picture.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            picture.setPixelColor(x, y, Qt::red);
    return picture;
}

}  // namespace

TEST_F(SmallWindows, TheCalculatorComputesNothingAndReturnOrEscapeClosesIt)
{
    NetworkCalcWindow* form = NetworkCalcWindow::Instance();
    EXPECT_EQ(form->windowTitle(), "Network Calculator");
    EXPECT_EQ(form->StaticText2->text(), "Nework Mask");
    // Equal limits mean the height cannot be changed.
    EXPECT_EQ(form->minimumHeight(), form->maximumHeight());
    EXPECT_EQ(form->PopupMenu1->currentText(), "Class C");
    EXPECT_EQ(form->PopupMenu1->count(), 3);
    form->show();
    QTest::keyClicks(form->EditField1, "192.168.1.0");
    QTest::keyClicks(form->EditField2, "255.255.255.0");
    form->PopupMenu1->setCurrentIndex(2);
    // Checked after both inputs and a class were entered, so the empty fields show that nothing is
    // computed.
    for (QLineEdit* result : {form->EditField3, form->EditField4, form->EditField5, form->EditField6}) {
        EXPECT_TRUE(result->text().isEmpty());
        EXPECT_TRUE(result->isReadOnly());
        EXPECT_FALSE(result->isEnabled());
    }
    EXPECT_TRUE(Closes(form, Qt::Key_Return, form->EditField1));
    // The first window is already gone, so the first Instance call here makes a new one and the
    // second returns that same window, whichever argument is evaluated first.
    EXPECT_TRUE(Closes(NetworkCalcWindow::Instance(), Qt::Key_Escape, NetworkCalcWindow::Instance()->EditField2));
}

TEST_F(SmallWindows, TheCalculatorReopensEmptyAtItsStoredPosition)
{
    // Has to be stored before the window is placed; the text "210,160" comes back as the point
    // checked below.
    QFGlobals::GetPreferences()->SetProperty("winPrefixnetworkCalcWindow", "210,160");
    QPointer<NetworkCalcWindow> form = NetworkCalcWindow::Instance();
    form->show();
    QTest::keyClicks(form->EditField1, "10.0.0.1");
    form->PopupMenu1->setCurrentIndex(1);
    // The button closes the window as the keys do.
    form->PushButton1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(form.isNull());
    NetworkCalcWindow* again = NetworkCalcWindow::Instance();
    again->show();
    emit FrameworkApplication::Instance()->Opened();
    // Neither the typed address nor the choice at index 1 survives; the new window starts with its
    // defaults.
    EXPECT_TRUE(again->EditField1->text().isEmpty());
    EXPECT_EQ(again->PopupMenu1->currentText(), "Class C");
    EXPECT_EQ(again->frameGeometry().topLeft(), QPoint(210, 160));
    again->close();
}

TEST_F(SmallWindows, TheClipboardPictureIsStretchedToTheCanvas)
{
    QGuiApplication::clipboard()->setImage(HalfAndHalf(100, 50));
    ClipboardWindow* window = ClipboardWindow::Instance();
    EXPECT_EQ(window->windowTitle(), "Clipboard");
    window->show();
    ASSERT_EQ(window->Canvas1->size(), QSize(300, 300));
    // grab paints the widget into a picture, so the pixels do not depend on what the screen shows.
    QImage shown = window->Canvas1->grab().toImage();
    // Three times wider and six times higher: red to x 149, blue from 150.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    // The edge lies at 50 * 3 = 150. Sampling at 148 and 151 leaves out the columns next to it,
    // where scaling may blend the colours.
    EXPECT_EQ(shown.pixelColor(148, 299), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(151, 0), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(299, 299), QColor(Qt::blue));

    // The factors are now 6 across and 3 down, so the picture follows the canvas without keeping
    // its proportions. The edge moves to 50 * 6 = 300, between the samples at 298 and 302.
    window->Canvas1->resize(600, 150);
    shown = window->Canvas1->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(600, 150));
    EXPECT_EQ(shown.pixelColor(298, 149), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(302, 0), QColor(Qt::blue));
    window->close();
}

TEST_F(SmallWindows, WithTextOrNothingOnTheClipboardTheCanvasStaysBlank)
{
    ClipboardWindow* window = ClipboardWindow::Instance();
    window->show();
    // Blank means the plain background colour of the canvas.
    const QColor ground = window->Canvas1->palette().color(QPalette::Window);
    // The second pass clears the text set by the first, so both cases run on the same open window.
    for (bool text : {true, false}) {
        if (text)
            QGuiApplication::clipboard()->setText("not a picture");
        else
            QGuiApplication::clipboard()->clear();
        const QImage shown = window->Canvas1->grab().toImage();
        EXPECT_EQ(shown.pixelColor(10, 10), ground);
        EXPECT_EQ(shown.pixelColor(290, 290), ground);
    }
    window->close();
}

TEST_F(SmallWindows, TheSecurityNoticeIsFixedAndReturnOrEscapeClosesIt)
{
    SecurityCheckWindow* notice = SecurityCheckWindow::Instance();
    EXPECT_EQ(notice->windowTitle(), "Security Check");
    EXPECT_EQ(notice->StaticText1->text(), "Module about to be finished...");
    const QStringList paragraphs = notice->StaticText2->text().split("\n\n");
    // Fatal on failure, because the lines below index the list up to 3.
    ASSERT_EQ(paragraphs.size(), 4);
    EXPECT_TRUE(paragraphs.at(0).startsWith("An upcoming release of NRV remotely scans"));
    EXPECT_TRUE(paragraphs.at(2).startsWith("In case you'd like to request a scan right now, feel free to forward an "
                                            "email to "));
    EXPECT_EQ(paragraphs.at(3),
              "Note: 'Security Check' is a paid sevice. Furthermore, we offer this service only for systems owned by you.");
    // Equal limits in both directions fix the size, so a maximize button would have no use.
    EXPECT_EQ(notice->minimumSize(), notice->maximumSize());
    EXPECT_FALSE(notice->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(notice->palette().color(QPalette::Window), QColor(0x81, 0x81, 0x81));
    // The key goes to the notice itself rather than to a field inside it.
    EXPECT_TRUE(Closes(notice, Qt::Key_Return, notice));
    EXPECT_TRUE(Closes(SecurityCheckWindow::Instance(), Qt::Key_Escape, SecurityCheckWindow::Instance()));
}
