// Gives the edit fields of a window the program's standard keyboard
// commands: a key that names one is performed on the field and not typed.
#pragma once

#include <QObject>

class StandardKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The field's keys pass through this filter from now on.
    void Watch(QObject* field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
