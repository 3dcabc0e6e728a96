/*
 * Implements a check box whose state is exchanged as text and whose toggles are reported to the
 * master view.
 */
#include "centers/QFCheckBox.h"

namespace {
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");
}  // namespace

QFCheckBox::QFCheckBox(QWidget* parent, const QString& caption) : QCheckBox(parent), QFBoundControl(this)
{
    // A caption's "&" is a letter, not a keyboard mnemonic.
    setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(this, &QCheckBox::toggled, this, &QFCheckBox::CheckBox_Action);
    DisableNotifications();
}

QString QFCheckBox::ReadValue() const
{
    return isChecked() ? kTrue : kFalse;
}

void QFCheckBox::LoadValue(const QString& value)
{
    // Any text other than "true" clears the box, including "1" and an empty string. The toggled
    // signal fires only on a real change, so loading the current state reports nothing.
    setChecked(value.compare(kTrue, Qt::CaseInsensitive) == 0);
}

void QFCheckBox::CheckBox_Action()
{
    Report();
}
