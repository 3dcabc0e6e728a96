/*
 * Turns a dictionary into property-list text and merges such text back. Writing is one recursive
 * walk: Writer appends each container and value to a single string, which SaveXML then puts on
 * disk. Reading has two stages: ParseDocument builds a tree of Node from the complete text, then
 * LoadDocument checks the root and lets ParseXML and ValueOf store the values, calling each other
 * for nested containers. The dictionary is first touched after the parse and the root checks have
 * passed, so a refused document leaves it as it was. Both directions reach dictionaries and
 * collections through the Storage functions, so one walk serves both.
 */
#include "core/XMLDictionary.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "framework/base/Base64.h"
#include "framework/base/Collection.h"
#include "framework/base/MemoryBlock.h"
#include "framework/base/NumberText.h"

namespace XMLDictionary {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kDocumentType = QStringLiteral(
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
const QString kPlist = QStringLiteral("plist");
// The highest version a root may state: 1.0 for a plist root, 1.1 for a root of any other name.
// LoadDocument refuses what is above.
constexpr double kPlistVersion = 1.0;
constexpr double kOtherRootVersion = 1.1;
// The upper limit of one read in LoadXML; near the document cap a piece is smaller.
constexpr qint64 kReadPieceBytes = 64 * 1024;

// ---------------------------------------------------------------- writing

bool IsXmlChar(char32_t c)
{
    // The character range of XML 1.0. The gaps leave out the control characters other than tab, LF
    // and CR, the surrogates, and U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Character data as the parser will give it back: a CR is written as a
// character reference, since a literal one would be read as a line feed,
// and characters that XML cannot carry at all become U+FFFD, so that every
// file written can be read again.
void AppendEscaped(QString& out, const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A surrogate pair is tested and copied as one code point: U+1F600 is stored as D83D DE00,
        // and either half tested alone would be turned into U+FFFD.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            if (IsXmlChar(code)) {
                out += c;
                out += text[i + 1];
            } else {
                out += QChar(QChar::ReplacementCharacter);
            }
            // Steps over the low half; the loop's own increment steps over the high one.
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        // Escaped as well, because the sequence "]]>" may not stand in XML character data.
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            // A surrogate gets here when its partner is missing, since whole pairs were handled
            // above.
            if (c.isSurrogate() || !IsXmlChar(c.unicode()))
                out += QChar(QChar::ReplacementCharacter);
            else
                out += c;
        }
    }
}

void Indent(QString& out, int level)
{
    // The break comes before the tabs, so a caller starts a new line with this and then appends to
    // it. Level 0 gives the break alone.
    out += QLatin1String(kEOL);
    out += QString(level, QLatin1Char('\t'));
}

void AppendElement(QString& out, const QString& name, const QString& text)
{
    // The name goes out unescaped, so it must be a valid element name; the callers pass fixed
    // ones. The text may hold anything.
    out += QLatin1Char('<') + name + QLatin1Char('>');
    AppendEscaped(out, text);
    out += QLatin1String("</") + name + QLatin1Char('>');
}

QString KeyText(const Variant& key)
{
    // Unsigned 64-bit numbers are converted on their own path, so that values above the signed
    // range keep their digits. WriteValue uses the same conversion for "integer" elements.
    if (VariantKind::IsInteger(key))
        return key.typeId() == QMetaType::ULongLong ? QString::number(key.toULongLong())
                                                    : QString::number(key.toLongLong());
    return key.toString();
}

// The identity of a container held in a variant, for the list of written
// containers; nullptr for anything else.
const void* ContainerIdentity(const Variant& container)
{
    // The address of the shared object, not of the variant, so two variants that hold the same
    // dictionary give the same identity.
    if (DictionaryRef d = ToDictionary(container))
        return d.get();
    if (CollectionRef c = ToCollection(container))
        return c.get();
    return nullptr;
}

