// The repository file "Repository.nvrp": the program's own copy of the live
// sensor list's settings, as an XML property list, and the form of the
// secrets kept for it in the desktop's secret store. Reads and writes texts
// only; which sensors and secrets they describe is SensorRepository's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

#include "framework/base/Dictionary.h"

class RepositoryFile {
public:
    static inline const QString kFileName = QStringLiteral("Repository.nvrp");

    // The properties a record keeps: what the editors, the explorer, the
    // device finder and the sample sensors set, less the two the saved form
    // leaves out (user id and password), which go to the secret store.
    static const QList<qint32>& SettingsProperties();
    // The properties whose text may carry a secret: the user id and
    // password, and the addresses that may hold "user:password@".
    static const QList<qint32>& SecretBearingProperties();

    using Texts = QList<QPair<qint32, QString>>;

    // One sensor's record: its settings in plain text (no secrets in them)
    // and the id of its item in the secret store ("" for none).
    struct Record {
        Texts settings;
        QString secretId;
        bool operator==(const Record&) const = default;
    };

    struct ReadResult {
        enum class Outcome {
            Read,        // records holds the file's sensors
            Missing,     // no file: an empty repository
            Unreadable,  // reason says why; records is empty
        };
        Outcome outcome = Outcome::Missing;
        QString reason;
        std::vector<Record> records;
    };

    // The document for records, in list order.
    static DictionaryRef Encode(const std::vector<Record>& records);
    // Writes records into the file at path atomically (a new file, then a
    // rename), mode 0600. False with the system's reason in error.
    static bool Write(const QString& path, const std::vector<Record>& records, QString& error);

    // Reads the file at path. The property-list reader's limits apply (size,
    // entities, depth); a file without the repository marker, or with a
    // workbench document's "visuals", is unreadable. Records that are not
    // sensors are skipped; the rest come in the order of their positions.
    static ReadResult Read(const QString& path);
    // The same for a document's bytes.
    static ReadResult Decode(const QByteArray& document);

    // A new random id for a sensor's secret-store item (128 bits as 32
    // lower-case hexadecimal digits), and whether text is one. A record's
    // id of any other form is not used.
    static QString NewSecretId();
    static bool IsSecretId(const QString& text);

    // The text of a secret-store item for a sensor's secret-bearing
    // properties, and those properties back from it (none when the text is
    // not such an item).
    static QString EncodeSecrets(const Texts& secrets);
    static std::optional<Texts> DecodeSecrets(const QString& item);

private:
    static constexpr int kSecretIdBytes = 16;

    // One property list entry's texts, Base64 in the saved form, into
    // plain ones: the numbers of wanted that entries holds as text.
    static Texts DecodeProperties(const DictionaryRef& entries, const QList<qint32>& wanted);
    static DictionaryRef EncodeProperties(const Texts& texts);
    static std::optional<Record> DecodeRecord(const Variant& value);
    static ReadResult Unreadable(const QString& reason);
};
