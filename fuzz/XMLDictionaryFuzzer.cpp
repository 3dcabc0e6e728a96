// The property-list reader on any document: it never crashes, and whatever
// it accepts the writer turns into a document that reads back to the same
// text, so a file once saved survives every later load and save.
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "core/XMLDictionary.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzEnvironment::Prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    DictionaryRef loaded = Dictionary::Create();
    // Files are read as bytes; an opened document's text as a string.
    const bool accepted = size > 0 && (data[0] & 1) ? XMLDictionary::LoadXMLText(loaded, QString::fromUtf8(bytes))
                                                   : XMLDictionary::LoadXMLText(loaded, bytes);
    if (!accepted) {
        if (loaded->Count() != 0)
            FuzzEnvironment::Fail("a refused document changed the dictionary");
        return 0;
    }
    const QString written = XMLDictionary::ExportXMLString(loaded);
    DictionaryRef again = Dictionary::Create();
    if (!XMLDictionary::LoadXMLText(again, written.toUtf8()))
        FuzzEnvironment::Fail("a written document does not read back");
    if (XMLDictionary::ExportXMLString(again) != written)
        FuzzEnvironment::Fail("a written document reads back different");
    return 0;
}
