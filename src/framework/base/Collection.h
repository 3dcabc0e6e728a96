// An ordered list of Variant values, items numbered from 1, used by
// reference (CollectionRef) like Dictionary.
#pragma once

#include <QList>
#include <QMetaType>
#include <memory>

#include "framework/base/Variant.h"

class Collection;
using CollectionRef = std::shared_ptr<Collection>;

class Collection {
public:
    static CollectionRef Create() { return std::make_shared<Collection>(); }

    int Count() const { return static_cast<int>(myItems.size()); }
    // index runs from 1 to Count(); outside it answers nil.
    Variant Item(int index) const;
    void Add(const Variant& value) { myItems.append(value); }
    void Remove(int index);

private:
    QList<Variant> myItems;
};

Q_DECLARE_METATYPE(CollectionRef)

Variant ToVariant(const CollectionRef& c);
CollectionRef ToCollection(const Variant& v);
