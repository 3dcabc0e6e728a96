/*
 * Builds the common frame of a sensor editor. Helper methods create labels, fields, lines and the
 * two buttons as children of the dialog and register them with the anchors at their design
 * rectangles; a resize lets the anchors lay them out again. A derived constructor calls these
 * helpers, and its Save ends in HandToEngineAndClose, which passes the sensor on and accepts the
 * dialog. Accepting and rejecting both run through done, where the closed flag is set.
 */
#include "board/SensorEditorSheet.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

#include "framework/desktop/HelpTag.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"

namespace {
const QString kInfo = QStringLiteral("Info");
const QString kCancel = QStringLiteral("Cancel");
const QString kSave = QStringLiteral("Save");
}  // namespace

SensorEditorSheet::SensorEditorSheet(const QSize& designSize, const QString& title)
    : myAnchors(designSize), myKeys(this)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setSizeGripEnabled(true);
    // The design size is also the minimum, so the controls do not get less room than their design
    // rectangles assume.
    setMinimumSize(designSize);
    resize(designSize);
}

SensorEditorSheet::~SensorEditorSheet() = default;

void SensorEditorSheet::Place(QWidget* control, const QRect& geometry, int locks)
{
    myAnchors.Add(control, geometry, locks);
}

QLabel* SensorEditorSheet::AddStaticText(const QString& text, const QRect& geometry, int locks,
                                         Qt::Alignment alignment, TextStyle style)
{
    auto* label = new QLabel(text, this);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Both styles other than Plain are italic; only BoldItalic adds the weight.
    if (style != TextStyle::Plain) {
        QFont f = label->font();
        f.setItalic(true);
        f.setBold(style == TextStyle::BoldItalic);
        label->setFont(f);
    }
    Place(label, geometry, locks);
    return label;
}

QLabel* SensorEditorSheet::AddInfoLabel(const QRect& geometry, const QString& infoText)
{
    QLabel* label = AddStaticText(kInfo, geometry, ControlAnchors::Top | ControlAnchors::Right,
                                  Qt::AlignRight, TextStyle::BoldItalic);
    SetHelpTag(label, infoText);
    return label;
}

QLineEdit* SensorEditorSheet::AddEditField(const QRect& geometry, int locks)
{
    auto* field = new QLineEdit(this);
    Place(field, geometry, locks);
    return field;
}

QFrame* SensorEditorSheet::AddSeparator(const QRect& geometry, int locks)
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Place(line, geometry, locks);
    return line;
}

void SensorEditorSheet::UseStandardKeys(QLineEdit* field)
{
    myKeys.Watch(field);
}

void SensorEditorSheet::AddButtons(const QRect& cancelGeometry, const QRect& saveGeometry)
{
    const int corner = ControlAnchors::Right | ControlAnchors::Bottom;
    PushButton2 = new QPushButton(kCancel, this);
    // In a dialog an auto-default button becomes the default while it has the focus; Return would
    // then cancel instead of save.
    PushButton2->setAutoDefault(false);
    Place(PushButton2, cancelGeometry, corner);
    SaveButton = new QPushButton(kSave, this);
    // Return presses Save whichever control has the focus; a disabled Save
    // takes no Return.
    SaveButton->setAutoDefault(false);
    SaveButton->setDefault(true);
    SaveButton->setEnabled(false);
    Place(SaveButton, saveGeometry, corner);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
}

void SensorEditorSheet::HandToEngineAndClose()
{
    // Without a sensor or an engine nothing is handed over, yet the sheet still closes.
    if (myServerDefinition && QFAppGlobals::theSeverWatcher)
        QFAppGlobals::theSeverWatcher->AddServer(myServerDefinition);
    accept();
}

void SensorEditorSheet::done(int result)
{
    // Deletion on close waits for the event loop, so the object outlives its closing for a while;
    // the flag lets Instance tell such a sheet from an open one.
    myIsClosed = true;
    QDialog::done(result);
}

void SensorEditorSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    myAnchors.Apply(event->size());
}
