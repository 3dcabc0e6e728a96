/*
 * Keeps strings in order; appending sets the mark, emptying leaves it.
 */
#include "core/QFStringList.h"

void QFStringList::Constructor()
{
    myArray.clear();
}

void QFStringList::Append(const QString& s)
{
    myArray.append(s);
    mySelected = true;
}