// Good for one document: myWritten is not cleared between calls, so a second Text call with the
// same dictionary would write it empty. ExportXMLString therefore makes a new Writer each time.
class Writer {
public:
    // The outer "plist" and "dict" tags both stand at level 0 and the entries at level 1. An empty
    // dictionary gives the two header lines and then four lines: the start tags of plist and dict
    // and their end tags. A null dictionary is replaced by ExportXMLString before it gets here.
    QString Text(const DictionaryRef& dictionary)
    {
        QString body;
        body += QStringLiteral("<plist version=\"1.0\">");
        Indent(body, 0);
        body += QStringLiteral("<dict>");
        WriteContainer(body, ToVariant(dictionary), 1);
        Indent(body, 0);
        body += QStringLiteral("</dict>");
        Indent(body, 0);
        body += QStringLiteral("</plist>");
        body += QLatin1String(kEOL);
        return kDeclaration + QLatin1String(kEOL) + kDocumentType + QLatin1String(kEOL) + body;
    }

private:
    // A container written anywhere earlier in the document, itself included,
    // comes out empty: that is what stops a self-containing dictionary.
    void WriteContainer(QString& out, const Variant& container, int level)
    {
        const void* identity = ContainerIdentity(container);
        // The caller has already written the start tag and adds the end tag after this returns, so
        // the document stays well-formed.
        if (myWritten.contains(identity))
            return;
        // Entered before the entries are walked. Were it done afterwards, a dictionary that holds
        // itself would not be found on the inner visit and the recursion would not end.
        myWritten.insert(identity);
        const int count = StorageCount(container);
        for (int i = 0; i < count; ++i) {
            const Variant key = StorageKey(container, i);
            // StorageKey gives nil for a collection, so the same loop writes key and value lines
            // for a dictionary and value lines alone for an array.
            if (!VariantKind::IsNil(key)) {
                Indent(out, level);
                AppendElement(out, QStringLiteral("key"), KeyText(key));
            }
            Indent(out, level);
            WriteValue(out, StorageValue(container, i), level);
        }
    }

    void WriteValue(QString& out, const Variant& value, int level)
    {
        // A nil value is read back as the boolean false, because that is what ValueOf makes of
        // this element.
        if (VariantKind::IsNil(value)) {
            out += QStringLiteral("<false/>");
        } else if (ToDictionary(value)) {
            // The entries go one level deeper, while the end tag returns to the level of the start
            // tag. Arrays are laid out in the same way.
            out += QStringLiteral("<dict>");
            WriteContainer(out, value, level + 1);
            Indent(out, level);
            out += QStringLiteral("</dict>");
        } else if (ToCollection(value)) {
            out += QStringLiteral("<array>");
            WriteContainer(out, value, level + 1);
            Indent(out, level);
            out += QStringLiteral("</array>");
        } else if (MemoryBlockRef block = ToMemoryBlock(value)) {
            out += QStringLiteral("<data>");
            const QByteArray encoded = Base64::Encode(block->Bytes(), kDataLineLength);
            // Splitting an empty array gives one empty piece, so without this test an empty block
            // would get a blank line between its tags.
            if (!encoded.isEmpty()) {
                for (const QByteArray& line : encoded.split('\n')) {
                    Indent(out, level);
                    // A CR left at the end of a piece is cut off, since Indent supplies the line
                    // breaks and a CR would otherwise stay in the text.
                    out += QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);
                }
            }
            Indent(out, level);
            out += QStringLiteral("</data>");
        } else if (VariantKind::IsBoolean(value)) {
            out += value.toBool() ? QStringLiteral("<true/>") : QStringLiteral("<false/>");
        } else if (VariantKind::IsInteger(value)) {
            // ToInt32 limits the number when it is read back, so a stored 3000000000 returns as
            // 2147483647.
            AppendElement(out, QStringLiteral("integer"), KeyText(value));
        } else if (VariantKind::IsDouble(value)) {
            AppendElement(out, QStringLiteral("real"), FormatReal(value.toDouble()));
        } else if (value.typeId() == QMetaType::QDateTime) {
            // ISO 8601 has no form for years past 9999 in UTC: such a date
            // (one a file may hold in another time zone) has none here
            // either, rather than an empty element read back as nothing.
            const QString when = value.toDateTime().toUTC().toString(Qt::ISODate);
            // An invalid date has no text either and takes this way too.
            if (when.isEmpty())
                out += QStringLiteral("<false/>");
            else
                AppendElement(out, QStringLiteral("date"), when);
        } else if (VariantKind::IsText(value)) {
            AppendElement(out, QStringLiteral("string"), value.toString());
        } else {
            // Colours, file references and every other kind have no form here.
            out += QStringLiteral("<false/>");
        }
    }

    // The containers begun so far in this document. The addresses are compared and not followed.
    QSet<const void*> myWritten;
};

