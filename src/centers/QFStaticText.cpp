/*
 * Shows plain text as a bound value and reports it after each SetValue.
 */
#include "centers/QFStaticText.h"

QFStaticText::QFStaticText(QWidget* parent, const QString& text) : QLabel(parent), QFBoundControl(this)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void QFStaticText::SetValue(const QString& text)
{
    setText(text);
    Report();
}
