/*
 * Turns sensor records into an XML property list and back, as a file for the sensor list and as
 * text for a sensor's secrets. Write encodes the records and hands the dictionary to
 * XMLDictionary; Read checks the file and passes its bytes to Decode, which builds each record
 * with DecodeRecord. EncodeProperties and DecodeProperties serve both forms, which are told apart
 * by the kType value at the root. A document refused as a whole gives a reason, while a single bad
 * entry is just left out.
 */
#include "monitor/RepositoryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <map>

#include "core/XMLDictionary.h"
#include "monitor/QFServerDefintion.h"
#include "monitor/SensorProperty.h"

namespace {

// The document's own keys.
const QString kTypeKey = QStringLiteral("kType");
const QString kRepositoryType = QStringLiteral("repository");
const QString kSensorsKey = QStringLiteral("sensors");
const QString kVisualsKey = QStringLiteral("visuals");
// Holds the id of the secret-store item, not the secret itself.
const QString kSecretKey = QStringLiteral("secret");
// A secret-store item's marker.
const QString kSecretsType = QStringLiteral("repositorySecrets");

// Why a file is not read.
const QString kIsFolder = QStringLiteral("it is a folder, not a file");
// The size is spelled out here while Read tests XMLDictionary::kMaxDocumentBytes, so the two have
// to change together.
const QString kTooLarge = QStringLiteral("it is larger than 16 MiB");
const QString kNotOpened = QStringLiteral("it could not be opened (%1)");
const QString kNotPropertyList = QStringLiteral(
    "it is damaged or is not a property list Norvane reads (it may be cut short, declare entities or nest too "
    "deeply)");
const QString kWorkbenchDocument = QStringLiteral("it is a workbench document, not a sensor list");
const QString kNotRepository = QStringLiteral("it is not a sensor list");
const QString kNoSensors = QStringLiteral("it holds no sensor list");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool IsText(const Variant& value)
{
    return VariantKind::IsText(value);
}

// A dictionary key as a property number or position: whole decimal text
// (or a whole number) only.
std::optional<qint64> WholeNumberKey(const Variant& key)
{
    qint64 number = 0;
    if (VariantKind::ReadInteger(key, number))
        return number;
    if (!IsText(key))
        return std::nullopt;
    const QString text = key.toString();
    bool ok = false;
    number = text.toLongLong(&ok);
    // toLongLong skips leading blanks and takes a plus sign, so the first character is checked
    // too: "-3" gives -3, while "+3" and " 3" are no keys.
    if (!ok || text.isEmpty() || !(text.at(0).isDigit() || text.at(0) == QLatin1Char('-')))
        return std::nullopt;
    return number;
}

}  // namespace

