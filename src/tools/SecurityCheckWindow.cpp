/*
 * Shows a fixed-size notice window with a Close button, at most one open at a time. Instance hands
 * out the window kept in theWindow or builds a new one, and the constructor lays out all the
 * controls, so nothing has to be filled in later. A click, Return or Escape ends up in
 * PushButton1_Action, which closes the window; ToolWindow then has it destroyed.
 */
#include "tools/SecurityCheckWindow.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Security Check");
const QString kHeading = QStringLiteral("Module about to be finished...");
const QString kParagraph1 = QStringLiteral(
    "An upcoming release of NRV remotely scans your server system or internet router based on a so called "
    "penetration scan.");
const QString kParagraph2 = QStringLiteral(
    "A penetration scan sends TCP/IP data packets to your server and evaluates results. The scan is not intrusive, "
    "but identifies potential problems. You'll get a report of identified problems.");
const QString kParagraph3 =
    QStringLiteral("In case you'd like to request a scan right now, feel free to forward an email to ");
const QString kRequestAddress = QStringLiteral("security@norvane.example");
const QString kParagraph4 = QStringLiteral(
    "Note: 'Security Check' is a paid sevice. Furthermore, we offer this service only for systems owned by you.");
const QString kParagraphBreak = QStringLiteral("\n\n");
const QString kClose = QStringLiteral("Close");

const QSize kSize(571, 302);
constexpr int kSideMargin = 20;
constexpr int kPoints = 12;
const QColor kBackground(0x81, 0x81, 0x81);

QPointer<SecurityCheckWindow> theWindow;

}  // namespace

SecurityCheckWindow* SecurityCheckWindow::Instance()
{
    // A closed window is destroyed only later, once the event loop gets to it, so theWindow can
    // still point to one on its way out; IsClosed keeps that one from being handed back.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new SecurityCheckWindow();
    return theWindow;
}

QString SecurityCheckWindow::Notice()
{
    // kParagraph3 ends in a space so that the address completes its sentence.
    return kParagraph1 + kParagraphBreak + kParagraph2 + kParagraphBreak + kParagraph3 + kRequestAddress +
           kParagraphBreak + kParagraph4;
}

SecurityCheckWindow::SecurityCheckWindow() : ToolWindow(kTitle, QString())
{
    // Stores no place and answers no keys of its own.
    SetAnswersStandardKeys(false);
    // CustomizeWindowHint drops the default title-bar buttons, so just close and minimise are
    // offered.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kBackground);
    setPalette(ground);
    setAutoFillBackground(true);
    QWidget* content = MakeContent(kSize, kSize);
    // MakeContent has sized the window to 571 x 302 plus any menu bar, so the size can be fixed
    // only after it.
    setFixedSize(size());

    QFont font = content->font();
    font.setPointSize(kPoints);
    content->setFont(font);
    QPalette black = content->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    content->setPalette(black);

    StaticText1 = new QLabel(kHeading, content);
    Separator1 = new QFrame(content);
    Separator1->setFrameShape(QFrame::HLine);
    StaticText2 = new QLabel(Notice(), content);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PushButton1 = new QPushButton(kClose, content);
    PushButton1->setDefault(true);
    // The default and cancel button: Return and Escape press it.
    SetDefaultButtons(PushButton1, PushButton1);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kSideMargin, kSideMargin / 2, kSideMargin, kSideMargin / 2);
    column->addWidget(StaticText1);
    column->addWidget(Separator1);
    // The stretch gives the notice the spare height, which keeps the button at the bottom.
    column->addWidget(StaticText2, 1);
    column->addWidget(PushButton1, 0, Qt::AlignRight);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void SecurityCheckWindow::PushButton1_Action()
{
    close();
}