// ---------------------------------------------------------------- reading

// The document as the reader walks it: elements, text nodes (entities
// already resolved) and other markup (comments, CDATA sections, processing
// instructions) kept as their own markup. Whitespace-only text is kept.
struct Node {
    // An Element uses name, attributes and children; Text and Markup use text alone.
    enum class Kind { Element, Text, Markup };
    Kind kind = Kind::Element;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    // In document order, and owned here, so the root's destruction frees the whole tree.
    std::vector<std::unique_ptr<Node>> children;
};

// Element names are matched without regard to case, so "Dict" is read as "dict". The parser still
// demands that a start tag and its end tag agree exactly.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Declared ahead because NodeContents needs it for elements that stand inside a value.
QString Serialized(const Node& node);

// An element's content as one text.
QString NodeContents(const Node& element)
{
    // Text children come out unescaped, while nested elements and other markup keep their markup.
    // A string element holding "a &amp; <b>c</b>" thus gives "a & <b>c</b>", and a CDATA section
    // keeps its wrapper.
    QString text;
    for (const auto& child : element.children)
        text += child->kind == Node::Kind::Element ? Serialized(*child) : child->text;
    return text;
}

QString Serialized(const Node& node)
{
    // Markup was stored complete with its delimiters and must not be escaped again.
    if (node.kind == Node::Kind::Markup)
        return node.text;
    // The parser has resolved the entities, so they are put back here; otherwise a "<" in the text
    // would turn into markup.
    if (node.kind == Node::Kind::Text) {
        QString out;
        AppendEscaped(out, node.text);
        return out;
    }
    QString out = QLatin1Char('<') + node.name;
    for (const QXmlStreamAttribute& a : node.attributes) {
        out += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"");
        QString value;
        AppendEscaped(value, a.value().toString());
        // AppendEscaped leaves quotes alone. They are replaced after it has run, because an
        // earlier "&quot;" would have its ampersand escaped once more.
        out += value.replace(QLatin1Char('"'), QLatin1String("&quot;")) + QLatin1Char('"');
    }
    // An element written as "<b></b>" comes back as "<b/>", because the tree keeps no difference
    // between the two.
    if (node.children.empty())
        return out + QStringLiteral("/>");
    out += QLatin1Char('>');
    for (const auto& child : node.children)
        out += Serialized(*child);
    return out + QStringLiteral("</") + node.name + QLatin1Char('>');
}

// A document type is allowed only as the property-list format declares it:
// named plist, with no internal subset, so nothing is declared, loaded or
// expanded beyond XML's own five entities and character references.
bool AcceptableDocumentType(const QXmlStreamReader& reader)
{
    // The bracket test refuses even an empty internal subset, which leaves no declarations for the
    // other tests to find. A document without a document type does not reach this function and is
    // accepted.
    return SameName(reader.dtdName().toString(), kPlist) && reader.entityDeclarations().isEmpty() &&
           reader.notationDeclarations().isEmpty() && !reader.text().contains(QLatin1Char('['));
}

