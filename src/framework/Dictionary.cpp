/*
 * Stores key and value pairs in a list kept in the order of insertion, so lookups by key are
 * linear and removing an entry shifts the later indexes down. Each entry carries its key's
 * precomputed form, which lets IndexOf compare integers and texts directly; reading, setting and
 * removing by key all go through that search.
 */
#include "framework/Dictionary.h"

Variant Dictionary::Key(int index) const
{
    return index >= 0 && index < Count() ? myEntries[index].key : Variant();
}

Variant Dictionary::ValueAt(int index) const
{
    return index >= 0 && index < Count() ? myEntries[index].value : Variant();
}

// The integer test comes first, so a key that passes it is never treated as text; one that passes
// neither test keeps the kind a fresh KeyForm has.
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
    const int count = Count();
    switch (wanted.kind) {
    case KeyKind::Integer:
        for (int i = 0; i < count; ++i) {
            const KeyForm& form = myEntries[i].form;
            if (form.kind == KeyKind::Integer && form.integer == wanted.integer)
                return i;
        }
        return -1;
    case KeyKind::Text: {
        // Reading the QString in place avoids a copy; the cast relies on IsText accepting only
        // variants that hold a QString.
        const QString& text = *static_cast<const QString*>(key.constData());
        for (int i = 0; i < count; ++i) {
            if (myEntries[i].form.kind == KeyKind::Text &&
                *static_cast<const QString*>(myEntries[i].key.constData()) == text)
                return i;
        }
        return -1;
    }
    case KeyKind::Other:
        break;
    }
    for (int i = 0; i < count; ++i) {
        if (myEntries[i].form.kind == KeyKind::Other && VariantKind::SameKey(myEntries[i].key, key))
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
    // An existing entry keeps its position and its original key; only the value changes.
    if (i >= 0)
        myEntries[i].value = value;
    else
        myEntries.append({key, value, FormOf(key)});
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

// Matches the exact stored type without conversion, so any other variant, an empty one included,
// gives nullptr.
DictionaryRef ToDictionary(const Variant& v)
{
    return v.typeId() == qMetaTypeId<DictionaryRef>() ? v.value<DictionaryRef>() : nullptr;
}
