// The framework's progress bar: Maximum and Value keep exactly what the
// program set, in any order and whatever the two are (a value above the
// maximum, a maximum below 0), as the framework's control keeps them; the
// bar on screen shows as much of that as a Qt bar can.
#pragma once

#include <QProgressBar>

class ProgressBar : public QProgressBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressBar)
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Maximum() const { return myMaximum; }
    void SetMaximum(int maximum);
    int Value() const { return myValue; }
    void SetValue(int value);

signals:
    // Value has become value.
    void ValueChanged(int value);

private:
    void ShowOnScreen();

    int myMaximum = 100;
    int myValue = 0;
};
