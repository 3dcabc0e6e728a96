// The feature-list protocol of a generic sensor script: the request address
// ("?op=help" appended to the script's URL), the test for a failed reply and
// the cutting of a reply into feature and description lines. Shared by the
// generic sensor editor and the generic sensor explorer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FeatureLine {
    QString feature;
    QString description;
    bool operator==(const FeatureLine& other) const = default;
};

namespace FeatureList {

inline const QString kHelpQuery = QStringLiteral("?op=help");

// The URL exactly as typed with "?op=help" after it.
QString RequestAddress(const QString& url);

// The reply text of a body (UTF-8, invalid bytes replaced).
QString BodyText(const QByteArray& body);

// A reply fails when it is empty or holds "Not Found" anywhere, letter case
// ignored; its HTTP status plays no part.
bool IsFailure(const QString& body);
bool ContainsNotFound(const QString& body);

// The body cut into lines: at CR LF; when that gives one piece, at LF; when
// that still gives one piece, at CR.
QStringList SplitLines(const QString& body);

// feature: the text before the first ":" (the whole line without one);
// description: from there up to the next ":" or the end. Nothing trimmed.
FeatureLine SplitFeature(const QString& line);

// Every non-empty line of the body as a feature line, in the reply's order,
// duplicates kept.
QList<FeatureLine> Parse(const QString& body);

// One entry per distinct feature (letter case ignored, as every text
// comparison of the program), at the place and in the spelling of its first
// line, holding the description of its last line.
QList<FeatureLine> Distinct(const QList<FeatureLine>& lines);

}  // namespace FeatureList