// Parses the whole document before anything is merged, so a document that
// fails half way changes nothing. deepest: how many elements the deepest
// one stands in, itself included.
std::unique_ptr<Node> ParseDocument(QXmlStreamReader& reader, int& deepest)
{
    deepest = 0;
    // Names are kept as written, prefix included, and a prefix that nobody declared is no error.
    reader.setNamespaceProcessing(false);
    // With a limit of 0, an entity declared in the document has no characters to expand into.
    reader.setEntityExpansionLimit(0);
    std::unique_ptr<Node> root;
    // The path from the root to the element being read, innermost last. The pointers do not own;
    // they stay valid because growing a children vector moves the unique_ptrs and not the nodes
    // behind them.
    std::vector<Node*> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!AcceptableDocumentType(reader))
                return nullptr;
            break;
        case QXmlStreamReader::StartElement: {
            // Tested before the element is added: with 512 elements open the 513th is refused, so
            // a depth of exactly 512 passes. The bound also covers the recursion of Serialized and
            // of the Node destructors.
            if (static_cast<int>(open.size()) >= kMaxNestingDepth)
                return nullptr;
            auto element = std::make_unique<Node>();
            element->name = reader.qualifiedName().toString();
            element->attributes = reader.attributes();
            // Taken before the move, which leaves element empty.
            Node* raw = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->children.push_back(std::move(element));
            open.push_back(raw);
            deepest = std::max(deepest, static_cast<int>(open.size()));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            // Character data outside the root, such as the line breaks between the header lines,
            // is dropped.
            if (open.empty())
                break;
            auto& children = open.back()->children;
            if (reader.isCDATA()) {
                auto markup = std::make_unique<Node>();
                markup->kind = Node::Kind::Markup;
                markup->text = QStringLiteral("<![CDATA[") + reader.text().toString() + QStringLiteral("]]>");
                children.push_back(std::move(markup));
            } else if (!children.empty() && children.back()->kind == Node::Kind::Text) {
                // The parser may hand over one run of text in several tokens; joining them gives
                // one node. A CDATA section or a comment in between starts a new one.
                children.back()->text += reader.text();
            } else {
                auto text = std::make_unique<Node>();
                text->kind = Node::Kind::Text;
                text->text = reader.text().toString();
                children.push_back(std::move(text));
            }
            break;
        }
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: {
            if (open.empty())
                break;
            auto markup = std::make_unique<Node>();
            markup->kind = Node::Kind::Markup;
            if (reader.tokenType() == QXmlStreamReader::Comment) {
                markup->text = QStringLiteral("<!--") + reader.text().toString() + QStringLiteral("-->");
            } else {
                markup->text = QStringLiteral("<?") + reader.processingInstructionTarget().toString();
                if (!reader.processingInstructionData().isEmpty())
                    markup->text += QLatin1Char(' ') + reader.processingInstructionData().toString();
                markup->text += QStringLiteral("?>");
            }
            open.back()->children.push_back(std::move(markup));
            break;
        }
        case QXmlStreamReader::EntityReference:
            // An entity nobody declared: never resolved from outside.
            return nullptr;
        // An invalid token ends up here as well. It makes atEnd true, and the error test below the
        // loop then catches it.
        default:
            break;
        }
    }
    // Reaching the end is not yet success: an error after a complete root element still discards
    // the whole tree.
    if (reader.hasError() || !root)
        return nullptr;
    return root;
}

