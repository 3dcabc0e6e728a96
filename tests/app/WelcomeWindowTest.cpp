/*
 * Drives the start-up window from outside and checks its fixed layout, its version text, the order
 * in which it loads icons and fonts, and what follows when the logo is missing. Much of what is
 * tested is static: the window comes from Instance(), the logo from a replaceable accessor, and
 * the loaded icons and font names land in QFAppGlobals, so a test clears or restores the shared
 * state it relies on. Progress is read through the bar's ValueChanged signal together with the
 * hint text of that moment. The font loader is also called directly, with lists of known length,
 * for cases the installed fonts cannot provide.
 */
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "RecordingReportForms.h"
#include "app/App.h"
#include "app/QFAppGlobalsFonts.h"
#include "app/WelcomeWindow.h"
#include "core/QFAppGlobalsIcons.h"
#include "core/Pictures.h"
#include "framework/desktop/ProgressBar.h"
#include "framework/base/RuntimeException.h"
#include "support/RecordingUserInterface.h"

namespace {

PictureRef NoLogo() { return nullptr; }

// Puts the logo back however the test ends.
struct LogoTakenAway {
    LogoTakenAway() { WelcomeWindow::SetLogoAccessor(NoLogo); }
    // A null accessor brings the normal logo back. That differs from NoLogo, which is a real
    // accessor whose picture is null.
    ~LogoTakenAway() { WelcomeWindow::SetLogoAccessor(nullptr); }
};

QLabel* Label(QWidget* window, const char* name)
{
    // findChild matches the type as well as the name, so a widget of another class with this name
    // gives null.
    return window->findChild<QLabel*>(QLatin1String(name));
}

}  // namespace

TEST(WelcomeWindow, LaidOutAsAModalDialogWithoutCloseBox)
{
    // Instance() hands out one shared window while it exists. The QPointer turns null by itself
    // when that window is destroyed.
    QPointer<WelcomeWindow> window = WelcomeWindow::Instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(WelcomeWindow::Instance(), window.data());
    EXPECT_EQ(window->Title(), "Welcome...");
    EXPECT_EQ(window->size(), QSize(525, 179));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));

    const struct { const char* name; QRect where; } places[] = {
        {"HintText", {234, 149, 161, 20}},   {"ProgressBar1", {407, 151, 100, 20}},
        {"StaticText2", {166, 101, 341, 36}}, {"StaticText3", {166, 14, 348, 75}},
        {"ImageWell1", {20, 14, 134, 132}},  {"StaticText1", {24, 149, 220, 20}}};
    for (const auto& place : places) {
        QWidget* control = window->findChild<QWidget*>(QLatin1String(place.name));
        ASSERT_NE(control, nullptr) << place.name;
        EXPECT_EQ(control->geometry(), place.where) << place.name;
    }
    EXPECT_EQ(Label(window, "HintText")->text(), "Preparing application");
    EXPECT_EQ(Label(window, "StaticText3")->text(),
              "This is a preview - feedback welcome.\n\n"
              "See the 'Scripts' directory for futher instructions regarding 'Generic Sensors'.");
    EXPECT_TRUE(Label(window, "StaticText3")->font().bold());
    EXPECT_EQ(Label(window, "StaticText3")->palette().color(QPalette::WindowText), QColor(255, 25, 0));
    EXPECT_TRUE(Label(window, "StaticText1")->font().italic());
    EXPECT_FALSE(Label(window, "ImageWell1")->pixmap().isNull());
    auto* bar = window->findChild<ProgressBar*>("ProgressBar1");
    EXPECT_EQ(bar->Maximum(), 0);
    EXPECT_EQ(bar->Value(), 0);

    // The label holds the build's version, not the placeholder.
    EXPECT_EQ(Label(window, "StaticText1")->text(),
              WelcomeWindow::VersionLabel(App::MajorVersion(), App::MinorVersion(), App::BugVersion(),
                                          App::NonReleaseVersion()));
    // Without this, the next test that calls Instance() would get this window again instead of a
    // fresh one.
    delete window.data();
}

TEST(WelcomeWindow, VersionLabelShowsTheFourNumbers)
{
    EXPECT_EQ(WelcomeWindow::VersionLabel(2, 0, 1, 7), "Norvane R2.0.1 [7]");
    EXPECT_EQ(WelcomeWindow::VersionLabel(0, 0, 0, 0), "Norvane R0.0.0 [0]");
    EXPECT_EQ(WelcomeWindow::VersionLabel(10, 12, 103, 2024), "Norvane R10.12.103 [2024]");
}

