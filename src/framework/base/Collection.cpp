/*
 * Maps item numbers from 1 onto the list's indexes from 0, and carries a collection in a Variant
 * as its shared pointer.
 */
#include "framework/base/Collection.h"

Variant Collection::Item(int index) const
{
    return index >= 1 && index <= Count() ? myItems[index - 1] : Variant();
}

void Collection::Remove(int index)
{
    if (index >= 1 && index <= Count())
        myItems.removeAt(index - 1);
}

Variant ToVariant(const CollectionRef& c)
{
    return Variant::fromValue(c);
}

CollectionRef ToCollection(const Variant& v)
{
    // Any other content, nil included, gives nullptr.
    return v.typeId() == qMetaTypeId<CollectionRef>() ? v.value<CollectionRef>() : nullptr;
}
