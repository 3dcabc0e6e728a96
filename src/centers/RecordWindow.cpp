#include "centers/RecordWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>

#include "core/desktop/QFStandardEvent.h"
#include "core/desktop/QFToolsWindows.h"

namespace {

constexpr int kMaximumSide = 32000;
constexpr int kSmallTextPixels = 12;

// A floating window stays above the status board, the program's main
// window, which the record centers know only by its class name.
QWidget* StatusBoard()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("MainWindow"))
            return window;
    }
    return nullptr;
}

}  // namespace

RecordWindow::RecordWindow(const Layout& layout)
    : FrameworkWindow(layout.style, layout.style == Style::Floating ? StatusBoard() : nullptr),
      myLayout(layout),
      myAnchors(layout.size)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (layout.style == Style::Floating)
        setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    SetTitle(layout.title);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kGround);
    setPalette(ground);
    setAutoFillBackground(true);

    QFTools::SetWindowPositionBasedOnPostfix(this, layout.postfix);
    myContent = InstallContentArea(layout.minimum);
    myContent->installEventFilter(this);
    const int menuHeight = WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0;
    setMaximumSize(kMaximumSide, kMaximumSide);
    resize(layout.size.width(), layout.size.height() + menuHeight);
}

QLabel* RecordWindow::StaticText(const QString& text, const QRect& geometry, int locks, Qt::Alignment alignment)
{
    auto* label = new QLabel(myContent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // The layout's widths were measured for a narrower font than the
    // desktop's: a left-aligned caption grows to the right rather than lose
    // its end ("Server address, Po").
    QRect place = geometry;
    if ((alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && !text.contains(QLatin1Char('\n')))
        place.setWidth(qMax(place.width(), label->fontMetrics().horizontalAdvance(text) + 4));
    return Place(label, place, locks);
}

QLabel* RecordWindow::HelpText(const QString& text, const QRect& geometry, int locks)
{
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QLabel* help = StaticText(lines, geometry, locks, Qt::AlignHCenter);
    help->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    help->setWordWrap(true);
    QPalette grey = help->palette();
    grey.setColor(QPalette::WindowText, kHelpTextColour);
    help->setPalette(grey);
    QFont font = help->font();
    font.setPixelSize(kSmallTextPixels);
    help->setFont(font);
    // Drawn above the list, but clicks reach the list below it.
    help->setAttribute(Qt::WA_TransparentForMouseEvents);
    help->raise();
    return help;
}

void RecordWindow::Separator(const QRect& geometry, int locks)
{
    auto* line = new QFrame(myContent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    Place(line, geometry, locks);
}

void RecordWindow::Open()
{
    // A window that keeps its position only has placed itself already.
    if (!myLayout.keepsSize)
        return;
    QFTools::SetWindowPositionBasedOnPostfix(this, myLayout.postfix);
    QFTools::SetWindowSizeBasedOnPostfix(this, myLayout.postfix);
}

void RecordWindow::moveEvent(QMoveEvent* event)
{
    FrameworkWindow::moveEvent(event);
    // Moves before the window opened are its own placement, not the user's.
    if (HasOpened())
        QFTools::SaveWindowPositionBasedOnPostfix(this, myLayout.postfix);
}

void RecordWindow::resizeEvent(QResizeEvent* event)
{
    FrameworkWindow::resizeEvent(event);
    if (HasOpened() && myLayout.keepsSize)
        QFTools::SaveWindowSizeBasedOnPostfix(this, myLayout.postfix);
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == myContent && event->type() == QEvent::Resize)
        myAnchors.Apply(myContent->size());
    return FrameworkWindow::eventFilter(watched, event);
}

void RecordWindow::keyPressEvent(QKeyEvent* event)
{
    if (QFStandardEvent::HandleStandardKeyEvent(this, event))
        return;
    FrameworkWindow::keyPressEvent(event);
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    FrameworkWindow::closeEvent(event);
    if (event->isAccepted())
        myIsClosed = true;
}
