/*
 * Checks how dictionaries are written as property-list XML, read back, and kept in files.
 * Typically a test fills a Dictionary, exports it with ExportXMLString or SaveXML, and loads the
 * result with LoadXMLText or LoadXML, either into an empty dictionary or into one with entries
 * that must survive. The reader merges into the dictionary it is given, and a refused document
 * leaves the checked entries as they were. Values without an XML form are written as false, so a
 * round trip may change a value's kind. Small helpers add or strip the fixed frame of a document
 * so that tests can compare the entries alone.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <sys/resource.h>

#include "core/XMLDictionary.h"
#include "framework/base/Collection.h"
#include "framework/base/MemoryBlock.h"

namespace {

// Ends directly after the dict tag, without a line break, because each entry begins with its own
// line break and tab. Head and tail joined are therefore the complete text of an empty dictionary.
const QString kHead = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>");
const QString kTail = QStringLiteral("\n</dict>\n</plist>\n");

// A file that cannot be opened gives the same empty result as an empty file, so callers that
// compare contents have to rule that out themselves.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure here ends just this helper,
// and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The entries of a document's top dictionary, between its dict tags.
QString Body(const DictionaryRef& d)
{
    const QString text = XMLDictionary::ExportXMLString(d);
    EXPECT_TRUE(text.startsWith(kHead));
    EXPECT_TRUE(text.endsWith(kTail));
    // Cuts by the lengths of head and tail, so the result still starts with the line break and tab
    // of the first entry.
    return text.mid(kHead.size(), text.size() - kHead.size() - kTail.size());
}

// Puts entries into the smallest accepted frame, without a document type.
QByteArray Plist(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// Returns the dictionary even if loading failed. Tests that need to tell a refusal from an empty
// document pass ok.
DictionaryRef Loaded(const QByteArray& text, bool* ok = nullptr)
{
    DictionaryRef d = Dictionary::Create();
    const bool result = XMLDictionary::LoadXMLText(d, text);
    if (ok)
        *ok = result;
    return d;
}

}  // namespace

TEST(XMLDictionaryWriting, WritesEveryKindByteForByteAsTheFixture)
{
    QByteArray icon;
    // Forty byte values from 0 up, so the block contains a zero byte and cannot pass for text.
    for (int i = 0; i < 40; ++i)
        icon.append(static_cast<char>(i));
    DictionaryRef sub = Dictionary::Create();
    sub->SetValue(QStringLiteral("x"), QStringLiteral("y"));
    CollectionRef list = Collection::Create();
    list->Add(QStringLiteral("a"));
    list->Add(2);

    DictionaryRef d = Dictionary::Create();
    d->SetValue(QStringLiteral("name"), QStringLiteral("Web"));
    d->SetValue(QStringLiteral("port"), 80);
    d->SetValue(QStringLiteral("ratio"), 0.25);
    d->SetValue(QStringLiteral("active"), true);
    d->SetValue(QStringLiteral("icon"), ToVariant(MemoryBlock::Create(icon)));
    d->SetValue(QStringLiteral("sub"), ToVariant(sub));
    d->SetValue(QStringLiteral("list"), ToVariant(list));
    // The writer has no form for a colour or for an empty variant. Both become false elements and
    // so come back as the value false, not as missing entries.
    d->SetValue(QStringLiteral("tint"), QColor(Qt::red));
    d->SetValue(QStringLiteral("none"), Variant());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.plist"));
    ASSERT_TRUE(XMLDictionary::SaveXML(d, path, true));
    const QByteArray expected = ReadFile(QStringLiteral(NORVANE_SOURCE_DIR "/tests/core/fixtures/SmallDictionary.plist"));
    // ReadFile answers a missing fixture with empty bytes; this check reports that plainly before
    // the comparison.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadFile(path).toStdString(), expected.toStdString());

    // And it reads back as the table of kinds says.
    DictionaryRef back = Dictionary::Create();
    ASSERT_TRUE(XMLDictionary::LoadXML(back, path));
    EXPECT_EQ(back->Value(QStringLiteral("name")), QVariant(QStringLiteral("Web")));
    EXPECT_EQ(back->Value(QStringLiteral("port")).typeId(), QMetaType::Int);
    EXPECT_EQ(back->Value(QStringLiteral("port")).toInt(), 80);
    EXPECT_EQ(back->Value(QStringLiteral("ratio")).toDouble(), 0.25);
    EXPECT_EQ(back->Value(QStringLiteral("active")), QVariant(true));
    // Asserted, not just expected, because the next line dereferences the result.
    ASSERT_TRUE(ToMemoryBlock(back->Value(QStringLiteral("icon"))));
    EXPECT_EQ(ToMemoryBlock(back->Value(QStringLiteral("icon")))->Bytes(), icon);
    ASSERT_TRUE(ToDictionary(back->Value(QStringLiteral("sub"))));
    EXPECT_EQ(ToDictionary(back->Value(QStringLiteral("sub")))->Value(QStringLiteral("x")), QVariant(QStringLiteral("y")));
    CollectionRef listBack = ToCollection(back->Value(QStringLiteral("list")));
    ASSERT_TRUE(listBack);
    ASSERT_EQ(listBack->Count(), 2);
    // Items of a collection are counted from 1, so Item(2) is the second and last one here.
    EXPECT_EQ(listBack->Item(2).toInt(), 2);
    EXPECT_EQ(back->Value(QStringLiteral("tint")), QVariant(false));
    EXPECT_EQ(back->Value(QStringLiteral("none")), QVariant(false));
}

TEST(XMLDictionaryWriting, AnEmptyDictionaryIsSixLinesAndReadsBackAsNothing)
{
    EXPECT_EQ(XMLDictionary::ExportXMLString(Dictionary::Create()), kHead + kTail);

    DictionaryRef d = Dictionary::Create();
    d->SetValue(QStringLiteral("kept"), 1);
    // Reading an empty document succeeds and neither adds nor removes anything, since loading
    // merges and does not replace.
    ASSERT_TRUE(XMLDictionary::LoadXMLText(d, XMLDictionary::ExportXMLString(Dictionary::Create())));
    EXPECT_EQ(d->Count(), 1);
    EXPECT_EQ(d->Value(QStringLiteral("kept")), QVariant(1));
}

// Reals have no zero before the point but at least one digit after it: 0.25 becomes ".25" and 3
// becomes "3.0". At most fifteen decimals are written, so 1e-16 ends up as ".0". The third column
// of the table holds what comes back, which for such values is not what went in.
TEST(XMLDictionaryWriting, RealsFollowTheNumberPatternAndReadBack)
{
    const struct {
        double value;
        const char* text;
        double back;
    } cases[] = {
        {3, "3.0", 3},
        {0.25, ".25", 0.25},
        {-2.5, "-2.5", -2.5},
        {-0.75, "-.75", -0.75},
        {1.0 / 3.0, ".333333333333333", 0.333333333333333},
        {1e-16, ".0", 0},
        {0, ".0", 0},
        {1234567.125, "1234567.125", 1234567.125},
        {-40, "-40.0", -40},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XMLDictionary::FormatReal(c.value), QString::fromLatin1(c.text)) << c.value;
        DictionaryRef d = Dictionary::Create();
        d->SetValue(QStringLiteral("r"), c.value);
        EXPECT_EQ(Body(d), QStringLiteral("\n\t<key>r</key>\n\t<real>%1</real>").arg(QLatin1String(c.text)));
        DictionaryRef back = Loaded(XMLDictionary::ExportXMLString(d).toUtf8());
        // Even a whole number such as "3.0" has to come back as a double, or its kind would change
        // with each save.
        EXPECT_EQ(back->Value(QStringLiteral("r")).typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(back->Value(QStringLiteral("r")).toDouble(), c.back) << c.text;
    }
}

// The writer gives the content of a container once per document. Where the same object turns up
// again, its tags are written with nothing between them. This also ends the descent when a
// dictionary holds itself, as under "me", where the dictionary being written is already known.
TEST(XMLDictionaryWriting, AContainerWrittenEarlierInTheDocumentComesOutEmpty)
{
    DictionaryRef shared = Dictionary::Create();
    shared->SetValue(QStringLiteral("k"), QStringLiteral("v"));
    CollectionRef items = Collection::Create();
    items->Add(1);

    DictionaryRef d = Dictionary::Create();
    d->SetValue(QStringLiteral("first"), ToVariant(shared));
    d->SetValue(QStringLiteral("second"), ToVariant(shared));
    d->SetValue(QStringLiteral("list"), ToVariant(items));
    d->SetValue(QStringLiteral("again"), ToVariant(items));
    d->SetValue(QStringLiteral("me"), ToVariant(d));  // holds itself
    // The entries are expected in the order in which they were set, with one more tab for each
    // level.
    EXPECT_EQ(Body(d), QStringLiteral("\n\t<key>first</key>\n\t<dict>\n\t\t<key>k</key>\n\t\t<string>v</string>\n\t</dict>"
                                      "\n\t<key>second</key>\n\t<dict>\n\t</dict>"
                                      "\n\t<key>list</key>\n\t<array>\n\t\t<integer>1</integer>\n\t</array>"
                                      "\n\t<key>again</key>\n\t<array>\n\t</array>"
                                      "\n\t<key>me</key>\n\t<dict>\n\t</dict>"));
    d->Remove(QStringLiteral("me"));  // break the cycle for the leak checker
}

// XML turns a literal carriage return into a line feed when it is read, so the writer has to emit
// it as a character reference. Without that, the two keys that differ just by a trailing carriage
// return would fall together and one value would be lost.
TEST(XMLDictionaryWriting, KeysAndStringsSurviveExactly)
{
    const QString smtpKey = QStringLiteral("smtpServerOutgoing\r");
    const QString logKey = QStringLiteral("winPrefixlogWindow\r");
    const QString spaced = QStringLiteral("  two\r\nlines\tand <tags> & more  ");
    DictionaryRef d = Dictionary::Create();
    d->SetValue(smtpKey, QStringLiteral("mail.example"));
    d->SetValue(QStringLiteral("smtpServerOutgoing"), QStringLiteral("other"));
    d->SetValue(logKey, QStringLiteral("10,20"));
    d->SetValue(QStringLiteral("spaced"), spaced);
    d->SetValue(QStringLiteral("blank"), QStringLiteral(" \t\n "));
    d->SetValue(QStringLiteral("empty"), QString());
    d->SetValue(QString(), QStringLiteral("empty key"));
    d->SetValue(7, QStringLiteral("seven"));
    d->SetValue(QStringLiteral("unicode"), QStringLiteral("Grüße \U0001F600"));
    d->SetValue(QStringLiteral("control"), QStringLiteral("a\x01z"));

    const QString body = Body(d);
    EXPECT_TRUE(body.contains(QStringLiteral("<key>smtpServerOutgoing&#13;</key>")));
    // The carriage return is escaped while line feed, tab and the outer spaces stay literal, as
    // they survive parsing inside an element.
    EXPECT_TRUE(body.contains(QStringLiteral("<string>  two&#13;\nlines\tand &lt;tags&gt; &amp; more  </string>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<key>7</key>")));

    bool ok = false;
    DictionaryRef back = Loaded(XMLDictionary::ExportXMLString(d).toUtf8(), &ok);
    ASSERT_TRUE(ok);
    // Equal counts show that no entry was dropped or merged with another, including those with an
    // empty key or a blank value.
    EXPECT_EQ(back->Count(), d->Count());
    EXPECT_EQ(back->Value(smtpKey), QVariant(QStringLiteral("mail.example")));
    EXPECT_EQ(back->Value(QStringLiteral("smtpServerOutgoing")), QVariant(QStringLiteral("other")));
    EXPECT_EQ(back->Value(logKey), QVariant(QStringLiteral("10,20")));
    EXPECT_EQ(back->Value(QStringLiteral("spaced")).toString(), spaced);
    EXPECT_EQ(back->Value(QStringLiteral("blank")).toString(), QStringLiteral(" \t\n "));
    EXPECT_EQ(back->Value(QStringLiteral("empty")).toString(), QString());
    EXPECT_EQ(back->Value(QString()).toString(), QStringLiteral("empty key"));
    EXPECT_FALSE(back->HasKey(7));  // an integer key comes back as text
    EXPECT_EQ(back->Value(QStringLiteral("7")), QVariant(QStringLiteral("seven")));
    EXPECT_EQ(back->Value(QStringLiteral("unicode")).toString(), QStringLiteral("Grüße \U0001F600"));
    // XML cannot carry U+0001; the file must still be readable.
    EXPECT_EQ(back->Value(QStringLiteral("control")).toString(), QStringLiteral("a\uFFFDz"));
}

TEST(XMLDictionaryWriting, ValuesOfOtherKindsRoundTripAsTheTableSays)
{
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes.append(static_cast<char>(255 - i));
    // Whole seconds, because the date form written here, as in 2026-03-04T05:06:07Z, has no
    // fraction. The comparison after loading goes by the instant, so a change from local time to
    // UTC does not matter.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    DictionaryRef d = Dictionary::Create();
    d->SetValue(QStringLiteral("block"), ToVariant(MemoryBlock::Create(bytes)));
    // A block without bytes has to come back as an empty block, not as false or a missing value.
    d->SetValue(QStringLiteral("empty block"), ToVariant(MemoryBlock::Create()));
    d->SetValue(QStringLiteral("when"), when);
    d->SetValue(QStringLiteral("file"), Variant::fromValue(QFileInfo(QStringLiteral("/tmp"))));
    d->SetValue(QStringLiteral("negative"), -3);
    // Larger than a 32-bit integer can hold; the text must show all its digits.
    d->SetValue(QStringLiteral("big"), qint64(5000000000));
    d->SetValue(QStringLiteral("off"), false);

    const QString body = Body(d);
    // A long block is cut into lines at the element's own indentation.
    const qsizetype start = body.indexOf(QStringLiteral("<data>"));
    const qsizetype end = body.indexOf(QStringLiteral("</data>"));
    const QStringList lines = body.mid(start, end - start).split(QLatin1Char('\n'));
    // 200 bytes give 268 Base64 characters. With at most 45 on a line, five full lines hold 225
    // and a sixth takes the other 43. The eighth piece of the split is the tab before the closing
    // tag.
    ASSERT_EQ(lines.size(), 8);  // "<data>", six lines of Base64, the closing tab
    for (int i = 1; i <= 6; ++i) {
        // Exactly one tab is wanted, the indentation of the data element itself and not one level
        // more.
        EXPECT_TRUE(lines[i].startsWith(QLatin1Char('\t')) && !lines[i].startsWith(QStringLiteral("\t\t"))) << i;
        EXPECT_LE(lines[i].size(), 46);
    }
    EXPECT_TRUE(body.contains(QStringLiteral("<key>file</key>\n\t<false/>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<integer>5000000000</integer>")));

    DictionaryRef back = Loaded(XMLDictionary::ExportXMLString(d).toUtf8());
    ASSERT_TRUE(ToMemoryBlock(back->Value(QStringLiteral("block"))));
    EXPECT_EQ(ToMemoryBlock(back->Value(QStringLiteral("block")))->Bytes(), bytes);
    ASSERT_TRUE(ToMemoryBlock(back->Value(QStringLiteral("empty block"))));
    EXPECT_TRUE(ToMemoryBlock(back->Value(QStringLiteral("empty block")))->Bytes().isEmpty());
    EXPECT_EQ(back->Value(QStringLiteral("when")).toDateTime(), when);
    EXPECT_EQ(back->Value(QStringLiteral("file")), QVariant(false));
    EXPECT_EQ(back->Value(QStringLiteral("negative")), QVariant(-3));
    EXPECT_EQ(back->Value(QStringLiteral("off")), QVariant(false));
}

// A file may give a date in a time zone that puts it past the year 9999 in
// UTC, where ISO 8601 has no form: it is written as false, like every
// other value without a form, never as an empty date element.
TEST(XMLDictionaryWriting, ADateWithoutAnISOFormInUTCIsWrittenAsFalse)
{
    // An offset of -14:00 means that fourteen hours are added to reach UTC, which moves the last
    // second of 9999 to 13:59:59 on the first day of the year 10000.
    const QByteArray file = "<plist><dict><key>late</key><date>9999-12-31T23:59:59-14:00</date>"
                            "<key>fine</key><date>2026-03-04T05:06:07Z</date></dict></plist>";
    DictionaryRef read = Loaded(file);
    // The reader accepts the date and keeps it as a date, so it is the writer that falls back to
    // false.
    ASSERT_EQ(read->Value(QStringLiteral("late")).typeId(), QMetaType::QDateTime);
    const QString written = XMLDictionary::ExportXMLString(read);
    EXPECT_TRUE(written.contains(QStringLiteral("<key>late</key>\n\t<false/>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<date>2026-03-04T05:06:07Z</date>")));
    // Exporting what was just read gives the same text again, so the loss happens once and further
    // saves are stable.
    EXPECT_EQ(XMLDictionary::ExportXMLString(Loaded(written.toUtf8())), written);
}

// Versions are compared as numbers, so "1", "1.0" and "1.00" are equal. The limit is 1.0 for a
// plist root and 1.1 for the other root, and a missing version passes in both. The plist tag may
// be in upper case. Under plist the first element must be the dict, whereas the other root holds
// the keys directly.
TEST(XMLDictionaryReading, VersionAndRootRules)
{
    const QByteArray dict = "<dict><key>a</key><string>b</string></dict>";
    const struct {
        QByteArray text;
        bool accepted;
    } cases[] = {
        {"<plist version=\"1.0\">" + dict + "</plist>", true},
        {"<plist version=\"1\">" + dict + "</plist>", true},
        {"<plist version=\"1.00\">" + dict + "</plist>", true},
        {"<plist>" + dict + "</plist>", true},  // a missing version reads as 0
        {"<PLIST version=\"1.0\">" + dict + "</PLIST>", true},
        {"<plist version=\"1.1\">" + dict + "</plist>", false},
        {"<plist version=\"2.0\">" + dict + "</plist>", false},
        {"<plist version=\"1.0\"><array/>" + dict + "</plist>", false},
        {"<plist version=\"1.0\">\n\t \n</plist>", false},
        {"<plist version=\"1.0\"/>", false},
        {"<workbench version=\"1.1\"><key>a</key><string>b</string></workbench>", true},
        {"<workbench><key>a</key><string>b</string></workbench>", true},
        {"<workbench version=\"1.2\"><key>a</key><string>b</string></workbench>", false},
        {"", false},
        {"this is not XML", false},
        {"<plist version=\"1.0\"><dict><key>a</key>", false},
        {"<plist version=\"1.0\"><dict></dict></plist><plist/>", false},
    };
    for (const auto& c : cases) {
        DictionaryRef d = Dictionary::Create();
        // The key is already set to another value, so the check after loading shows both that an
        // accepted document overwrites it and that a refused one leaves it alone.
        d->SetValue(QStringLiteral("a"), QStringLiteral("before"));
        EXPECT_EQ(XMLDictionary::LoadXMLText(d, c.text), c.accepted) << c.text.constData();
        EXPECT_EQ(d->Value(QStringLiteral("a")).toString(), c.accepted ? QStringLiteral("b") : QStringLiteral("before"))
            << c.text.constData();
    }
}

// A key waits for the next element, and that element uses it up whatever it is. So the second of
// two keys in a row consumes the first and is itself not kept, and the unknown element consumes
// "four", leaving the string after it without a key. Comments and processing instructions do not
// count, so "five" still gets its number.
TEST(XMLDictionaryReading, APendingKeyBelongsToTheNextValueElementOnly)
{
    bool ok = false;
    DictionaryRef d = Loaded(Plist("<key>one</key><key>two</key><string>lost</string>"
                                   "<key>three</key><string>3</string>"
                                   "<string>no key</string>"
                                   "<key>four</key><unknown>x</unknown><string>after unknown</string>"
                                   "<!-- a comment --><key>five</key><?pi x?><integer>5.9</integer>"
                                   "<key>six</key><null/>"
                                   "<key>seven</key><array><key>ignored</key><string>a</string><integer>2</integer></array>"
                                   "<key>red</key><color>#FF0000</color>"),
                             &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(d->HasKey(QStringLiteral("one")));
    EXPECT_FALSE(d->HasKey(QStringLiteral("two")));
    EXPECT_EQ(d->Value(QStringLiteral("three")), QVariant(QStringLiteral("3")));
    EXPECT_FALSE(d->HasKey(QStringLiteral("four")));
    // An integer element with a fraction is cut, not rounded: 5.9 gives 5.
    EXPECT_EQ(d->Value(QStringLiteral("five")), QVariant(5));
    // The null element stores an entry whose value is nil, so HasKey is needed to tell it from a
    // key that was skipped.
    ASSERT_TRUE(d->HasKey(QStringLiteral("six")));
    EXPECT_TRUE(VariantKind::IsNil(d->Value(QStringLiteral("six"), 1)));
    CollectionRef seven = ToCollection(d->Value(QStringLiteral("seven")));
    ASSERT_TRUE(seven);
    // Inside an array the key element is ignored and takes no place, so two items are left.
    ASSERT_EQ(seven->Count(), 2);
    EXPECT_EQ(seven->Item(1), QVariant(QStringLiteral("a")));
    EXPECT_EQ(d->Value(QStringLiteral("red")).value<QColor>(), QColor(255, 0, 0));
    // The five entries are "three", "five", "six", "seven" and "red"; the strings without a key
    // have left nothing behind.
    EXPECT_EQ(d->Count(), 5);
}

// A dict element read onto an existing dictionary fills that same object, so code that already
// holds a reference sees the new values, and entries the document does not mention stay. If the
// kinds differ, as with the array read onto "list", the old value is replaced.
TEST(XMLDictionaryReading, MergesIntoTheDictionaryItIsGiven)
{
    DictionaryRef nested = Dictionary::Create();
    nested->SetValue(QStringLiteral("old"), 1);
    nested->SetValue(QStringLiteral("changed"), 1);
    DictionaryRef list = Dictionary::Create();
    list->SetValue(QStringLiteral("stays?"), 1);
    DictionaryRef d = Dictionary::Create();
    d->SetValue(QStringLiteral("memory only"), QStringLiteral("kept"));
    d->SetValue(QStringLiteral("nested"), ToVariant(nested));
    d->SetValue(QStringLiteral("list"), ToVariant(list));
    d->SetValue(QStringLiteral("plain"), QStringLiteral("old"));

    ASSERT_TRUE(XMLDictionary::LoadXMLText(
        d, Plist("<key>nested</key><dict><key>changed</key><integer>2</integer><key>new</key><integer>3</integer></dict>"
                 "<key>list</key><array><integer>9</integer></array>"
                 "<key>plain</key><string>new</string>")));
    EXPECT_EQ(d->Value(QStringLiteral("memory only")), QVariant(QStringLiteral("kept")));
    EXPECT_EQ(ToDictionary(d->Value(QStringLiteral("nested"))), nested);  // the same object, merged
    EXPECT_EQ(nested->Value(QStringLiteral("old")), QVariant(1));
    EXPECT_EQ(nested->Value(QStringLiteral("changed")), QVariant(2));
    EXPECT_EQ(nested->Value(QStringLiteral("new")), QVariant(3));
    EXPECT_TRUE(ToCollection(d->Value(QStringLiteral("list"))));  // an array replaces
    EXPECT_EQ(d->Value(QStringLiteral("plain")), QVariant(QStringLiteral("new")));
}

// The content of a string element is kept as source text: inner tags, comments and CDATA markers
// become part of the value. Character and entity references outside CDATA are resolved, so an
// escaped "&lt;" arrives as "<".
TEST(XMLDictionaryReading, ContentKeepsMarkupAndEntitiesAreResolved)
{
    DictionaryRef d =
        Loaded(Plist("<key>cdata</key><string>a<![CDATA[<b>]]>c</string>"
                     "<key>refs</key><string>&lt;&amp;&gt;&#13;&#x41;&quot;</string>"
                     "<key>inner</key><string>x<b k=\"v\">y</b><br/><!--n--></string>"
                     "<key>crlf</key><string>a\r\nb\rc</string>"));
    EXPECT_EQ(d->Value(QStringLiteral("cdata")).toString(), QStringLiteral("a<![CDATA[<b>]]>c"));
    EXPECT_EQ(d->Value(QStringLiteral("refs")).toString(), QStringLiteral("<&>\rA\""));
    EXPECT_EQ(d->Value(QStringLiteral("inner")).toString(), QStringLiteral("x<b k=\"v\">y</b><br/><!--n-->"));
    // Literal line ends are normalised by XML itself; only &#13; keeps a CR.
    EXPECT_EQ(d->Value(QStringLiteral("crlf")).toString(), QStringLiteral("a\nb\nc"));
}

// A document type that carries declarations of its own is refused whatever they contain, and so
// are a foreign document type, an undeclared entity and extreme nesting. In each case the load has
// to return false quickly, with the target dictionary unchanged and nothing of the marker file in
// it.
TEST(XMLDictionaryReading, HostileDocumentsFailSafely)
{
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    // The file really exists, so a reader that followed a reference to it would succeed and the
    // marker would turn up in the export.
    WriteFile(secretPath, "SECRET-MARKER");
    const QByteArray secretUrl = QUrl::fromLocalFile(secretPath).toEncoded();

    // Each entity repeats the previous one many times, so a few hundred bytes would unfold into
    // millions of characters.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n"
        "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
        "]>\n<plist version=\"1.0\"><dict><key>k</key><string>&e;</string></dict></plist>";
    // Here the entity points to a file, and the value of "k" would be that file's content if it
    // were fetched.
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"" + secretUrl +
                                "\">]>\n<plist version=\"1.0\"><dict><key>k</key><string>&x;</string></dict></plist>";
    // A parameter entity is used inside the document type itself, so it would be fetched before
    // the first element is reached.
    const QByteArray parameter = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY % p SYSTEM \"" + secretUrl +
                                 "\"> %p;]>\n<plist version=\"1.0\"><dict><key>k</key><string>x</string></dict></plist>";
    // Declares no entity at all; the mere presence of declarations is enough for a refusal.
    const QByteArray subset =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ELEMENT plist ANY>]>\n"
        "<plist version=\"1.0\"><dict><key>k</key><string>x</string></dict></plist>";
    const QByteArray otherType =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE html SYSTEM \"" + secretUrl +
        "\">\n<plist version=\"1.0\"><dict><key>k</key><string>x</string></dict></plist>";
    // Some parsers let an unknown entity pass when the document type names an outside file, since
    // it might be declared there. This one has to fail without looking.
    const QByteArray undeclared =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"" + secretUrl +
        "\">\n<plist version=\"1.0\"><dict><key>k</key><string>&x;</string></dict></plist>";
    // The same external entity document in UTF-16 with a byte order mark, so a search for its
    // ASCII bytes would find nothing. The units are copied in host order, which fits the
    // little-endian mark on little-endian machines.
    const QByteArray utf16External = [&] {
        const QString text = QString::fromUtf8(external).replace(QStringLiteral("encoding=\"UTF-8\""), QString());
        QByteArray bytes("\xff\xfe");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes;
    }();
    // A reader that calls itself for each level could run out of stack on this one, so depth has
    // to be limited before the elements are walked.
    QByteArray deep = "<plist version=\"1.0\"><dict><key>k</key>";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    for (int i = 0; i < 100000; ++i)
        deep += "</array>";
    deep += "</dict></plist>";  // well-formed, only too deep

    for (const QByteArray& text : {bomb, external, parameter, subset, otherType, undeclared, utf16External, deep}) {
        DictionaryRef d = Dictionary::Create();
        d->SetValue(QStringLiteral("k"), QStringLiteral("before"));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(XMLDictionary::LoadXMLText(d, text)) << text.left(120).constData();
        // A generous limit that is still far below the time needed to unfold or walk such a
        // document in full.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(d->Count(), 1);
        EXPECT_EQ(d->Value(QStringLiteral("k")).toString(), QStringLiteral("before"));
        EXPECT_FALSE(XMLDictionary::ExportXMLString(d).contains(QStringLiteral("SECRET")));
    }

    // The published document type itself is fine, from a file as from text.
    const QString goodPath = dir.filePath(QStringLiteral("good.plist"));
    DictionaryRef good = Dictionary::Create();
    good->SetValue(QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(XMLDictionary::SaveXML(good, goodPath, true));
    DictionaryRef back = Dictionary::Create();
    EXPECT_TRUE(XMLDictionary::LoadXML(back, goodPath));
    EXPECT_EQ(back->Value(QStringLiteral("k")), QVariant(QStringLiteral("v")));

    const QString hostilePath = dir.filePath(QStringLiteral("hostile.plist"));
    WriteFile(hostilePath, external);
    // Loading from a file has to refuse what loading from text refuses.
    EXPECT_FALSE(XMLDictionary::LoadXML(Dictionary::Create(), hostilePath));
}

// A document of another root is saved one level deeper, inside "plist":
// one that reaches the depth limit is refused, since its saved form could
// never be read again; one level less is read, and so is what it saves to.
TEST(XMLDictionaryReading, AnotherRootAtTheDepthLimitIsRefusedSinceItsSavedFormWouldBeTooDeep)
{
    // containers nested in one another, each under the key "k", inside open
    // and then close.
    auto nested = [](const QByteArray& open, int containers, const QByteArray& kind, const QByteArray& close) {
        // All containers are of one kind, so the closing tags need no reversed order.
        QByteArray text = open;
        for (int i = 0; i < containers; ++i)
            text += "<key>k</key><" + kind + ">";
        for (int i = 0; i < containers; ++i)
            text += "</" + kind + ">";
        return text + close;
    };
    const int limit = XMLDictionary::kMaxNestingDepth;
    for (const QByteArray& kind : {QByteArray("dict"), QByteArray("array")}) {
        // The root counts as one level, so limit - 1 containers in it reach the limit exactly and
        // are refused. With limit - 2 the document is one level below it, and the saved form, with
        // plist and dict around the same containers, uses the limit exactly and can still be read.
        EXPECT_FALSE(XMLDictionary::LoadXMLText(Dictionary::Create(), nested("<root>", limit - 1, kind, "</root>")));
        DictionaryRef read = Dictionary::Create();
        ASSERT_TRUE(XMLDictionary::LoadXMLText(read, nested("<root>", limit - 2, kind, "</root>"))) << kind.constData();
        EXPECT_TRUE(XMLDictionary::LoadXMLText(Dictionary::Create(), XMLDictionary::ExportXMLString(read)));

        // A property list keeps its depth when saved: its limit is the
        // reader's own, with its top "dict" inside "plist".
        DictionaryRef list = Dictionary::Create();
        ASSERT_TRUE(XMLDictionary::LoadXMLText(list, nested("<plist><dict>", limit - 2, kind, "</dict></plist>")));
        EXPECT_TRUE(XMLDictionary::LoadXMLText(Dictionary::Create(), XMLDictionary::ExportXMLString(list)));
    }
}

TEST(XMLDictionaryFiles, MissingOversizedAndUnwritableFilesAnswerFalse)
{
    QTemporaryDir dir;
    DictionaryRef d = Dictionary::Create();
    d->SetValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(XMLDictionary::LoadXML(d, dir.filePath(QStringLiteral("missing.plist"))));
    EXPECT_FALSE(XMLDictionary::LoadXML(d, dir.path()));  // a folder is no document

    // Over the size cap, even when well-formed.
    const QString big = dir.filePath(QStringLiteral("big.plist"));
    {
        // The inner block closes the file, so everything is on disk before LoadXML opens it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Plist("<key>k</key><string>"));
        f.write(QByteArray(XMLDictionary::kMaxDocumentBytes, 'x'));
        f.write("</string>\n</dict></plist>");
    }
    EXPECT_FALSE(XMLDictionary::LoadXML(d, big));
    EXPECT_EQ(d->Value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    QFile::remove(big);

    // A file in a folder that does not exist cannot be created; an existing
    // file is replaced whole.
    EXPECT_FALSE(XMLDictionary::SaveXML(d, dir.filePath(QStringLiteral("no/such/folder/x.plist")), true));
    const QString path = dir.filePath(QStringLiteral("x.plist"));
    // The old content is much longer than the new document, so bytes left over at the end would
    // break the comparison.
    WriteFile(path, QByteArray(100000, 'z'));
    ASSERT_TRUE(XMLDictionary::SaveXML(d, path, true));
    EXPECT_EQ(QString::fromUtf8(ReadFile(path)), XMLDictionary::ExportXMLString(d));
}

TEST(XMLDictionaryFiles, ASaveCutShortFailsWithItsReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.plist"));
    DictionaryRef old = Dictionary::Create();
    old->SetValue(QStringLiteral("k"), QStringLiteral("old"));
    ASSERT_TRUE(XMLDictionary::SaveXML(old, path, true));
    const QByteArray before = ReadFile(path);

    // No file may grow past the old one's size: the write stops short, as
    // on a disk that fills up (root included).
    DictionaryRef larger = Dictionary::Create();
    // This value alone is longer than the old file, so the write must run into the limit set
    // below.
    larger->SetValue(QStringLiteral("k"), QString(4096, QLatin1Char('n')));
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // Going past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write call reports an error that SaveXML can pass on.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Lowers just the soft limit; with the hard limit untouched, the old value can be set again
    // without special rights.
    small.rlim_cur = static_cast<rlim_t>(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = XMLDictionary::SaveXML(larger, path, true, std::nullopt, &error);
    // Limit and signal handler apply to the whole process, so they are restored before the first
    // check, which may itself write output to a file.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    // The old bytes have to be intact after the failure, so the new text may not be written over
    // them in place.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.plist"}) << "no cut file is left";
}
