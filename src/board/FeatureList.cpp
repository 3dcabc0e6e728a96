/*
 * Turns a script's reply into feature records with plain text functions that keep no state between
 * calls. A caller builds the address, decodes the body and tests it with IsFailure; Parse then
 * cuts it into lines and each line at its colons, and Distinct can fold repeated features
 * afterwards.
 */
#include "board/FeatureList.h"

#include <QHash>

namespace FeatureList {

namespace {
const QString kNotFound = QStringLiteral("Not Found");
const QChar kSeparator = QLatin1Char(':');
}  // namespace

QString RequestAddress(const QString& url)
{
    return url + kHelpQuery;
}

QString BodyText(const QByteArray& body)
{
    return QString::fromUtf8(body);
}

bool ContainsNotFound(const QString& body)
{
    return body.contains(kNotFound, Qt::CaseInsensitive);
}

bool IsFailure(const QString& body)
{
    return body.isEmpty() || ContainsNotFound(body);
}

QStringList SplitLines(const QString& body)
{
    // CR LF has to come first, since cutting at LF would leave a CR at the end of each line. The
    // first ending that cuts anything is used alone: "a\r\nb\nc" gives "a" and "b\nc".
    for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        const QStringList pieces = body.split(end);
        if (pieces.size() > 1)
            return pieces;
    }
    return {body};
}

FeatureLine SplitFeature(const QString& line)
{
    const qsizetype first = line.indexOf(kSeparator);
    if (first < 0)
        return {line, QString()};
    const qsizetype second = line.indexOf(kSeparator, first + 1);
    const qsizetype end = second < 0 ? line.size() : second;
    // For "cpu:Load:5" the colons are at 3 and 8, so the feature is "cpu", the description is the
    // 4 characters "Load", and ":5" is dropped.
    return {line.left(first), line.mid(first + 1, end - first - 1)};
}

QList<FeatureLine> Parse(const QString& body)
{
    QList<FeatureLine> lines;
    for (const QString& line : SplitLines(body)) {
        if (!line.isEmpty())
            lines.append(SplitFeature(line));
    }
    return lines;
}

QList<FeatureLine> Distinct(const QList<FeatureLine>& lines)
{
    // A long reply may list many thousand features; an index keeps this
    // linear.
    QList<FeatureLine> distinct;
    // Maps the case-folded feature to its index in distinct; the indexes stay valid because
    // entries are only appended. "CPU:a" followed by "cpu:b" leaves one entry, "CPU" with "b".
    QHash<QString, qsizetype> place;
    for (const FeatureLine& line : lines) {
        const QString key = line.feature.toCaseFolded();
        auto it = place.constFind(key);
        if (it != place.constEnd()) {
            distinct[*it].description = line.description;
        } else {
            place.insert(key, distinct.size());
            distinct.append(line);
        }
    }
    return distinct;
}

}  // namespace FeatureList
