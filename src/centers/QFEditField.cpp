/*
 * Wraps a single-line or multi-line Qt editor in one bound control, so that callers need not know
 * which is inside. The constructor creates exactly one of the two, and the other methods pick it
 * by testing myLine. Changes made by typing or by SetNewValue both end in Report.
 */
#include "centers/QFEditField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "framework/desktop/HelpTag.h"
#include "core/desktop/QFStandardEvent.h"

QFEditField::QFEditField(QWidget* parent, Kind kind) : QWidget(parent), QFBoundControl(this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind == Kind::MultiLine) {
        myText = new QPlainTextEdit(this);
        myText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of inserting a tab character.
        myText->setTabChangesFocus(true);
        connect(myText, &QPlainTextEdit::textChanged, this, &QFEditField::Field_TextChange);
    } else {
        myLine = new QLineEdit(this);
        if (kind == Kind::Masked)
            myLine->setEchoMode(QLineEdit::Password);
        connect(myLine, &QLineEdit::textChanged, this, &QFEditField::Field_TextChange);
    }
    // The inner editor receives the keys, not this widget, so they are caught by a filter.
    Editor()->installEventFilter(this);
    layout->addWidget(Editor());
    DisableNotifications();
}

QWidget* QFEditField::Editor() const
{
    return myLine ? static_cast<QWidget*>(myLine) : static_cast<QWidget*>(myText);
}

QString QFEditField::Text() const
{
    return myLine ? myLine->text() : myText->toPlainText();
}

void QFEditField::SetNewValue(const QString& text)
{
    if (myLine)
        myLine->setText(text);
    else
        myText->setPlainText(text);
}

void QFEditField::SetHelpTag(const QString& text)
{
    SetPlainHelpTag(Editor(), text);
}

void QFEditField::Field_TextChange()
{
    Report();
}

bool QFEditField::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes a key that was already handled; other events go on to the editor.
    if (watched == Editor() && event->type() == QEvent::KeyPress &&
        QFStandardEvent::HandleStandardKeyEvent(Editor(), static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
