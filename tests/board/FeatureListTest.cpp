// The feature-list reply rules shared by the generic editor and explorer.
#include <gtest/gtest.h>

#include "board/FeatureList.h"

namespace {

// Checks the text handling of a feature reply step by step, on literal strings with no network or
// window. A request address is built, a body is judged a failure or not, and a body is split into
// lines and cut into feature and description. Parse gives the result of those last two steps
// without the empty lines, and Distinct then merges the repeats in such a list.
QList<FeatureLine> Lines(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QList<FeatureLine> lines;
    for (const auto& [f, d] : pairs)
        lines.append({QString::fromUtf8(f), QString::fromUtf8(d)});
    return lines;
}

}  // namespace

TEST(FeatureList, AddressIsTheURLAsTypedWithTheHelpQuery)
{
    EXPECT_EQ(FeatureList::RequestAddress(QStringLiteral("http://127.0.0.1/s.php")),
              QStringLiteral("http://127.0.0.1/s.php?op=help"));
    // The typed text is neither trimmed nor parsed: the leading space stays, and the help query is
    // appended even after an existing one.
    EXPECT_EQ(FeatureList::RequestAddress(QStringLiteral(" http://h/s.php?a=1")),
              QStringLiteral(" http://h/s.php?a=1?op=help"));
}

TEST(FeatureList, FailureIsAnEmptyBodyOrNotFoundInAnyCase)
{
    EXPECT_TRUE(FeatureList::IsFailure(QString()));
    EXPECT_TRUE(FeatureList::IsFailure(QStringLiteral("cpu:load\n<h1>not FOUND</h1>")));
    EXPECT_TRUE(FeatureList::IsFailure(QStringLiteral("NotFound? no: Not Found")));
    // Only a body of no characters counts as empty. The match needs exactly one space between the
    // two words, so two spaces do not fail the reply.
    EXPECT_FALSE(FeatureList::IsFailure(QStringLiteral("\n\n")));
    EXPECT_FALSE(FeatureList::IsFailure(QStringLiteral("Internal Server Error")));
    EXPECT_FALSE(FeatureList::IsFailure(QStringLiteral("Not  Found")));
}

TEST(FeatureList, LinesSplitAtCRLFThenLFThenCR)
{
    struct Case {
        const char* body;
        QStringList lines;
    } cases[] = {
        {"a:1\r\nb:2\r\n", {"a:1", "b:2", ""}},
        {"a:1\nb:2\n", {"a:1", "b:2", ""}},
        {"a:1\rb:2", {"a:1", "b:2"}},
        {"a:1", {"a:1"}},
        // CR LF wins, so a lone LF inside stays part of its line.
        {"a:1\r\nb:2\nc:3", {"a:1", "b:2\nc:3"}},
        // One CR LF is enough to split there, not at the CRs.
        {"a\rb\r\nc", {"a\rb", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeatureList::SplitLines(QString::fromUtf8(c.body)), c.lines) << c.body;
}

TEST(FeatureList, FeatureAndDescriptionAreCutAtTheColonsUntrimmed)
{
    struct Case {
        const char* line;
        const char* feature;
        const char* description;
    } cases[] = {
        {"cpu:CPU load", "cpu", "CPU load"},
        {"uptime", "uptime", ""},
        {"a:b:c", "a", "b"},
        {":x", "", "x"},
        {"cpu : CPU load", "cpu ", " CPU load"},
        {"  ", "  ", ""},
        {"f:", "f", ""},
    };
    for (const Case& c : cases) {
        const FeatureLine line = FeatureList::SplitFeature(QString::fromUtf8(c.line));
        EXPECT_EQ(line.feature, QString::fromUtf8(c.feature)) << c.line;
        EXPECT_EQ(line.description, QString::fromUtf8(c.description)) << c.line;
    }
}

TEST(FeatureList, ParseSkipsEmptyLinesAndKeepsDuplicatesInOrder)
{
    EXPECT_EQ(FeatureList::Parse(QStringLiteral("cpu:CPU load\n\nmem:Free memory\ncpu:again\n")),
              Lines({{"cpu", "CPU load"}, {"mem", "Free memory"}, {"cpu", "again"}}));
    EXPECT_TRUE(FeatureList::Parse(QStringLiteral("\r\n\r\n\r\n")).isEmpty());
    EXPECT_EQ(FeatureList::Parse(QStringLiteral(" \n")), Lines({{" ", ""}}));
}

TEST(FeatureList, DistinctKeepsTheFirstPlaceAndTheLastDescription)
{
    // Features match without regard to case: "CPU" updates the "cpu" entry, which keeps its first
    // spelling and place but takes the description "two".
    const QList<FeatureLine> lines = Lines({{"cpu", "one"}, {"mem", "m"}, {"CPU", "two"}, {"disk", "d"}});
    EXPECT_EQ(FeatureList::Distinct(lines), Lines({{"cpu", "two"}, {"mem", "m"}, {"disk", "d"}}));
}

TEST(FeatureList, DistinctCountsEveryFeatureOfAFullSizedReplyOnce)
{
    // 256 KiB of short lines, the most a reply is read.
    QString body;
    // Lines are 5 to 9 characters long, so the first 20000 take 168890 of the 262144 characters.
    // Every name therefore occurs once before the index wraps, and the rest of the body is
    // repeats.
    for (int i = 0; body.size() < 256 * 1024; ++i)
        body += QStringLiteral("f%1:d\n").arg(i % 20000);
    const QList<FeatureLine> distinct = FeatureList::Distinct(FeatureList::Parse(body));
    EXPECT_EQ(distinct.size(), 20000);
}
