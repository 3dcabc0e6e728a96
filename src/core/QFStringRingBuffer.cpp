/*
 * Appends strings and drops the oldest: a push making 202 leaves 201.
 */
#include "core/QFStringRingBuffer.h"

void QFStringRingBuffer::Constructor()
{
    myStrings.clear();
    mySize = 200;
}

void QFStringRingBuffer::PushItem(const QString& s)
{
    myStrings.append(s);
    if (myStrings.size() - 1 > mySize)
        myStrings.removeFirst();
}
