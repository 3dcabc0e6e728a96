/*
 * Stores both numbers as given and redraws from the pair after a change, so the setters can come
 * in either order.
 */
#include "framework/desktop/ProgressBar.h"

#include <algorithm>

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    ShowOnScreen();
}

void ProgressBar::SetMaximum(int maximum)
{
    myMaximum = maximum;
    ShowOnScreen();
}

void ProgressBar::SetValue(int value)
{
    if (value == myValue)
        return;
    myValue = value;
    ShowOnScreen();
    emit ValueChanged(value);
}

void ProgressBar::ShowOnScreen()
{
    if (myMaximum == 0) {
        // No maximum yet: the busy bar.
        setRange(0, 0);
    } else if (myMaximum < 0) {
        // Nothing to count: an empty bar.
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(0, myMaximum);
        // QProgressBar ignores values outside its range, hence the clamp: 150 of 100 shows a full
        // bar.
        setValue(std::clamp(myValue, 0, myMaximum));
    }
}
