#include "framework/base/Dictionary.h"

Variant Dictionary::Key(int index) const
{
    return index >= 0 && index < Count() ? myEntries[index].key : Variant();
}

Variant Dictionary::ValueAt(int index) const
{
    return index >= 0 && index < Count() ? myEntries[index].value : Variant();
}

Dictionary::KeyForm Dictionary::FormOf(const Variant& key)
{
    KeyForm form;
    if (VariantKind::ReadInteger(key, form.integer))
        form.kind = KeyKind::Integer;
    else if (VariantKind::IsText(key))
        form.kind = KeyKind::Text;
    return form;
}

// Same outcome as VariantKind::SameKey against every entry in turn.
int Dictionary::IndexOf(const Variant& key) const
{
    const KeyForm wanted = FormOf(key);
    switch (wanted.kind) {
    case KeyKind::Integer:
        return myIntegerIndex.value(wanted.integer, -1);
    case KeyKind::Text:
        return myTextIndex.value(*static_cast<const QString*>(key.constData()), -1);
    case KeyKind::Other:
        break;
    }
    for (int i : myOtherIndices) {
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
    if (i >= 0) {
        myEntries[i].value = value;
        return;
    }
    const KeyForm form = FormOf(key);
    const int index = Count();
    switch (form.kind) {
    case KeyKind::Integer:
        myIntegerIndex.insert(form.integer, index);
        break;
    case KeyKind::Text:
        myTextIndex.insert(*static_cast<const QString*>(key.constData()), index);
        break;
    case KeyKind::Other:
        myOtherIndices.append(index);
        break;
    }
    myEntries.append({key, value, form});
}

void Dictionary::Remove(const Variant& key)
{
    const int removed = IndexOf(key);
    if (removed < 0)
        return;
    const Entry& entry = myEntries[removed];
    switch (entry.form.kind) {
    case KeyKind::Integer:
        myIntegerIndex.remove(entry.form.integer);
        break;
    case KeyKind::Text:
        myTextIndex.remove(*static_cast<const QString*>(entry.key.constData()));
        break;
    case KeyKind::Other:
        myOtherIndices.removeOne(removed);
        break;
    }
    myEntries.removeAt(removed);
    for (int i = removed; i < Count(); ++i) {
        const Entry& moved = myEntries[i];
        switch (moved.form.kind) {
        case KeyKind::Integer:
            myIntegerIndex[moved.form.integer] = i;
            break;
        case KeyKind::Text:
            myTextIndex[*static_cast<const QString*>(moved.key.constData())] = i;
            break;
        case KeyKind::Other:
            break;
        }
    }
    for (int& i : myOtherIndices) {
        if (i > removed)
            --i;
    }
}

void Dictionary::Clear()
{
    myEntries.clear();
    myIntegerIndex.clear();
    myTextIndex.clear();
    myOtherIndices.clear();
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
