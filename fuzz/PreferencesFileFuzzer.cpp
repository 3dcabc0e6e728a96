// The preference store starting on any preference file: it never crashes,
// and after a change the file is always a property list that holds the key
// just set, whatever the file held before.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "core/QFAppPreferences.h"
#include "core/XMLDictionary.h"

namespace {
const QString kKey = QStringLiteral("winPrefixfuzzWindow");
const QString kValue = QStringLiteral("10,20");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzEnvironment::Prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzEnvironment::PrefsFolder() + QLatin1Char('/') + QFAppPreferences::kFileName;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            FuzzEnvironment::Fail("cannot write the preference file");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        QFAppPreferences prefs;
        prefs.GetProperty(QStringLiteral("growlPath"));
        prefs.SetProperty(kKey, kValue);
        if (prefs.GetProperty(kKey) != QVariant(kValue))
            FuzzEnvironment::Fail("a value just set reads back different");
    }
    DictionaryRef saved = Dictionary::Create();
    if (!XMLDictionary::LoadXML(saved, path))
        FuzzEnvironment::Fail("the saved preference file does not read back");
    if (saved->Value(kKey) != QVariant(kValue))
        FuzzEnvironment::Fail("the saved preference file lacks the key just set");
    return 0;
}