QString RepositoryFile::NewSecretId()
{
    quint32 words[kSecretIdBytes / 4];
    // Four 32-bit words from the system's generator make 16 bytes, which toHex writes as 32
    // lower-case digits, the form IsSecretId asks for.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

bool RepositoryFile::IsSecretId(const QString& text)
{
    if (text.size() != kSecretIdBytes * 2)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

const QList<qint32>& RepositoryFile::SettingsProperties()
{
    // DecodeProperties returns its texts in this order, and Record's == compares them in order, so
    // records built elsewhere compare equal only when they follow it too.
    static const QList<qint32> numbers = {
        SensorProperty::Name,    SensorProperty::Address, SensorProperty::Kind,          SensorProperty::Port,
        SensorProperty::URL,     SensorProperty::Feature, SensorProperty::ExpectedValue,
    };
    return numbers;
}

const QList<qint32>& RepositoryFile::SecretBearingProperties()
{
    // Address and URL stand in SettingsProperties as well, so a sensor can have a text for them
    // both in its record and in its secret item.
    static const QList<qint32> numbers = {
        SensorProperty::UserId,
        SensorProperty::Password,
        SensorProperty::Address,
        SensorProperty::URL,
    };
    return numbers;
}

// ---- Writing ----------------------------------------------------------------

DictionaryRef RepositoryFile::EncodeProperties(const Texts& texts)
{
    DictionaryRef entries = Dictionary::Create();
    for (const auto& [number, text] : texts)
        entries->SetValue(Variant(static_cast<int>(number)), QFServerDefintion::SavedFormText(text));
    return entries;
}

DictionaryRef RepositoryFile::Encode(const std::vector<Record>& records)
{
    DictionaryRef sensors = Dictionary::Create();
    int position = 0;
    for (const Record& record : records) {
        // The sensor's saved form, as a workbench document holds it.
        DictionaryRef entry = EncodeProperties(record.settings);
        // The entry's kType is in the saved form like its settings, while the root's below is
        // plain; DecodeRecord and Decode each expect their own.
        entry->SetValue(SensorProperty::KTypeKey, QFServerDefintion::SavedFormText(SensorProperty::KTypeValue));
        if (!record.secretId.isEmpty())
            entry->SetValue(kSecretKey, record.secretId);
        // Positions count from 0 in list order, which is what Decode sorts by to restore the list.
        sensors->SetValue(Variant(position++), ToVariant(entry));
    }
    DictionaryRef root = Dictionary::Create();
    root->SetValue(kTypeKey, kRepositoryType);
    root->SetValue(kSensorsKey, ToVariant(sensors));
    return root;
}

bool RepositoryFile::Write(const QString& path, const std::vector<Record>& records, QString& error)
{
    return XMLDictionary::SaveXML(Encode(records), path, true, kOwnerOnly, &error);
}

QString RepositoryFile::EncodeSecrets(const Texts& secrets)
{
    // The properties lie at the root beside kType, which DecodeProperties passes over because it
    // is no number.
    DictionaryRef root = EncodeProperties(secrets);
    root->SetValue(kTypeKey, kSecretsType);
    return XMLDictionary::ExportXMLString(root);
}

// ---- Reading ----------------------------------------------------------------

RepositoryFile::ReadResult RepositoryFile::Unreadable(const QString& reason)
{
    ReadResult result;
    result.outcome = ReadResult::Outcome::Unreadable;
    result.reason = reason;
    return result;
}

RepositoryFile::Texts RepositoryFile::DecodeProperties(const DictionaryRef& entries, const QList<qint32>& wanted)
{
    // In the order of wanted, whatever order the file has.
    std::map<qint32, QString> found;
    for (int i = 0; i < entries->Count(); ++i) {
        const std::optional<qint64> number = WholeNumberKey(entries->Key(i));
        const Variant value = entries->ValueAt(i);
        if (!number || !wanted.contains(static_cast<qint32>(*number)) || !IsText(value))
            continue;
        // If two keys read as one number, say "2" and "02", the later entry's text stays.
        found[static_cast<qint32>(*number)] = QFServerDefintion::TextOfSavedForm(value.toString());
    }
    Texts texts;
    for (qint32 number : wanted) {
        // A property the entries lack gets no pair at all, rather than an empty text.
        if (auto it = found.find(number); it != found.end())
            texts.append({number, it->second});
    }
    return texts;
}

std::optional<RepositoryFile::Record> RepositoryFile::DecodeRecord(const Variant& value)
{
    DictionaryRef entries = ToDictionary(value);
    if (!entries)
        return std::nullopt;
    const Variant type = entries->Value(SensorProperty::KTypeKey);
    if (!IsText(type) ||
        !SameText(QFServerDefintion::TextOfSavedForm(type.toString()), SensorProperty::KTypeValue))
        return std::nullopt;
    Record record;
    record.settings = DecodeProperties(entries, SettingsProperties());
    const Variant secret = entries->Value(kSecretKey);
    // An id of the wrong form costs only the link to the secrets: the record is kept with an empty
    // secretId.
    if (IsText(secret) && IsSecretId(secret.toString()))
        record.secretId = secret.toString();
    return record;
}

RepositoryFile::ReadResult RepositoryFile::Decode(const QByteArray& document)
{
    DictionaryRef root = Dictionary::Create();
    if (!XMLDictionary::LoadXMLText(root, document))
        return Unreadable(kNotPropertyList);
    // Tested before kType so that a workbench document gets its own reason instead of the general
    // one.
    if (root->HasKey(kVisualsKey))
        return Unreadable(kWorkbenchDocument);
    const Variant type = root->Value(kTypeKey);
    if (!IsText(type) || !SameText(type.toString(), kRepositoryType))
        return Unreadable(kNotRepository);
    DictionaryRef sensors = ToDictionary(root->Value(kSensorsKey));
    // An empty dictionary passes and reads as zero records; only a missing value or one of another
    // kind is refused.
    if (!sensors)
        return Unreadable(kNoSensors);

    // By position; entries under anything but a position are not records.
    std::vector<std::pair<qint64, Record>> placed;
    for (int i = 0; i < sensors->Count(); ++i) {
        const std::optional<qint64> position = WholeNumberKey(sensors->Key(i));
        if (!position)
            continue;
        if (std::optional<Record> record = DecodeRecord(sensors->ValueAt(i)))
            placed.emplace_back(*position, std::move(*record));
    }
    // Should the keys come in text order, positions 0, 10, 2 become 0, 2, 10 here. Gaps do no
    // harm, and equal positions such as "1" and "01" keep the order of the entries.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ReadResult result;
    result.outcome = ReadResult::Outcome::Read;
    for (auto& [position, record] : placed)
        result.records.push_back(std::move(record));
    return result;
}

RepositoryFile::ReadResult RepositoryFile::Read(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone would look like no file. The
    // isSymLink test sends it on to the open, where it fails and is reported as Unreadable, not
    // Missing.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isDir())
        return Unreadable(kIsFolder);
    if (info.size() > XMLDictionary::kMaxDocumentBytes)
        return Unreadable(kTooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable(kNotOpened.arg(file.errorString()));
    // One byte past the cap tells a file that grew since it was measured.
    const QByteArray document = file.read(XMLDictionary::kMaxDocumentBytes + 1);
    if (document.size() > XMLDictionary::kMaxDocumentBytes)
        return Unreadable(kTooLarge);
    return Decode(document);
}

std::optional<RepositoryFile::Texts> RepositoryFile::DecodeSecrets(const QString& item)
{
    DictionaryRef root = Dictionary::Create();
    if (!XMLDictionary::LoadXMLText(root, item))
        return std::nullopt;
    const Variant type = root->Value(kTypeKey);
    if (!IsText(type) || !SameText(type.toString(), kSecretsType))
        return std::nullopt;
    // An item of the right kind without known properties gives an empty list, which is not the
    // same as nullopt.
    return DecodeProperties(root, SecretBearingProperties());
}
