// A bounded first-in, first-out list of strings: a sensor's value history.
// Keeps at most mySize + 1 strings, oldest at index 0.
#pragma once

#include <QStringList>

class QFStringRingBuffer {
public:
    QFStringRingBuffer() { Constructor(); }
    virtual ~QFStringRingBuffer() = default;

    virtual void Constructor();
    virtual void PushItem(const QString& s);
    // The buffer's own list, not a copy: a reader that keeps the reference
    // sees later pushes. Guarded by the owning sensor's lock.
    virtual const QStringList& GetStrings() const { return myStrings; }

private:
    QStringList myStrings;
    int mySize = 200;
};
