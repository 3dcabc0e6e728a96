// A generic sensor script's reply to "?op=help", cut into feature lines.
#include <QSet>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "board/FeatureList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString body = FeatureList::BodyText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The answer is dropped: any body may or may not be a failure, so the call only has to survive
    // it. Parsing goes on either way.
    FeatureList::IsFailure(body);
    const QList<FeatureLine> lines = FeatureList::Parse(body);
    const QList<FeatureLine> distinct = FeatureList::Distinct(lines);
    if (distinct.size() > lines.size())
        FuzzEnvironment::Fail("more distinct features than lines");
    QSet<QString> seen;
    for (const FeatureLine& line : distinct) {
        if (line.feature.contains(QLatin1Char(':')) || line.description.contains(QLatin1Char(':')))
            FuzzEnvironment::Fail("a feature or description holding the separator");
        // Features count as the same regardless of case, so "Load" and "load" both surviving
        // Distinct would be reported as a repeat.
        const QString folded = line.feature.toCaseFolded();
        if (seen.contains(folded))
            FuzzEnvironment::Fail("a feature listed twice");
        seen.insert(folded);
    }
    return 0;
}