// The limits are tested before the cast, because converting a double outside the range of the
// integer type is undefined. The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
qint32 ToInt32(double number)
{
    if (number >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (number <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(number);
}

// ParseXML and ValueOf call each other, one round for each nested "dict" or "array".
void ParseXML(const Node& element, const Variant& container);

// The value of one value element; false when its name is not one we read.
bool ValueOf(const Node& child, const Variant& container, const Variant& pendingKey, Variant& value)
{
    // container and pendingKey serve the "dict" case alone, which looks for a dictionary to merge
    // into. When the result is false, value is left as it came in.
    const QString& name = child.name;
    if (SameName(name, QStringLiteral("null"))) {
        value = Variant();
    } else if (SameName(name, QStringLiteral("integer"))) {
        value = Variant(ToInt32(Val(NodeContents(child))));
    } else if (SameName(name, QStringLiteral("real"))) {
        value = Variant(Val(NodeContents(child)));
    } else if (SameName(name, QStringLiteral("date"))) {
        const QDateTime when = QDateTime::fromString(NodeContents(child).trimmed(), Qt::ISODate);
        // The writer stores UTC, so the time is brought back to local time here. Text that is no
        // ISO date gives nil, which is still stored under the key.
        value = when.isValid() ? Variant(when.toLocalTime()) : Variant();
    } else if (SameName(name, QStringLiteral("string"))) {
        value = Variant(NodeContents(child));
    } else if (SameName(name, QStringLiteral("dict"))) {
        // A dictionary already stored under the key is filled further, so its entries that the
        // document does not mention survive. Inside an array, or without a key, the lookup gives
        // nil and a new one is made.
        DictionaryRef target = ToDictionary(StorageByKey(container, pendingKey));
        if (!target)
            target = Dictionary::Create();
        value = ToVariant(target);
        ParseXML(child, value);
    } else if (SameName(name, QStringLiteral("array"))) {
        // Unlike a dictionary, a list is not merged: a new collection takes the place of what the
        // key held before.
        value = ToVariant(Collection::Create());
        ParseXML(child, value);
    } else if (SameName(name, QStringLiteral("data"))) {
        value = ToVariant(MemoryBlock::Create(Base64::Decode(NodeContents(child).toLatin1())));
    } else if (SameName(name, QStringLiteral("file"))) {
        // Our saved file reference is the file's path; it is only named,
        // never opened, by reading it.
        const QString path = QString::fromUtf8(Base64::Decode(NodeContents(child).toLatin1()));
        value = Variant::fromValue(QFileInfo(path));
    } else if (SameName(name, QStringLiteral("true"))) {
        value = Variant(true);
    } else if (SameName(name, QStringLiteral("false"))) {
        value = Variant(false);
    } else if (SameName(name, QStringLiteral("color"))) {
        // The first character is skipped as the "#" sign: "#FF8000" gives 0xFF8000, which is split
        // into red 255, green 128 and blue 0. Text that is no hexadecimal number gives 0, which is
        // black.
        const uint rgb = NodeContents(child).mid(1).trimmed().toUInt(nullptr, 16);
        value = Variant(QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    } else {
        return false;
    }
    return true;
}

void ParseXML(const Node& element, const Variant& container)
{
    // Set by a "key" element and used up by the next element, whatever that is.
    Variant pendingKey;
    for (const auto& child : element.children) {
        // Passes over the indentation and the comments between the elements.
        if (child->kind != Node::Kind::Element)
            continue;
        // A second "key" straight after a first is taken as a value. ValueOf does not know that
        // name, so both keys are dropped, and a value that then follows has no key and is not
        // stored in a dictionary.
        if (VariantKind::IsNil(pendingKey) && SameName(child->name, QStringLiteral("key"))) {
            pendingKey = Variant(NodeContents(*child));
            continue;
        }
        Variant value;
        if (ValueOf(*child, container, pendingKey, value))
            StoreValue(pendingKey, value, container);
        // Cleared after an unknown element too, so that its key cannot attach itself to the next
        // value.
        pendingKey = Variant();
    }
}

const Node* FirstElementChild(const Node& node)
{
    // The result points into node and lives as long as node does; null when there is no element
    // among the children.
    for (const auto& child : node.children) {
        if (child->kind == Node::Kind::Element)
            return child.get();
    }
    return nullptr;
}

double VersionOf(const Node& element)
{
    // The attribute name must match in case, unlike the element names.
    return Val(element.attributes.value(QStringLiteral("version")).toString());
}

bool LoadDocument(const DictionaryRef& dictionary, const Node& root, int deepest)
{
    // A root of another name is itself the dictionary: its children are the keys and values,
    // without a "dict" around them.
    if (!SameName(root.name, kPlist)) {
        if (VersionOf(root) > kOtherRootVersion)
            return false;
        // Saved, the root's content goes one level deeper, inside "plist":
        // a document at the depth limit would be written as one that can
        // never be read again.
        if (deepest >= kMaxNestingDepth)
            return false;
        ParseXML(root, ToVariant(dictionary));
        return true;
    }
    // Elements after the first one inside "plist" are not read.
    const Node* top = FirstElementChild(root);
    if (!top || !SameName(top->name, QStringLiteral("dict")))
        return false;
    if (VersionOf(root) > kPlistVersion)
        return false;
    ParseXML(*top, ToVariant(dictionary));
    return true;
}

// One body for both kinds of input: from a QByteArray the reader works out the encoding itself,
// while a QString is already decoded.
template <typename Text>
bool LoadFromText(const DictionaryRef& dictionary, const Text& text)
{
    if (!dictionary)
        return false;
    QXmlStreamReader reader(text);
    int deepest = 0;
    std::unique_ptr<Node> root = ParseDocument(reader, deepest);
    return root && LoadDocument(dictionary, *root, deepest);
}

}  // namespace

QString FormatReal(double value)
{
    // Infinities and NaN have no digits to write and come out as zero.
    if (!std::isfinite(value))
        return QStringLiteral(".0");
    // Fifteen decimals without an exponent, with the sign set aside until the end. For -0.125 this
    // gives 0.125000000000000, then 0.125, then .125, and at last -.125.
    QString digits = QString::number(std::fabs(value), 'f', 15);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // The limit of point + 2 keeps one digit behind the point.
    while (digits.size() > point + 2 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    // Zero is judged after rounding, so -1e-20, whose digits all round away, gives .0 and not -.0.
    const bool zero = digits == QLatin1String(".0");
    return value < 0 && !zero ? QLatin1Char('-') + digits : digits;
}

QString ExportXMLString(const DictionaryRef& dictionary)
{
    // A null dictionary is written as an empty one.
    return Writer().Text(dictionary ? dictionary : Dictionary::Create());
}

bool SaveXML(const DictionaryRef& dictionary, const QString& filePath, bool propertyList,
             std::optional<QFileDevice::Permissions> permissions, QString* error)
{
    Q_UNUSED(propertyList)  // the property-list form is the only one
    QSaveFile file(filePath);
    // The reason is copied before the writing is cancelled, so it is that of the step that failed.
    // Cancelling drops the temporary file and leaves the old one in place.
    auto fail = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a short write (a file-size limit, a disk that
    // fills up) is seen here: a buffered one reports the whole text written
    // and commits the cut file as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    // Set on the temporary file, so the finished file never shows another mode.
    if (permissions && !file.setPermissions(*permissions))
        return fail();
    // UTF-8, as the XML declaration at the top of the text states.
    const QByteArray bytes = ExportXMLString(dictionary).toUtf8();
    // An unbuffered write may take fewer bytes than offered, so the rest is offered again from
    // where it stopped.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        // A step of 0 counts as a failure too, since the loop would otherwise make no progress and
        // not end.
        if (step <= 0)
            return fail();
        written += step;
    }
    // Here the temporary file takes the place of the old one; up to this point the old file is
    // untouched.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool LoadXML(const DictionaryRef& dictionary, const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Refuses an oversized file before reading it, and bounds the reserve below.
    if (file.size() > kMaxDocumentBytes)
        return false;
    // Read in pieces: one read of the cap would take 16 MiB for every
    // preference file of a few kilobytes.
    QByteArray text;
    text.reserve(file.size());
    for (;;) {
        // The size given at the start may not hold, as with a file that grows meanwhile, so the
        // cap is applied again here. The one byte beyond it is asked for on purpose: when it
        // arrives, the text is too long and is refused.
        const QByteArray piece = file.read(qMin<qint64>(kReadPieceBytes, kMaxDocumentBytes + 1 - text.size()));
        if (piece.isEmpty())
            break;
        text += piece;
        if (text.size() > kMaxDocumentBytes)
            return false;
    }
    return LoadXMLText(dictionary, text);
}

bool LoadXMLText(const DictionaryRef& dictionary, const QByteArray& text)
{
    // Declarations are refused outright, before the parser sees them.
    if (text.size() > kMaxDocumentBytes || text.contains("<!ENTITY"))
        return false;
    return LoadFromText(dictionary, text);
}

bool LoadXMLText(const DictionaryRef& dictionary, const QString& text)
{
    // Here the cap counts UTF-16 units and not bytes.
    if (text.size() > kMaxDocumentBytes || text.contains(QLatin1String("<!ENTITY")))
        return false;
    return LoadFromText(dictionary, text);
}

// Anything that is not a container counts as empty, so a loop over it does not run.
int StorageCount(const Variant& container)
{
    if (DictionaryRef d = ToDictionary(container))
        return d->Count();
    if (CollectionRef c = ToCollection(container))
        return c->Count();
    return 0;
}

Variant StorageKey(const Variant& container, int index)
{
    // The index counts from 0. A collection has no keys and gives nil, which is how the writer
    // tells its entries apart.
    if (DictionaryRef d = ToDictionary(container))
        return d->Key(index);
    return Variant();
}

Variant StorageValue(const Variant& container, int index)
{
    if (DictionaryRef d = ToDictionary(container))
        return d->ValueAt(index);
    // Collection items are numbered from 1, so index 0 reads item 1.
    if (CollectionRef c = ToCollection(container))
        return c->Item(index + 1);
    return Variant();
}

Variant StorageByKey(const Variant& container, const Variant& key)
{
    // A nil key finds nothing, which lets ValueOf ask without checking whether a key came before.
    if (DictionaryRef d = ToDictionary(container); d && !VariantKind::IsNil(key))
        return d->Value(key);
    return Variant();
}

void StoreValue(const Variant& key, const Variant& value, const Variant& container)
{
    // In a dictionary a value without a key is dropped; a collection appends the value and ignores
    // the key.
    if (DictionaryRef d = ToDictionary(container)) {
        if (!VariantKind::IsNil(key))
            d->SetValue(key, value);
    } else if (CollectionRef c = ToCollection(container)) {
        c->Add(value);
    }
}

}  // namespace XMLDictionary
