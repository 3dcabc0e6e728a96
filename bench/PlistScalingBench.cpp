// How loading and saving a property list grow with its size: a dictionary
// of 10,000 and of 160,000 keys, once with short text values and once with
// an empty dictionary under every key (the writer checks each container
// against those written before), saved with SaveXML and loaded with LoadXML
// from a file in a temporary folder. Prints the time per key at each size,
// beside a raw pass of QXmlStreamReader over the same file, and the ratio of
// the per-key times of the two sizes: linear growth keeps it near 1. Then
// one change of the preference store on a preference file of 40,000 keys,
// beside a bare SaveXML of the same dictionary: a change that reads the
// whole file again costs several times that.
//
// Goals: every ratio of the two sizes under 2, and the change within 2x of
// the bare save. Exits 1 when a goal is missed.
//
//   bench_plist_scaling [small-keys] [large-keys] [preference-keys]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/QFAppPreferences.h"
#include "core/XMLDictionary.h"
#include "framework/base/Dictionary.h"

namespace {

constexpr double kRatioGoal = 2.0;
constexpr double kChangeGoal = 2.0;

// The fastest of runs, in seconds: the least disturbed by other work on
// the machine.
double Fastest(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

DictionaryRef Texts(int keys)
{
    DictionaryRef d = Dictionary::Create();
    for (int i = 0; i < keys; ++i)
        d->SetValue(QStringLiteral("winPrefixwindow%1").arg(i), QStringLiteral("%1,%2").arg(i % 1900).arg(i % 1100));
    return d;
}

DictionaryRef Containers(int keys)
{
    DictionaryRef d = Dictionary::Create();
    for (int i = 0; i < keys; ++i)
        d->SetValue(QStringLiteral("k%1").arg(i), ToVariant(Dictionary::Create()));
    return d;
}

struct Timing {
    double saveSeconds = 0;
    double loadSeconds = 0;
    double rawParseSeconds = 0;
    bool ok = true;
};

Timing Measure(const DictionaryRef& dictionary, const QString& path, int runs)
{
    Timing t;
    t.saveSeconds = Fastest(runs, [&] { t.ok = XMLDictionary::SaveXML(dictionary, path) && t.ok; });
    const int expected = dictionary->Count();
    t.loadSeconds = Fastest(runs, [&] {
        DictionaryRef loaded = Dictionary::Create();
        t.ok = XMLDictionary::LoadXML(loaded, path) && loaded->Count() == expected && t.ok;
    });
    t.rawParseSeconds = Fastest(runs, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            t.ok = false;
            return;
        }
        QXmlStreamReader reader(file.readAll());
        while (!reader.atEnd())
            reader.readNext();
        t.ok = !reader.hasError() && t.ok;
    });
    return t;
}

double Micro(double seconds, int keys)
{
    return seconds * 1e6 / keys;
}

// Prints one shape at both sizes; answers whether its ratios meet the goal.
bool Report(const char* shape, int smallKeys, const Timing& small, int largeKeys, const Timing& large)
{
    std::printf("%s:\n", shape);
    for (const auto& [keys, t] : {std::pair{smallKeys, small}, std::pair{largeKeys, large}}) {
        std::printf("  %7d keys: save %7.3f us a key, load %7.3f us a key (raw parse %7.3f us a key)\n", keys,
                    Micro(t.saveSeconds, keys), Micro(t.loadSeconds, keys), Micro(t.rawParseSeconds, keys));
    }
    const double saveRatio = Micro(large.saveSeconds, largeKeys) / Micro(small.saveSeconds, smallKeys);
    const double loadRatio = Micro(large.loadSeconds, largeKeys) / Micro(small.loadSeconds, smallKeys);
    const double rawRatio = Micro(large.rawParseSeconds, largeKeys) / Micro(small.rawParseSeconds, smallKeys);
    const bool met = saveRatio < kRatioGoal && loadRatio < kRatioGoal && small.ok && large.ok;
    std::printf("  per key, %d keys against %d: save %.2fx, load %.2fx (raw parse %.2fx; goal: under %.1fx) %s\n",
                largeKeys, smallKeys, saveRatio, loadRatio, rawRatio, kRatioGoal, met ? "goal met" : "GOAL MISSED");
    if (!small.ok || !large.ok)
        std::printf("  a save or load failed\n");
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int smallKeys = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int largeKeys = argc > 2 ? std::max(1, atoi(argv[2])) : 160000;
    const int preferenceKeys = argc > 3 ? std::max(1, atoi(argv[3])) : 40000;

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString path = folder.filePath(QStringLiteral("bench.plist"));

    bool met = true;
    met = Report("text values", smallKeys, Measure(Texts(smallKeys), path, 5), largeKeys,
                 Measure(Texts(largeKeys), path, 3)) &&
          met;
    met = Report("empty dictionaries", smallKeys, Measure(Containers(smallKeys), path, 5), largeKeys,
                 Measure(Containers(largeKeys), path, 3)) &&
          met;

    // The preference store on a file of many keys, as another writer left it.
    qputenv("NORVANE_PREFS_DIR", folder.path().toLocal8Bit());
    const QString prefsPath = folder.filePath(QFAppPreferences::kFileName);
    const DictionaryRef many = Texts(preferenceKeys);
    if (!XMLDictionary::SaveXML(many, prefsPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(prefsPath));
        return 1;
    }
    QFAppPreferences prefs;
    int change = 0;
    const double changeSeconds =
        Fastest(5, [&] { prefs.SetProperty(QStringLiteral("winPrefixlogWindow"), QString::number(++change)); });
    const double saveSeconds = Fastest(5, [&] { XMLDictionary::SaveXML(many, path); });
    const double changeRatio = changeSeconds / saveSeconds;
    const bool changeMet = changeRatio <= kChangeGoal;
    std::printf("preference store, %d keys:\n  one change %8.2f ms, bare save %8.2f ms: %.2fx (goal: at most "
                "%.1fx) %s\n",
                preferenceKeys, changeSeconds * 1e3, saveSeconds * 1e3, changeRatio, kChangeGoal,
                changeMet ? "goal met" : "GOAL MISSED");
    return met && changeMet ? 0 : 1;
}
