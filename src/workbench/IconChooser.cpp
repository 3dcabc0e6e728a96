/*
 * Offers a grid of icons and writes the chosen index into myAttachedObject. A press on the canvas
 * goes through IconIndexAt to mySelectedIcon, and ShowSelection then updates the Done button and
 * the drawing. Done, or a second press on the same spot, runs DoSaveAction; Cancel leaves the
 * object as it was. Instance keeps one open dialog in theChooser, and done marks it closed so that
 * the next call makes a new one.
 */
#include "workbench/IconChooser.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

#include "core/QFAppGlobalsIcons.h"
#include "workbench/EventCanvas.h"

namespace {

const QString kTitle = QStringLiteral("Icon Chooser");
const QString kHint = QStringLiteral("Double-click selects icon");
const QString kCancel = QStringLiteral("Cancel");
const QString kDone = QStringLiteral("Done");

const QSize kWindowSize(514, 346);
const QRect kCanvasRect(0, 0, 514, 311);
const int kIconLeft = 9;
const int kIconTop = 5;
const int kIconShown = 32;
const int kIconSource = 48;
const QColor kSelectionColor(0xFF, 0x33, 0x33);
const int kFrameOutset = 4;
const int kFrameSize = 40;
const int kFrameCorner = 7;

QPointer<IconChooser> theChooser;

}  // namespace

IconChooser* IconChooser::Instance()
{
    if (!theChooser || theChooser->IsClosed()) {
        theChooser = new IconChooser();
        theChooser->show();
    }
    return theChooser;
}

IconChooser::IconChooser()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setFixedSize(kWindowSize);

    Canvas1 = new EventCanvas(this);
    Canvas1->setGeometry(kCanvasRect);
    Canvas1->Paint = [this](QPainter& g, const QRect&) { Canvas1_Paint(g, Canvas1->width(), Canvas1->height()); };
    Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };

    StaticText1 = new QLabel(kHint, this);
    QFont italic = StaticText1->font();
    italic.setItalic(true);
    StaticText1->setFont(italic);
    StaticText1->setGeometry(14, 318, 200, 20);

    PushButton2 = new QPushButton(kCancel, this);
    PushButton2->setAutoDefault(false);
    PushButton2->setGeometry(346, 316, 74, 22);
    theSaveButton = new QPushButton(kDone, this);
    theSaveButton->setAutoDefault(false);
    // Auto-default is off on both buttons, so Return presses Done even while Cancel has the focus.
    theSaveButton->setDefault(true);
    theSaveButton->setGeometry(428, 316, 74, 22);
    connect(PushButton2, &QPushButton::clicked, this, [this] { reject(); });
    connect(theSaveButton, &QPushButton::clicked, this, [this] { DoSaveAction(); });

    mySelectedIcon = 0;
    ShowSelection();
}

void IconChooser::DoSaveAction()
{
    // With no icon selected or no object attached nothing is written, but the dialog still closes.
    if (mySelectedIcon >= 0 && myAttachedObject)
        myAttachedObject->myIconIndex = mySelectedIcon;
    accept();
}

int IconChooser::IconIndexAt(int x, int y)
{
    // The cast cuts toward zero, so a press in the margin left of or above the first cell counts
    // as column or row 0, provided kPitch is larger than the margin's 9 or 5 pixels.
    const int row = static_cast<int>((y - kIconTop) / static_cast<double>(kPitch));
    // The canvas's last pixel column lies right of the last cell; it
    // belongs to that cell rather than to the next row.
    const int column = qMin(static_cast<int>((x - kIconLeft) / static_cast<double>(kPitch)), kColumns - 1);
    const int index = row * kColumns + column;
    return index < kIconCount ? index : -1;
}

bool IconChooser::Canvas1_MouseDown(int x, int y)
{
    mySelectedIcon = IconIndexAt(x, y);
    ShowSelection();
    // A double-click reaches the canvas as two presses, so the second is told by its position: it
    // must hit the very same pixel. No time limit is applied.
    const bool second = myHasLastClick && myLastX == x && myLastY == y;
    myHasLastClick = true;
    myLastX = x;
    myLastY = y;
    if (mySelectedIcon >= 0 && second)
        DoSaveAction();
    return false;
}

void IconChooser::ShowSelection()
{
    // "Done" follows the selection as the next paint would set it.
    theSaveButton->setEnabled(mySelectedIcon >= 0 && mySelectedIcon < kIconCount);
    Canvas1->update();
}

void IconChooser::Canvas1_Paint(QPainter& g, int width, int height)
{
    g.fillRect(0, 0, width, height, Qt::white);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i = 0; i < kIconCount; ++i) {
        const int c = i % kColumns;
        const int r = i / kColumns;
        // The icon list may be shorter than kIconCount; a missing icon leaves its cell blank,
        // though it can still be selected.
        const PictureRef icon =
            i < static_cast<int>(QFAppGlobals::myIcons.size()) ? QFAppGlobals::myIcons[i] : PictureRef();
        if (icon)
            g.drawImage(QRect(kIconLeft + kPitch * c, kIconTop + kPitch * r, kIconShown, kIconShown), *icon,
                        QRect(0, 0, kIconSource, kIconSource));
        // For icon 0 the frame spans 5 to 45 across: the rectangle starts at 9 - 4 + 1 = 6, is 38
        // wide, and the pen adds one pixel on each side.
        if (i == mySelectedIcon) {
            g.setRenderHint(QPainter::Antialiasing, true);
            g.setPen(QPen(kSelectionColor, 2));
            g.setBrush(Qt::NoBrush);
            // The 2-pixel pen inside the 40 x 40 frame.
            g.drawRoundedRect(QRectF(kIconLeft - kFrameOutset + kPitch * c + 1, kIconTop - kFrameOutset + kPitch * r + 1,
                                     kFrameSize - 2, kFrameSize - 2),
                              kFrameCorner / 2.0, kFrameCorner / 2.0);
            g.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    theSaveButton->setEnabled(mySelectedIcon >= 0 && mySelectedIcon < kIconCount);
}

void IconChooser::done(int result)
{
    // Done, Cancel, Escape and the title bar's close all pass through here in QDialog, so the flag
    // is set for each way out, before deletion.
    myIsClosed = true;
    QDialog::done(result);
}
