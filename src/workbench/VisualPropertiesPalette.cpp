/*
 * Shows the attached element's position, icon and display flags in a small floating window and
 * writes edits back to it. AttachToVisual sets the element and UpdateFields copies its values into
 * the controls; SaveValues goes the other way and then has the workbench redrawn. The flag
 * myIsUpdateing keeps the two directions apart, so that no save runs while the controls are being
 * filled. The icon takes a separate path: a click opens the modal chooser, which writes to the
 * element itself, and the palette then fetches its cached picture anew.
 */
#include "workbench/VisualPropertiesPalette.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include "core/QFAppGlobalsIcons.h"
#include "core/desktop/QFStandardEvent.h"
#include "core/desktop/QFToolsWindows.h"
#include "framework/base/NumberText.h"
#include "workbench/EventCanvas.h"
#include "workbench/IconChooser.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const QString kTitle = QStringLiteral("Visual Properties");
const QString kPostfix = QStringLiteral("winVisualProperties");
const QString kXLabel = QStringLiteral("X Coord.");
const QString kYLabel = QStringLiteral("Y Coord.");
const QString kIconLabel = QStringLiteral("Icon");
const QString kDetailsLabel = QStringLiteral("Details");
const QString kName = QStringLiteral("Name");
const QString kHistogram = QStringLiteral("Histogram");
const QString kState = QStringLiteral("State");

const QSize kWindowSize(228, 240);
const int kLabelLeft = 10;
const int kLabelWidth = 70;
const int kFieldLeft = 88;
const int kFieldWidth = 120;
const int kWellInset = 3;

QPointer<VisualPropertiesPalette> thePalette;

// The parent widget owns the label, so callers can ignore the returned pointer.
QLabel* RightAligned(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

// The number the text starts with, made whole toward zero; 0 without one.
qint32 LeadingWhole(const QString& text)
{
    const double value = Val(text);
    // The test must come before the cast, as converting a double outside the range of the integer
    // is undefined. Written as a negation it also turns away NaN. A value of 12.9 becomes 12 and
    // -3.7 becomes -3, while 3000000000 gives 0.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return static_cast<qint32>(value);
}

}  // namespace

VisualPropertiesPalette* VisualPropertiesPalette::Instance()
{
    // The palette deletes itself on closing, which clears the pointer; the next call then starts
    // with a new palette that has no element.
    if (!thePalette) {
        thePalette = new VisualPropertiesPalette();
        thePalette->show();
    }
    return thePalette;
}

bool VisualPropertiesPalette::IsOpen()
{
    return !thePalette.isNull();
}

VisualPropertiesPalette* VisualPropertiesPalette::Existing()
{
    return thePalette;
}

VisualPropertiesPalette::VisualPropertiesPalette() : FrameworkWindow(Style::Floating)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // No close box and no resizing; minimising stays.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    setFixedSize(kWindowSize);

    RightAligned(kXLabel, QRect(kLabelLeft, 12, kLabelWidth, 22), this);
    WidthField = new QLineEdit(this);
    WidthField->setGeometry(kFieldLeft, 12, kFieldWidth, 22);
    RightAligned(kYLabel, QRect(kLabelLeft, 42, kLabelWidth, 22), this);
    HeightField = new QLineEdit(this);
    HeightField->setGeometry(kFieldLeft, 42, kFieldWidth, 22);
    RightAligned(kIconLabel, QRect(kLabelLeft, 72, kLabelWidth, 22), this);
    IconCanvas = new EventCanvas(this);
    IconCanvas->setGeometry(kFieldLeft, 72, 48, 48);
    // The whole well is redrawn each time, whatever part was reported as needing it.
    IconCanvas->Paint = [this](QPainter& g, const QRect&) { IconCanvas_Paint(g, IconCanvas->width(), IconCanvas->height()); };
    IconCanvas->MouseDown = [this](int x, int y) { return IconCanvas_MouseDown(x, y); };
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(kLabelLeft, 130, kWindowSize.width() - 2 * kLabelLeft, 2);
    RightAligned(kDetailsLabel, QRect(kLabelLeft, 142, kLabelWidth, 22), this);
    ShowNameCheckBox = new QCheckBox(kName, this);
    ShowNameCheckBox->setGeometry(kFieldLeft, 142, kFieldWidth, 22);
    ShowHistogramCheckBox = new QCheckBox(kHistogram, this);
    ShowHistogramCheckBox->setGeometry(kFieldLeft, 168, kFieldWidth, 22);
    ShowDetailsCheckBox = new QCheckBox(kState, this);
    ShowDetailsCheckBox->setGeometry(kFieldLeft, 194, kFieldWidth, 22);

    // The palette sees the fields' key presses before the fields do, which is how Return gets to
    // SaveValues.
    WidthField->installEventFilter(this);
    HeightField->installEventFilter(this);
    // A click changes the box's state before it reports; setChecked from
    // UpdateFields raises no click.
    connect(ShowNameCheckBox, &QCheckBox::clicked, this, [this] { ShowNameCheckBox_Action(); });
    connect(ShowHistogramCheckBox, &QCheckBox::clicked, this, [this] { ShowHistogramCheckBox_Action(); });
    connect(ShowDetailsCheckBox, &QCheckBox::clicked, this, [this] { ShowDetailsCheckBox_Action(); });

    // Starts with no element, which leaves the fields empty and the controls disabled.
    myIsUpdateing = true;
    AttachToVisual(nullptr);
    myIsUpdateing = false;
}

VisualPropertiesPalette::~VisualPropertiesPalette() = default;

void VisualPropertiesPalette::Open()
{
    QFTools::SetWindowPositionBasedOnPostfix(this, kPostfix);
}

