#include "framework/Dictionary.h"

Variant Dictionary::Key(int index) const
{
    return index >= 0 && index < Count() ? myEntries[index].key : Variant();
}

Variant Dictionary::ValueAt(int index) const
{
    return index >= 0 && index < Count() ? myEntries[index].value : Variant();
}

int Dictionary::IndexOf(const Variant& key) const
{
    for (int i = 0; i < Count(); ++i) {
        if (VariantKind::SameKey(myEntries[i].key, key))
            return i;
    }
    return -1;
}

Variant Dictionary::Value(const Variant& key, const Variant& fallback) const
{
    const int i = IndexOf(key);
    return i >= 0 ? myEntries[i].value : fallback;
}

void Dictionary::SetValue(const Variant& key, const Variant& value)
{
    const int i = IndexOf(key);
    if (i >= 0)
        myEntries[i].value = value;
    else
        myEntries.append({key, value});
}

void Dictionary::Remove(const Variant& key)
{
    const int i = IndexOf(key);
    if (i >= 0)
        myEntries.removeAt(i);
}

QList<Variant> Dictionary::Keys() const
{
    QList<Variant> keys;
    keys.reserve(Count());
    for (const Entry& e : myEntries)
        keys.append(e.key);
    return keys;
}

QList<Variant> Dictionary::Values() const
{
    QList<Variant> values;
    values.reserve(Count());
    for (const Entry& e : myEntries)
        values.append(e.value);
    return values;
}

Variant ToVariant(const DictionaryRef& d)
{
    return Variant::fromValue(d);
}

DictionaryRef ToDictionary(const Variant& v)
{
    return v.typeId() == qMetaTypeId<DictionaryRef>() ? v.value<DictionaryRef>() : nullptr;
}
