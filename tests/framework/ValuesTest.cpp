/*
 * Checks the framework's value helpers: reading and writing numbers as text, a dictionary that
 * keeps insertion order, and a list counted from one. The dictionary tests rest on key identity,
 * where the kind of a Variant matters as well as its value. They check that lookup by key and
 * access by index still agree after entries are replaced, removed or cleared. A dictionary put
 * into a Variant remains the same shared object.
 */
#include <gtest/gtest.h>

#include "framework/base/Collection.h"
#include "framework/base/Dictionary.h"
#include "framework/base/NumberText.h"

TEST(NumberText, ValReadsTheLeadingNumberOrZero)
{
    // Reading stops at the first character that cannot continue the number: "1e" gives 1 because
    // its exponent has no digits, and "0x1F" gives the 0 before the x. Text without a leading
    // number gives 0, and so do "inf", "nan" and the overflowing "1e999", so none of these turns
    // into an infinite or undefined value.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"80", 80},         {"  42abc", 42},   {"-3", -3},       {"+7", 7},        {".25", 0.25},
        {"3.0", 3},         {"1e3", 1000},     {"1e", 1},        {"2.5E-1x", 0.25}, {"", 0},
        {"abc", 0},         {"-", 0},          {".", 0},         {"inf", 0},       {"nan", 0},
        {"0x1F", 0},        {"&h1F", 0},       {"1e999", 0},     {"12.5ms", 12.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, StrWritesWholeNumbersWithoutFraction)
{
    EXPECT_EQ(Str(80), "80");
    EXPECT_EQ(Str(-3), "-3");
    EXPECT_EQ(Str(0), "0");
    EXPECT_EQ(Str(123456789), "123456789");
    EXPECT_EQ(Str(0.25), "0.25");
    // A third is written with seven digits, so reading it back would not give the same double. The
    // values in the loop below need fewer digits and survive the round trip.
    EXPECT_EQ(Str(1.0 / 3.0), "0.3333333");
    for (double d : {0.0, 1.5, -2.25, 1234.5, 1e9})
        EXPECT_DOUBLE_EQ(Val(Str(d)), d);
}

TEST(Dictionary, KeepsInsertionOrderAndTellsKeyKindsApart)
{
    DictionaryRef d = Dictionary::Create();
    d->SetValue(7, "seven as integer");
    d->SetValue(QStringLiteral("7"), "seven as text");
    d->SetValue(QStringLiteral("a"), 1);
    // An integer of another width is the same key, so this replaces the first entry at its place
    // and the count stays at 3.
    d->SetValue(qint64(7), "replaced");
    ASSERT_EQ(d->Count(), 3);
    EXPECT_EQ(d->Value(7).toString(), "replaced");
    EXPECT_EQ(d->Value(QStringLiteral("7")).toString(), "seven as text");
    EXPECT_EQ(d->Key(2).toString(), "a");
    EXPECT_FALSE(d->HasKey(QStringLiteral("A")));
    // The argument is a key and not an index. The integer key 7 goes, and the text key "7" moves
    // up to index 0.
    d->Remove(7);
    EXPECT_EQ(d->Key(0).toString(), "7");
}

// Each key kind against every other: whole numbers of any width are one
// kind; text, doubles, Booleans and nil are kinds of their own.
TEST(Dictionary, KeyKindsMatchOnlyTheirOwnKind)
{
    struct Key {
        const char* name;
        Variant key;
        int group;  // keys of one group are the same key
    };
    // Integers match across width and sign, but float and double do not match each other, so 7.0f
    // and 7.0 are in separate groups.
    const Key keys[] = {
        {"int 7", Variant(7), 1},
        {"qint64 7", Variant(qint64(7)), 1},
        {"uint 7", Variant(7u), 1},
        {"quint64 7", Variant(quint64(7)), 1},
        {"short 7", Variant::fromValue(short(7)), 1},
        {"long 7", Variant::fromValue(7L), 1},
        {"int 8", Variant(8), 2},
        {"qint64 -1", Variant(qint64(-1)), 3},
        {"text 7", Variant(QStringLiteral("7")), 4},
        {"text a", Variant(QStringLiteral("a")), 5},
        {"text A", Variant(QStringLiteral("A")), 6},
        {"double 7", Variant(7.0), 7},
        {"float 7", Variant(7.0f), 8},
        {"bool true", Variant(true), 9},
        {"bool false", Variant(false), 10},
        {"nil", Variant(), 11},
    };
    // Sixteen keys make 256 pairs, and each pair of different keys is tried both ways round. The
    // entries "first" and "last" keep the stored key away from both ends of the order.
    for (const Key& stored : keys) {
        DictionaryRef d = Dictionary::Create();
        d->SetValue(QStringLiteral("first"), 0);
        d->SetValue(stored.key, QStringLiteral("stored"));
        d->SetValue(QStringLiteral("last"), 0);
        for (const Key& probe : keys) {
            const bool same = stored.group == probe.group;
            EXPECT_EQ(d->HasKey(probe.key), same) << stored.name << " looked up as " << probe.name;
            EXPECT_EQ(VariantKind::SameKey(stored.key, probe.key), same) << stored.name << " vs " << probe.name;
            EXPECT_EQ(d->Value(probe.key, QStringLiteral("absent")).toString(), same ? "stored" : "absent")
                << stored.name << " read as " << probe.name;
        }
    }

    // One dictionary holding every kind keeps one entry per group, in the
    // order each group was first set, with the last value of the group.
    DictionaryRef all = Dictionary::Create();
    for (const Key& k : keys)
        all->SetValue(k.key, QString::fromLatin1(k.name));
    ASSERT_EQ(all->Count(), 11);
    // Six of the keys belong to group 1. The last one set supplies the value, while the key
    // remains the int that came first.
    EXPECT_EQ(all->Value(7).toString(), "long 7");
    EXPECT_EQ(all->Key(0).typeId(), QMetaType::Int);
    EXPECT_EQ(all->Value(QStringLiteral("A")).toString(), "text A");
    EXPECT_EQ(all->Value(7.0).toString(), "double 7");
    EXPECT_EQ(all->Value(true).toString(), "bool true");
    EXPECT_EQ(all->Value(Variant()).toString(), "nil");
    all->Remove(qint64(7));
    EXPECT_FALSE(all->HasKey(7u));
    EXPECT_TRUE(all->HasKey(QStringLiteral("7")));
    // With the integer 7 gone, the next group in order moves up to index 0.
    EXPECT_EQ(all->Key(0).toInt(), 8);
}

// Removing entries from the middle keeps every later key reachable at its
// new place, whatever its kind.
TEST(Dictionary, RemovalKeepsTheOrderAndEveryOtherKeyReachable)
{
    DictionaryRef d = Dictionary::Create();
    constexpr int kKeys = 300;
    // Each i adds three keys of different kinds, for example the integer 5, the text "5" and the
    // double 5.5.
    for (int i = 0; i < kKeys; ++i) {
        d->SetValue(i, i);
        d->SetValue(QString::number(i), -i);
        d->SetValue(i + 0.5, i);
    }
    // Takes one key away from each i. The round for i = 0 removes the text "0", the integer 1 and
    // the double 2.5, which belongs to i = 2. So 300 of the 900 entries go and 600 remain.
    for (int i = 0; i < kKeys; i += 3) {
        d->Remove(QString::number(i));
        d->Remove(i + 1);
        d->Remove(i + 2.5);
    }
    ASSERT_EQ(d->Count(), kKeys * 2);
    // Counts the survivors in the order they were inserted, which is the index each must have now.
    int index = 0;
    for (int i = 0; i < kKeys; ++i) {
        const Variant expected[] = {Variant(i), Variant(QString::number(i)), Variant(i + 0.5)};
        for (const Variant& key : expected) {
            const bool removed = (i % 3 == 0 && VariantKind::IsText(key)) ||
                                 (i % 3 == 1 && VariantKind::IsInteger(key)) ||
                                 (i % 3 == 2 && VariantKind::IsDouble(key));
            EXPECT_EQ(d->HasKey(key), !removed) << key.toString().toStdString();
            if (removed)
                continue;
            ASSERT_LT(index, d->Count());
            EXPECT_TRUE(VariantKind::SameKey(d->Key(index), key)) << index;
            EXPECT_EQ(d->ValueAt(index), d->Value(key));
            ++index;
        }
    }
    // A removed key that is set again counts as new: it goes to the end and not back to its old
    // place.
    d->SetValue(QStringLiteral("0"), QStringLiteral("back"));
    EXPECT_EQ(d->Key(d->Count() - 1), Variant(QStringLiteral("0")));
    d->Clear();
    EXPECT_EQ(d->Count(), 0);
    // The integer 5 outlived the removals, since 5 % 3 is 2 and there the double goes, so only
    // Clear() can have taken it away.
    EXPECT_FALSE(d->HasKey(5));
    d->SetValue(5, 1);
    EXPECT_EQ(d->Key(0), Variant(5));
}

TEST(Dictionary, IsSharedByReferenceThroughVariants)
{
    DictionaryRef d = Dictionary::Create();
    Variant v = ToVariant(d);
    ToDictionary(v)->SetValue(QStringLiteral("k"), 1);
    EXPECT_EQ(d->Value(QStringLiteral("k")).toInt(), 1);
    // Converting a Variant that holds something else gives a null reference, so callers must check
    // the result before using it.
    EXPECT_EQ(ToDictionary(Variant(QStringLiteral("text"))), nullptr);
    EXPECT_EQ(ToCollection(v), nullptr);

    CollectionRef c = Collection::Create();
    c->Add(QStringLiteral("a"));
    c->Add(2);
    // Items count from 1, unlike the dictionary's indexes, which start at 0. A position past the
    // end gives an invalid Variant.
    EXPECT_EQ(c->Item(1).toString(), "a");
    EXPECT_EQ(c->Item(2).toInt(), 2);
    EXPECT_FALSE(c->Item(3).isValid());
}