void VisualPropertiesPalette::moveEvent(QMoveEvent* event)
{
    FrameworkWindow::moveEvent(event);
    // Moves before the window has opened are not stored; otherwise its first placement could
    // overwrite the position saved earlier.
    if (HasOpened())
        QFTools::SaveWindowPositionBasedOnPostfix(this, kPostfix);
}

void VisualPropertiesPalette::keyPressEvent(QKeyEvent* event)
{
    // The standard window keys act on the front document window only, so
    // the palette handles none; the answer is passed on all the same.
    if (QFStandardEvent::HandleStandardKeyEvent(this, event)) {
        event->accept();
        return;
    }
    FrameworkWindow::keyPressEvent(event);
}

bool VisualPropertiesPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The handlers answer false, so the key still goes on to the line edit and typing works as
        // usual.
        if (watched == WidthField)
            return WidthField_KeyDown(key);
        if (watched == HeightField)
            return HeightField_KeyDown(key);
    }
    return FrameworkWindow::eventFilter(watched, event);
}

void VisualPropertiesPalette::AttachToVisual(const QFVisualObjectRef& element)
{
    // Nothing is saved for the previous element here: coordinates typed but not yet confirmed are
    // replaced by the new element's values.
    myAttachedObject = element;
    UpdateFields();
}

void VisualPropertiesPalette::TakeIcon()
{
    // No element counts as index -1. That, or an index past the end of the icon list, gives an
    // empty picture, which the paint method shows as a plain grey well.
    const qint32 index = myAttachedObject ? myAttachedObject->myIconIndex : -1;
    myIcon = index >= 0 && index < static_cast<qint32>(QFAppGlobals::myIcons.size()) ? QFAppGlobals::myIcons[index]
                                                                                       : PictureRef();
}

void VisualPropertiesPalette::UpdateFields()
{
    // The old state is put back at the end rather than false, so a caller that has set the flag
    // itself, as the constructor does, keeps it set after this call.
    const bool wasUpdating = myIsUpdateing;
    myIsUpdateing = true;
    // Without an element the check boxes keep their last state and are only disabled below.
    if (!myAttachedObject) {
        WidthField->setText(QString());
        HeightField->setText(QString());
    } else {
        WidthField->setText(QString::number(myAttachedObject->myXCoordinate));
        HeightField->setText(QString::number(myAttachedObject->myYCoordinate));
        ShowNameCheckBox->setChecked(myAttachedObject->myShowName);
        ShowHistogramCheckBox->setChecked(myAttachedObject->myShowHistogram);
        ShowDetailsCheckBox->setChecked(myAttachedObject->myShowDetails);
    }
    TakeIcon();
    const bool attached = myAttachedObject != nullptr;
    // The casts give the list a single element type, which the loop needs. The icon well is not in
    // the list and so still takes clicks.
    for (QWidget* control : {static_cast<QWidget*>(WidthField), static_cast<QWidget*>(HeightField),
                             static_cast<QWidget*>(ShowDetailsCheckBox), static_cast<QWidget*>(ShowNameCheckBox),
                             static_cast<QWidget*>(ShowHistogramCheckBox)})
        control->setEnabled(attached);
    IconCanvas->update();
    myIsUpdateing = wasUpdating;
}

void VisualPropertiesPalette::SaveValues()
{
    // While the controls are being filled they hold a mix of old and new values, which must not
    // reach the element.
    if (myIsUpdateing || !myAttachedObject)
        return;
    // All five values are written together, so a click on a check box also stores coordinates
    // typed without Return. A field with no leading number stores 0. The element's position must
    // therefore be shown here, through UpdateFields, whenever it changes elsewhere.
    myAttachedObject->myXCoordinate = LeadingWhole(WidthField->text());
    myAttachedObject->myYCoordinate = LeadingWhole(HeightField->text());
    myAttachedObject->myShowName = ShowNameCheckBox->isChecked();
    myAttachedObject->myShowHistogram = ShowHistogramCheckBox->isChecked();
    myAttachedObject->myShowDetails = ShowDetailsCheckBox->isChecked();
    WorkbenchWindow::Instance()->MainCanvas->update();
}

bool VisualPropertiesPalette::WidthField_KeyDown(int key)
{
    // Covers both the main Return key and Enter on the number pad; other keys store nothing.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        SaveValues();
    return false;
}

bool VisualPropertiesPalette::HeightField_KeyDown(int key)
{
    return WidthField_KeyDown(key);
}

bool VisualPropertiesPalette::IconCanvas_MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    IconChooser* chooser = IconChooser::Instance();
    // Instance has already shown a new sheet, so it is hidden first and then shown again as a
    // modal one.
    chooser->hide();
    chooser->AttachToVisual(myAttachedObject);
    ShowModalWithin(chooser, this);
    // The workbench is redrawn only if it is open; none is created for this.
    if (WorkbenchWindow* workbench = WorkbenchWindow::Existing())
        workbench->MainCanvas->update();
    // The chooser changes only the index in the element, so the picture kept here has to be
    // fetched again. After a cancelled choice this yields the same picture.
    TakeIcon();
    IconCanvas->update();
    return false;
}

void VisualPropertiesPalette::IconCanvas_Paint(QPainter& g, int width, int height)
{
    if (myIcon) {
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // In the well of 48 by 48 the picture is scaled to 42 by 42, leaving 3 on each side for
        // the frame.
        g.drawImage(QRect(kWellInset, kWellInset, width - 2 * kWellInset, height - 2 * kWellInset), *myIcon);
    } else {
        g.fillRect(0, 0, width, height, kEmptyWellColor);
    }
    g.setPen(QPen(kWellFrameColor, 0));
    g.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen covers one pixel more than the given size; without the
    // subtraction its right and bottom edges would fall outside the canvas.
    g.drawRect(0, 0, width - 1, height - 1);
}