// The whole run: two seconds after it shows, the icons and the fonts load
// with the progress the hint and bar report, and the window closes itself.
TEST(WelcomeWindow, LoadsTheIconSetAndFontsThenClosesItself)
{
    // Both lists outlive a single window, and font names are appended to what is there, so entries
    // left from earlier would spoil the counts below.
    QFAppGlobals::myIcons.clear();
    QFAppGlobals::myFontNames.clear();
    QPointer<WelcomeWindow> window = WelcomeWindow::Instance();
    auto* bar = window->findChild<ProgressBar*>("ProgressBar1");
    QLabel* hint = Label(window, "HintText");
    QStringList progress;  // "hint|maximum|value" at each change of the bar
    // The hint and the maximum are read while the signal is delivered, so an entry also proves
    // that both had been set before the value moved.
    QObject::connect(bar, &ProgressBar::ValueChanged, [&](int value) {
        progress << QStringLiteral("%1|%2|%3").arg(hint->text()).arg(bar->Maximum()).arg(value);
    });

    // Closing ends the modal showing; a time-out ends the test instead.
    QTimer guard;
    // A single-shot timer is no longer active once it has fired. That is how the check after
    // ShowModal() tells a window that closed itself from one closed by this guard.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { if (window) window->close(); });
    guard.start(20000);

    QElapsedTimer clock;
    clock.start();
    window->ShowModal();
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(guard.isActive()) << "the window did not close by itself";
    guard.stop();

    // Timers may fire slightly early, hence the 50 ms of slack. The upper limit stays below the
    // guard's 20 seconds.
    EXPECT_GE(elapsed, WelcomeWindow::kStartDelayMs - 50);
    EXPECT_LT(elapsed, 15000);
    EXPECT_EQ(QFAppGlobals::myIcons.size(), 76u);
    for (size_t i = 0; i < QFAppGlobals::myIcons.size(); ++i)
        EXPECT_TRUE(QFAppGlobals::myIcons[i]) << "icon " << i + 1;
    // Two spot checks tie a position to its picture: index 14 is icon 15 and index 46 is icon 47
    // in the one-based numbering of the message above.
    EXPECT_EQ(QFAppGlobals::myIcons[14], nd001548());
    EXPECT_EQ(QFAppGlobals::myIcons[46], nd004748());

    const QStringList families = QFontDatabase::families();
    EXPECT_EQ(QFAppGlobals::myFontNames, families);

    QStringList expected;
    // The bar is not moved for each of the 76 icons: it reports the first, every tenth and the
    // last.
    for (int value : {1, 10, 20, 30, 40, 50, 60, 70, 76})
        expected << QStringLiteral("Loading visuals|76|%1").arg(value);
    // The bar takes the value 1 whatever the font count, none included.
    const int lastFont = static_cast<int>(families.size()) - 1;
    expected << QStringLiteral("Loading Fonts|%1|1").arg(lastFont);
    // Fonts are reported at every third index from 0. With eight families lastFont is 7 and the
    // bar goes 1, 0, 3, 6, so it can end below its maximum.
    for (int i = 0; i <= lastFont; i += 3)
        expected << QStringLiteral("Loading Fonts|%1|%2").arg(lastFont).arg(i);
    EXPECT_EQ(progress, expected);

    // Closed and gone; the next call would make a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is deleted by a posted event, so the pointer is empty only after the flush above.
    // A window that was merely hidden would still be here.
    EXPECT_FALSE(window);
}

TEST(WelcomeWindow, FontLoadingEdgeCases)
{
    ProgressBar bar;
    QLabel hint;
    QStringList values;
    QObject::connect(&bar, &ProgressBar::ValueChanged, [&](int v) { values << QString::number(v); });

    // No font at all: the maximum becomes -1 and the value stays 1.
    QStringList names;
    QFAppGlobals::LoadFontsFrom({}, names, &bar, &hint);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(bar.Maximum(), -1);
    EXPECT_EQ(bar.Value(), 1);
    EXPECT_EQ(values, QStringList({"1"}));
    EXPECT_EQ(hint.text(), "Loading Fonts");

    // These counts have index 0 as their only multiple of three. A fourth font would add the value
    // 3 to the list.
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        QStringList families;
        for (int i = 0; i < count; ++i)
            families << QStringLiteral("Font %1").arg(i);
        // Starting each round from 50 makes the step to 1 a real change whatever the previous
        // round left. The signal from this call itself is wiped by the clear() that follows.
        bar.SetMaximum(100);
        bar.SetValue(50);
        values.clear();
        names = {QStringLiteral("kept")};
        QFAppGlobals::LoadFontsFrom(families, names, &bar, &hint);
        EXPECT_EQ(names, QStringList{"kept"} + families);  // appended, no guard
        // For one font the maximum is 0, yet the value 1 is still reported, so the bar does not
        // clamp to its maximum.
        EXPECT_EQ(bar.Maximum(), count - 1);
        // Set to 1 first, then once to 0.
        EXPECT_EQ(values, QStringList({"1", "0"}));
    }
}

TEST(WelcomeWindow, MissingLogoRaisesNilObject)
{
    LogoTakenAway noLogo;
    // The exception comes out of Instance() itself, before there is a window to show.
    EXPECT_THROW(WelcomeWindow::Instance(), NilObjectException);
}

TEST(WelcomeWindow, MissingLogoGoesToTheErrorPath)
{
    LogoTakenAway noLogo;
    RecordingUserInterface ui;
    RecordingReportForms forms;
    bool ran = false;
    // The call is posted so that it runs inside event processing, where the exception reaches the
    // application's error handling instead of this test's body.
    QTimer::singleShot(0, App::Instance(), [&] {
        // Set before the call that throws, because nothing after that call runs.
        ran = true;
        WelcomeWindow::Instance()->ShowModal();
    });
    // Fifty passes of up to 20 ms bound the wait to about a second if the posted call does not
    // arrive.
    for (int i = 0; i < 50 && !ran; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ran);
    ASSERT_EQ(forms.bugReports.size(), 1);
    EXPECT_EQ(forms.bugReports.at(0).errorCode, "0");
    EXPECT_EQ(forms.bugReports.at(0).errorMessage, "''[NOE]");
    // The error path ends in exactly one request to quit, which the recording interface counts
    // instead of ending the test program.
    EXPECT_EQ(ui.Quits(), 1);
}
