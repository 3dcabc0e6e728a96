// What a button asks to perform a named action of: the record list's add,
// delete and clone.
#pragma once

#include <QString>

class QObject;

class QFActionTarget {
public:
    virtual ~QFActionTarget() = default;

    virtual void PerformAction(QObject* sender, const QString& message) = 0;
};
