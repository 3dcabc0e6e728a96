/*
 * Drives the About box and the update window through real widgets, mouse clicks and key presses.
 * Each window class hands out the same instance while its window is open. The About box takes the
 * version and the link's address when it is built, so the tests set these first and close the box
 * before they expect new values. Calls to the desktop are caught by a stub, and the close command
 * is tried on windows in front and behind.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "HelpFixture.h"
#include "core/ProgramSettings.h"
#include "core/desktop/QFStandardEvent.h"
#include "framework/base/ApplicationVersion.h"
#include "framework/desktop/FrameworkApplication.h"
#include "help/AboutWindows.h"
#include "help/CheckVersionWindow.h"
#include "support/DesktopOpenerStub.h"

namespace {

class AboutAndUpdateTest : public HelpFixture {
protected:
    void TearDown() override
    {
        HelpFixture::TearDown();
        // The version is shared by the whole process and would otherwise show up in the next test.
        ApplicationVersion::Set(ApplicationVersion());
    }
    static void SetVersion(int major, int minor, int bug, int nonRelease)
    {
        ApplicationVersion version;
        version.MajorVersion = major;
        version.MinorVersion = minor;
        version.BugVersion = bug;
        version.NonReleaseVersion = nonRelease;
        ApplicationVersion::Set(version);
    }
    static void MakeFront(FrameworkWindow* window)
    {
        window->raise();
        window->activateWindow();
        // The front window is also noted by hand, because activation is up to the window system
        // and may come late or not at all. For the same reason the wait below is bounded and its
        // result is not used.
        FrameworkApplication::Instance()->NoteWindowActivated(window);
        SpinUntil([window] { return QApplication::activeWindow() == window; }, 1000);
    }
    // Presses Ctrl+W (the close command) in window, as the front window.
    static void PressCloseCommand(FrameworkWindow* window)
    {
        MakeFront(window);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    }
};

}  // namespace

TEST_F(AboutAndUpdateTest, TheAboutLabelShowsTheFourNumbersOnceBuilt)
{
    // The first three numbers are joined by dots and the fourth stands in brackets, as in 2, 0, 1,
    // 7 giving R2.0.1 [7].
    const struct {
        int major, minor, bug, nonRelease;
        const char* label;
    } cases[] = {{1, 0, 0, 0, "Norvane R1.0.0 [0]"}, {2, 0, 1, 7, "Norvane R2.0.1 [7]"},
                 {10, 12, 103, 2024, "Norvane R10.12.103 [2024]"}};
    for (const auto& c : cases) {
        SetVersion(c.major, c.minor, c.bug, c.nonRelease);
        AboutWindows* about = AboutWindows::Instance();
        EXPECT_EQ(about->StaticText4->text(), c.label);
        EXPECT_TRUE(about->StaticText4->font().italic());
        // Not worked out again while it stays open.
        SetVersion(9, 9, 9, 9);
        EXPECT_EQ(AboutWindows::Instance(), about);
        EXPECT_EQ(about->StaticText4->text(), c.label);
        // Only after closing does Instance() build a new box, which the next case needs to see its
        // own numbers.
        about->close();
    }
}

TEST_F(AboutAndUpdateTest, TheAboutBoxLooksAsLaidOut)
{
    AboutWindows* about = AboutWindows::Instance();
    EXPECT_EQ(about->windowTitle(), "About Norvane");
    // Measured on the widget that holds the controls, so the window frame does not count.
    EXPECT_EQ(about->StaticText3->parentWidget()->size(), QSize(294, 284));
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "not resizable";
    EXPECT_EQ(about->ImageWell1->size(), QSize(134, 132));
    ASSERT_NE(about->ImageWell1->pixmap().isNull(), true) << "the logo";
    // The preference store is fresh in each test, so the link shows the default address.
    EXPECT_EQ(about->StaticText3->text(), ProgramSettings::Default(ProgramSettings::kMakerSiteURL));
    EXPECT_EQ(about->StaticText3->toolTip(), "Click to open the quillfen web.");
    EXPECT_TRUE(about->StaticText3->font().underline());
    EXPECT_EQ(about->StaticText3->palette().color(QPalette::WindowText), QColor(0xFF, 0x19, 0x00));
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(AboutAndUpdateTest, AClickOnTheLinkOpensExactlyTheAddressItShows)
{
    // Has to exist before the first click, so that the call ends up here and opens no browser.
    DesktopOpenerStub opener;
    // Set before the box is built, as that is when the link's text is taken from the preferences.
    preferences->SetProperty(ProgramSettings::kMakerSiteURL, QStringLiteral("http://127.0.0.1:9/maker?page=about"));
    AboutWindows* about = AboutWindows::Instance();
    ASSERT_EQ(about->StaticText3->text(), "http://127.0.0.1:9/maker?page=about");
    QTest::mouseClick(about->StaticText3, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(opener.WaitForCalls(1));
    EXPECT_EQ(opener.Calls(), QStringList{"http://127.0.0.1:9/maker?page=about"});
    // The handler answers false and still opens the address, which makes this the second call.
    EXPECT_FALSE(about->StaticText3_MouseDown(0, 0));
    ASSERT_TRUE(opener.WaitForCalls(2));
    // An open box would keep its old link, so it is closed before the preference changes.
    about->close();

    // What is no web address is shown but never handed to the desktop.
    preferences->SetProperty(ProgramSettings::kMakerSiteURL, QStringLiteral("--help"));
    about = AboutWindows::Instance();
    EXPECT_EQ(about->StaticText3->text(), "--help");
    about->StaticText3_MouseDown(0, 0);
    // The stub has counted two calls so far, so a third would have to come from this click. The
    // short limit matters because success here means waiting the whole time.
    EXPECT_FALSE(opener.WaitForCalls(3, 500));
}

TEST_F(AboutAndUpdateTest, CommandWClosesTheFrontWindowAndOtherKeysDoNothing)
{
    AboutWindows* about = AboutWindows::Instance();
    QTest::keyClick(about, Qt::Key_Q);
    // Without Control the letter W is a plain key and must not close the window.
    QTest::keyClick(about, Qt::Key_W);
    EXPECT_FALSE(about->IsClosed());
    PressCloseCommand(about);
    EXPECT_TRUE(about->IsClosed());

    CheckVersionWindow* update = CheckVersionWindow::Instance();
    AboutWindows* second = AboutWindows::Instance();
    MakeFront(second);
    ASSERT_EQ(QFStandardEvent::GetFrontWindowSkippingGlobalFloaters(), second);
    // Not the front window: the key does nothing to it.
    QTest::keyClick(update, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(update->IsClosed());
    PressCloseCommand(update);
    EXPECT_TRUE(update->IsClosed());
}

TEST_F(AboutAndUpdateTest, TheUpdateWindowIsOneEmptyWindowNoSmallerThanItsMinimum)
{
    CheckVersionWindow* update = CheckVersionWindow::Instance();
    EXPECT_EQ(CheckVersionWindow::Instance(), update);
    EXPECT_EQ(update->windowTitle(), "Find Update");
    EXPECT_TRUE(update->isVisible());
    // The empty name matches any child and only direct children are searched, which yields the
    // widget that fills the window.
    QWidget* content = update->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->findChildren<QWidget*>().isEmpty()) << "no controls";
    EXPECT_GE(content->width(), 429);
    EXPECT_GE(content->height(), 326);
    // The request is far below the minimum, so the content must stay at 429 by 326 or more.
    update->resize(100, 100);
    EXPECT_GE(content->width(), 429);
    EXPECT_GE(content->height(), 326);
    update->resize(800, 600);
    EXPECT_EQ(update->size(), QSize(800, 600)) << "resizable";
}
