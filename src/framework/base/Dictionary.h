// An insertion-ordered map from Variant keys to Variant values. It is used
// by reference (DictionaryRef), so a dictionary stored in two places is one.
// Look-ups of whole-number and text keys take constant time on average, so
// a property list of many keys loads in time linear in its size.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>

#include "framework/base/Variant.h"

class Dictionary;
using DictionaryRef = std::shared_ptr<Dictionary>;

class Dictionary {
public:
    static DictionaryRef Create() { return std::make_shared<Dictionary>(); }

    int Count() const { return static_cast<int>(myEntries.size()); }
    // Enumeration by index, 0 to Count() - 1, in insertion order.
    Variant Key(int index) const;
    Variant ValueAt(int index) const;

    bool HasKey(const Variant& key) const { return IndexOf(key) >= 0; }
    // The stored value, or fallback when the key is absent.
    Variant Value(const Variant& key, const Variant& fallback = Variant()) const;
    // Adds the key at the end, or replaces the value in place.
    void SetValue(const Variant& key, const Variant& value);
    // Takes time linear in the count: the entries after it move up.
    void Remove(const Variant& key);
    void Clear();

    QList<Variant> Keys() const;
    QList<Variant> Values() const;

private:
    // A key's kind and, for whole numbers, its value, worked out once when
    // the entry is made, so a look-up compares plain numbers or texts.
    enum class KeyKind : quint8 { Integer, Text, Other };
    struct KeyForm {
        KeyKind kind = KeyKind::Other;
        qint64 integer = 0;
    };
    static KeyForm FormOf(const Variant& key);
    int IndexOf(const Variant& key) const;

    struct Entry {
        Variant key;
        Variant value;
        KeyForm form;
    };
    QList<Entry> myEntries;
    // Where each whole-number and text key stands in myEntries. Keys of
    // other kinds (doubles, Booleans, nil, dates) are rare and scanned.
    QHash<qint64, int> myIntegerIndex;
    QHash<QString, int> myTextIndex;
    QList<int> myOtherIndices;
};

Q_DECLARE_METATYPE(DictionaryRef)

// Wraps and unwraps a dictionary reference stored inside a Variant.
Variant ToVariant(const DictionaryRef& d);
DictionaryRef ToDictionary(const Variant& v);  // nullptr when v holds none
