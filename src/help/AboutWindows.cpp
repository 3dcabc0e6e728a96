/*
 * Builds the one About box and opens the address it shows when that label is pressed. Instance and
 * Existing share theAboutBox, and the private constructor runs only through it. The constructor
 * lays the controls out at fixed coordinates, calls StaticText4_Open for the version text and
 * centres the window last, once its size is known. After that eventFilter passes presses on
 * StaticText3 to StaticText3_MouseDown.
 */
#include "help/AboutWindows.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "core/Pictures.h"
#include "core/ProgramSettings.h"
#include "framework/base/ApplicationVersion.h"
#include "framework/desktop/DesktopLauncher.h"
#include "framework/desktop/HelpTag.h"
#include "help/SingleWindow.h"

namespace {

const QString kTitle = QStringLiteral("About Norvane");
const QSize kSize(294, 284);
const QString kNotice = QStringLiteral("Copyright \u00A9 The Norvane developers.\nAll rights reserved.");
const QString kLinkHelpTag = QStringLiteral("Click to open the quillfen web.");
const QColor kLinkColour(0xFF, 0x19, 0x00);
const QString kLabelPlaceholder = QStringLiteral("Label:");

SingleWindow<AboutWindows> theAboutBox;

QLabel* CentredText(QWidget* parent, const char* name, const QString& text, const QRect& where)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(where);
    return label;
}

}  // namespace

AboutWindows* AboutWindows::Instance()
{
    return theAboutBox.Get([] { return new AboutWindows; });
}

AboutWindows* AboutWindows::Existing()
{
    return theAboutBox.Existing();
}

AboutWindows::AboutWindows()
{
    setObjectName(QStringLiteral("AboutWindows"));
    // CustomizeWindowHint drops the default frame buttons, so just the hints listed here apply;
    // there is no maximize button, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    QWidget* content = InstallContentArea(kSize);
    content->setFixedSize(kSize);
    // Ties the window to its layout's size hint, so it follows the fixed content area and cannot
    // be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    StaticText2 = CentredText(content, "StaticText2", kNotice, QRect(10, 202, 274, 36));
    StaticText2->setWordWrap(true);

    // The label's text is also the target: StaticText3_MouseDown reads it back, so a change to
    // this text changes what a press opens.
    StaticText3 = CentredText(content, "StaticText3", ProgramSettings::Value(ProgramSettings::kMakerSiteURL),
                              QRect(10, 248, 274, 20));
    QPalette red = StaticText3->palette();
    red.setColor(QPalette::WindowText, kLinkColour);
    StaticText3->setPalette(red);
    QFont underlined = StaticText3->font();
    underlined.setUnderline(true);
    StaticText3->setFont(underlined);
    StaticText3->setCursor(Qt::PointingHandCursor);
    SetHelpTag(StaticText3, kLinkHelpTag);
    StaticText3->installEventFilter(this);

    Separator1 = new QFrame(content);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setGeometry(20, 188, 254, 4);

    ImageWell1 = new QLabel(content);
    ImageWell1->setObjectName(QStringLiteral("ImageWell1"));
    ImageWell1->setGeometry(80, 14, 134, 132);
    ImageWell1->setAlignment(Qt::AlignCenter);
    if (const PictureRef logo = logoFront())
        ImageWell1->setPixmap(QPixmap::fromImage(*logo));

    StaticText4 = CentredText(content, "StaticText4", kLabelPlaceholder, QRect(10, 158, 274, 20));
    QFont italic = StaticText4->font();
    italic.setItalic(true);
    StaticText4->setFont(italic);
    StaticText4_Open();

    // Centred with its menus in place.
    adjustSize();
    // Half the size is taken off the screen's centre: a width of 294 puts the left edge 147 to the
    // left of it. Without a screen the position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void AboutWindows::StaticText4_Open()
{
    StaticText4->setText(ApplicationVersion::Current().Label());
}

bool AboutWindows::StaticText3_MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    DesktopLauncher::OpenWebAddress(StaticText3->text());
    // eventFilter returns this answer, so false lets the label still receive the press.
    return false;
}

bool AboutWindows::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button counts, and a double click opens the address once, since its second press
    // arrives as another event type.
    if (watched == StaticText3 && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return StaticText3_MouseDown(at.x(), at.y());
    }
    return StandardDocumentWindow::eventFilter(watched, event);
}
