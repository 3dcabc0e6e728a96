/*
 * Offers the chosen item's text as a bound value; a change of index, by the user or by code,
 * reaches Report.
 */
#include "centers/QFPopupMenu.h"

QFPopupMenu::QFPopupMenu(QWidget* parent) : QComboBox(parent), QFBoundControl(this)
{
    connect(this, &QComboBox::currentIndexChanged, this, &QFPopupMenu::Popup_Change);
    DisableNotifications();
}

int QFPopupMenu::LastIndexOf(const QString& value) const
{
    int found = -1;
    // Runs to the end, so a later match wins.
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(value, Qt::CaseInsensitive) == 0)
            found = i;
    }
    return found;
}

QString QFPopupMenu::ReadValue() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void QFPopupMenu::Popup_Change()
{
    Report();
}
