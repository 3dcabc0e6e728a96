/*
 * Builds the start-up window in code and runs the program's global initialisation from it.
 * ShowModal blocks in a local event loop; the first show event starts a single-shot timer, and its
 * timeout reaches RunInit, which hands the progress bar and the hint label to InitAppGlobals and
 * then closes the window. An accepted close emits Closed, which ends the loop. The window deletes
 * itself after closing and the static QPointer then reads null, so a later Instance call builds a
 * fresh window.
 */
#include "app/WelcomeWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "app/App.h"
#include "app/QFAppGlobalsFonts.h"
#include "core/Pictures.h"
#include "framework/base/ApplicationVersion.h"
#include "framework/base/RuntimeException.h"
#include "framework/desktop/ProgressBar.h"

namespace {

const QString kTitle = QStringLiteral("Welcome...");
const QString kPreparing = QStringLiteral("Preparing application");
const QString kRights = QStringLiteral("Copyright \u00A9 The Norvane developers.\nAll rights reserved.");
const QString kNotice = QStringLiteral(
    "This is a preview - feedback welcome.\n"
    "\n"
    "See the 'Scripts' directory for futher instructions regarding 'Generic Sensors'.");
const QString kLabelPlaceholder = QStringLiteral("Label:");
const QColor kNoticeColour(0xFF, 0x19, 0x00);
constexpr int kWidth = 525;
constexpr int kHeight = 179;
// The layout's text size, in the same pixels as its geometry.
constexpr int kTextPixelSize = 12;

// Read once in each construction, so a new accessor affects only windows built after the change.
WelcomeWindow::LogoAccessor theLogoAccessor = logoFront;

// The parent owns the label. AlignTop is added here, so callers pass just the horizontal part. The
// font is sized in pixels, not points, so that the text keeps its proportion to the fixed pixel
// rectangles.
QLabel* MakeText(QWidget* parent, const char* name, const QString& text, QRect where, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    label->setAlignment(align | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(kTextPixelSize);
    label->setFont(font);
    return label;
}

}  // namespace

QPointer<WelcomeWindow> WelcomeWindow::theInstance;

WelcomeWindow* WelcomeWindow::Instance()
{
    // If the constructor throws, the assignment never happens: theInstance stays null and the next
    // call tries again.
    if (!theInstance)
        theInstance = new WelcomeWindow;
    return theInstance;
}

void WelcomeWindow::SetLogoAccessor(LogoAccessor accessor)
{
    // Null puts the default back, which lets the constructor call the pointer without a test.
    theLogoAccessor = accessor ? accessor : logoFront;
}

WelcomeWindow::WelcomeWindow()
{
    setObjectName(QStringLiteral("WelcomeWindow"));
    // Closing schedules deletion, so the window has to live on the heap, as Instance creates it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A modal dialog without a close box: only the loading closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    setFixedSize(kWidth, kHeight);

    HintText = MakeText(this, "HintText", kPreparing, QRect(234, 149, 161, 20), Qt::AlignHCenter);

    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(407, 151, 100, 20);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->SetMaximum(0);
    ProgressBar1->SetValue(0);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(kStartDelayMs);
    connect(&Timer1, &QTimer::timeout, this, &WelcomeWindow::Timer1_Action);

    StaticText2 = MakeText(this, "StaticText2", kRights, QRect(166, 101, 341, 36), Qt::AlignHCenter);
    StaticText2->setWordWrap(true);

    StaticText3 = MakeText(this, "StaticText3", kNotice, QRect(166, 14, 348, 75), Qt::AlignHCenter);
    StaticText3->setWordWrap(true);
    QFont bold = StaticText3->font();
    bold.setBold(true);
    StaticText3->setFont(bold);
    QPalette red = StaticText3->palette();
    red.setColor(QPalette::WindowText, kNoticeColour);
    StaticText3->setPalette(red);

    ImageWell1 = new QLabel(this);
    ImageWell1->setObjectName(QStringLiteral("ImageWell1"));
    ImageWell1->setGeometry(20, 14, 134, 132);
    ImageWell1->setAlignment(Qt::AlignCenter);
    const PictureRef logo = theLogoAccessor();
    // Without its logo the window cannot be made; the half-made window is
    // taken apart as the error leaves the constructor.
    if (!logo)
        throw NilObjectException();
    ImageWell1->setPixmap(QPixmap::fromImage(*logo));

    StaticText1 = MakeText(this, "StaticText1", kLabelPlaceholder, QRect(24, 149, 220, 20), Qt::AlignLeft);
    QFont italic = StaticText1->font();
    italic.setItalic(true);
    StaticText1->setFont(italic);
    // Replaces the placeholder before the window is first shown.
    StaticText1_Open();

    // Half the window's size is taken off the centre to get the top-left corner. With 1920 x 1080
    // available from the origin, the centre is (959, 539) and the window goes to (697, 450).
    // Without a screen the position is left to the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

QString WelcomeWindow::VersionLabel(int major, int minor, int bug, int nonRelease)
{
    return ApplicationVersion::Label(major, minor, bug, nonRelease);
}

void WelcomeWindow::StaticText1_Open()
{
    StaticText1->setText(VersionLabel(App::MajorVersion(), App::MinorVersion(), App::BugVersion(),
                                      App::NonReleaseVersion()));
}

void WelcomeWindow::Timer1_Action()
{
    RunInit();
}

void WelcomeWindow::RunInit()
{
    // Both controls are found by type and object name, so the names set in the constructor must
    // match these; otherwise this throws before anything is loaded.
    auto* bar = findChild<ProgressBar*>(QStringLiteral("ProgressBar1"));
    auto* hint = findChild<QLabel*>(QStringLiteral("HintText"));
    if (!bar || !hint)
        throw NilObjectException();
    // Runs inside the timer's slot. The close comes after it, so on this path ShowModal returns
    // only when the initialisation has finished.
    QFAppGlobals::InitAppGlobals(bar, hint);
    close();
}

void WelcomeWindow::ShowModal()
{
    QPointer<WelcomeWindow> self(this);
    // Modality takes effect only when it is set before the window is shown.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &WelcomeWindow::Closed, &loop, &QEventLoop::quit);
    show();
    // A quit() that arrives before exec() is lost, so entering the loop for a window already
    // closed or destroyed during show() would wait forever. The self pointer is tested first
    // because isVisible() needs a living object.
    if (self && isVisible())
        loop.exec();
}

void WelcomeWindow::showEvent(QShowEvent* event)
{
    FrameworkWindow::showEvent(event);
    // Show events come again, for instance when the window is restored after being minimised; the
    // flag keeps those from restarting the countdown.
    if (!myTimerStarted) {
        myTimerStarted = true;
        Timer1.start();
    }
}

void WelcomeWindow::closeEvent(QCloseEvent* event)
{
    // A close before the timeout cancels the pending RunInit.
    Timer1.stop();
    FrameworkWindow::closeEvent(event);
    // A refused close emits nothing, so ShowModal goes on waiting.
    if (event->isAccepted())
        emit Closed();
}
