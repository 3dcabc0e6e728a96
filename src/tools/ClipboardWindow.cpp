/*
 * Shows the clipboard's picture on one canvas widget that fills the window. The window filters the
 * canvas's events and paints in its place, so the canvas needs no class of its own; the clipboard
 * is read anew at each paint.
 */
#include "tools/ClipboardWindow.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Clipboard");
const QString kPostfix = QStringLiteral("kClipboardViewWindow");
const QSize kSize(300, 300);
const QSize kMinimumSize(64, 64);

QPointer<ClipboardWindow> theWindow;

}  // namespace

ClipboardWindow* ClipboardWindow::Instance()
{
    // The pointer clears itself when the window is deleted; a window that is closed but still
    // exists is replaced as well.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new ClipboardWindow();
    return theWindow;
}

ClipboardWindow::ClipboardWindow() : ToolWindow(kTitle, kPostfix)
{
    QWidget* content = MakeContent(kSize, kMinimumSize);
    Canvas1 = new QWidget(content);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->installEventFilter(this);
    auto* fill = new QVBoxLayout(content);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Canvas1);
}

void ClipboardWindow::Canvas1_Paint(QPainter& g)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return;
    const QImage picture = clipboard->image();
    // Stretched to the canvas in each direction, from its top-left corner.
    g.drawImage(QRect(0, 0, Canvas1->width(), Canvas1->height()), picture);
}

bool ClipboardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Canvas1 && event->type() == QEvent::Paint) {
        // Qt lets a widget be painted only during its paint event, which is being delivered here;
        // answering true keeps the canvas from handling it again.
        QPainter g(Canvas1);
        Canvas1_Paint(g);
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}
