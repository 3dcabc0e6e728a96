/*
 * Shows a fixed-size legend that pairs three framed picture wells with their explanations.
 * Instance keeps at most one open legend in use, while closeEvent marks a closing one so that the
 * next request builds a fresh window.
 */
#include "board/HelpStatusIconsWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include "board/MainWindow.h"
#include "core/Pictures.h"

namespace {

const QString kTitle = QStringLiteral("Help : Status Icons");
const QString kUpText = QStringLiteral("Device up - Norvanne received the expected result from the device.");
const QString kDownText =
    QStringLiteral("Device down - Norvanne received no result or a non-expected result from the device.");
const QString kIndefiniteText = QStringLiteral(
    "Indefinite state - most likely, Norvane never polled the device's state or the sensor is disabled.");

const QSize kSize(516, 184);

// Turns null when the window deletes itself after closing.
QPointer<HelpStatusIconsWindow> theLegend;

// A null picture leaves an empty frame, which is how the third row shows a sensor without a status
// picture.
QLabel* ImageWell(QWidget* parent, const QRect& geometry, const PictureRef& picture)
{
    auto* well = new QLabel(parent);
    well->setFrameShape(QFrame::StyledPanel);
    well->setAlignment(Qt::AlignCenter);
    if (picture)
        well->setPixmap(QPixmap::fromImage(*picture));
    well->setGeometry(geometry);
    return well;
}

QLabel* StaticText(QWidget* parent, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Fixes the text to black whatever the palette inherited from the desktop theme says.
    QPalette black = label->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(black);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

HelpStatusIconsWindow* HelpStatusIconsWindow::Instance()
{
    // Deletion on close is deferred, so for a while a closed window still exists; the flag keeps
    // it from being returned.
    if (!theLegend || theLegend->IsClosed()) {
        // A tool window of the board stays above the board.
        theLegend = new HelpStatusIconsWindow(MainWindow::Existing());
        theLegend->show();
    }
    return theLegend;
}

HelpStatusIconsWindow::HelpStatusIconsWindow(QWidget* parent) : FrameworkWindow(Style::Floating, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint drops the default decorations, leaving just the title, close and
    // minimize hints listed here.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    setFixedSize(kSize);

    ImageWell1 = ImageWell(this, QRect(20, 14, 42, 42), new32());
    ImageWell2 = ImageWell(this, QRect(20, 68, 42, 42), flag32());
    StaticText1 = StaticText(this, QRect(74, 14, 422, 42), kUpText);
    StaticText2 = StaticText(this, QRect(74, 68, 430, 42), kDownText);
    ImageWell3 = ImageWell(this, QRect(20, 122, 42, 42), nullptr);
    StaticText3 = StaticText(this, QRect(74, 122, 430, 42), kIndefiniteText);
}

void HelpStatusIconsWindow::closeEvent(QCloseEvent* event)
{
    // The base class goes first because it may refuse the close; the legend then stays open and
    // must remain the one Instance returns.
    FrameworkWindow::closeEvent(event);
    if (event->isAccepted())
        myIsClosed = true;
}
