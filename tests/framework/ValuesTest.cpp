#include <gtest/gtest.h>

#include "framework/Collection.h"
#include "framework/Dictionary.h"
#include "framework/NumberText.h"

TEST(NumberText, ValReadsTheLeadingNumberOrZero)
{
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
    d->SetValue(qint64(7), "replaced");
    ASSERT_EQ(d->Count(), 3);
    EXPECT_EQ(d->Value(7).toString(), "replaced");
    EXPECT_EQ(d->Value(QStringLiteral("7")).toString(), "seven as text");
    EXPECT_EQ(d->Key(2).toString(), "a");
    EXPECT_FALSE(d->HasKey(QStringLiteral("A")));
    d->Remove(7);
    EXPECT_EQ(d->Key(0).toString(), "7");
}

TEST(Dictionary, IsSharedByReferenceThroughVariants)
{
    DictionaryRef d = Dictionary::Create();
    Variant v = ToVariant(d);
    ToDictionary(v)->SetValue(QStringLiteral("k"), 1);
    EXPECT_EQ(d->Value(QStringLiteral("k")).toInt(), 1);
    EXPECT_EQ(ToDictionary(Variant(QStringLiteral("text"))), nullptr);
    EXPECT_EQ(ToCollection(v), nullptr);

    CollectionRef c = Collection::Create();
    c->Add(QStringLiteral("a"));
    c->Add(2);
    EXPECT_EQ(c->Item(1).toString(), "a");
    EXPECT_EQ(c->Item(2).toInt(), 2);
    EXPECT_FALSE(c->Item(3).isValid());
}
