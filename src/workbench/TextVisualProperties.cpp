/*
 * Shows the text of one workbench element in a plain text field and writes it back on request. An
 * opener gets the sheet from Instance and hands it the element through StartEdit, which fills the
 * field. Save copies the field into the element and accepts, while Cancel only rejects; both end
 * in done, which marks the sheet as used up so that the next Instance call makes a new one.
 */
#include "workbench/TextVisualProperties.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include "board/StandardKeyFilter.h"

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kLabel = QStringLiteral("Edit text");
const QString kCancel = QStringLiteral("Cancel");
const QString kSave = QStringLiteral("Save");

const QSize kWindowSize(520, 261);
const QSize kMinimumSize(64, 64);
const int kMargin = 20;
const int kFieldTop = 38;
const int kFieldHeight = 163;
const int kButtonWidth = 80;
const int kButtonHeight = 22;

QPointer<TextVisualProperties> theSheet;

}  // namespace

TextVisualProperties* TextVisualProperties::Instance()
{
    // A closed sheet is deleted later by the event loop, so the pointer can still be set for a
    // while after closing; the flag keeps such a sheet from being handed out again.
    if (!theSheet || theSheet->IsClosed()) {
        theSheet = new TextVisualProperties();
        theSheet->show();
    }
    return theSheet;
}

TextVisualProperties::TextVisualProperties()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    setMinimumSize(kMinimumSize);
    resize(kWindowSize);

    StaticText9 = new QLabel(kLabel, this);
    TextField = new QPlainTextEdit(this);
    // Tab moves on to the buttons instead of being typed into the text.
    TextField->setTabChangesFocus(true);
    TextField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    myKeys = new StandardKeyFilter(this);
    myKeys->Watch(TextField);

    PushButton2 = new QPushButton(kCancel, this);
    PushButton2->setAutoDefault(false);
    SaveButton = new QPushButton(kSave, this);
    SaveButton->setAutoDefault(false);
    SaveButton->setDefault(true);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
}

void TextVisualProperties::StartEdit(const QFVisualObjectRef& element)
{
    // The shared reference keeps the element alive while the sheet is open. With a null element
    // the field is left as it is and Save stores nothing.
    myServerDefinition = element;
    if (element)
        TextField->setPlainText(element->myText);
}

void TextVisualProperties::SaveButton_Action()
{
    if (myServerDefinition)
        myServerDefinition->myText = TextField->toPlainText();
    accept();
}

void TextVisualProperties::PushButton2_Action()
{
    reject();
}

void TextVisualProperties::done(int result)
{
    // Save, Cancel, Escape and the close box all come through here. The flag is set before the
    // base class reports the result, so code reacting to that already gets a new sheet from
    // Instance.
    myIsClosed = true;
    QDialog::done(result);
}

void TextVisualProperties::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The label and the field follow the width; the buttons the corner.
    const int w = event->size().width();
    const int h = event->size().height();
    StaticText9->setGeometry(kMargin, 12, w - 2 * kMargin, 20);
    // Only the width grows with the window; the height stays fixed.
    TextField->setGeometry(kMargin, kFieldTop, w - 2 * kMargin, kFieldHeight);
    // At the initial 520 by 261, Save stands at x 420 and y 219 and Cancel at x 328, which leaves
    // a gap of 12 between them.
    SaveButton->setGeometry(w - kMargin - kButtonWidth, h - 20 - kButtonHeight, kButtonWidth, kButtonHeight);
    PushButton2->setGeometry(w - kMargin - 2 * kButtonWidth - 12, h - 20 - kButtonHeight, kButtonWidth,
                             kButtonHeight);
}
