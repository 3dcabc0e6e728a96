// The repository file's reader on any document, and the reader of its
// secret-store items on any text: neither crashes, and whatever they accept
// the writers turn into a file or item that reads back the same, so a list
// read once survives every later write and start.
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "core/XMLDictionary.h"
#include "monitor/RepositoryFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzEnvironment::Prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const RepositoryFile::ReadResult read = RepositoryFile::Decode(bytes);
    if (read.outcome == RepositoryFile::ReadResult::Outcome::Missing)
        FuzzEnvironment::Fail("a document reads as no file at all");
    if (read.outcome == RepositoryFile::ReadResult::Outcome::Unreadable) {
        if (read.reason.isEmpty() || !read.records.empty())
            FuzzEnvironment::Fail("a refused document gives records or no reason");
    } else {
        // The file's text as Write puts it on disk.
        const QByteArray written = XMLDictionary::ExportXMLString(RepositoryFile::Encode(read.records)).toUtf8();
        const RepositoryFile::ReadResult again = RepositoryFile::Decode(written);
        if (again.outcome != RepositoryFile::ReadResult::Outcome::Read || again.records != read.records)
            FuzzEnvironment::Fail("a written repository reads back different");
    }

    const std::optional<RepositoryFile::Texts> secrets = RepositoryFile::DecodeSecrets(QString::fromUtf8(bytes));
    if (secrets && RepositoryFile::DecodeSecrets(RepositoryFile::EncodeSecrets(*secrets)) != secrets)
        FuzzEnvironment::Fail("a written secret-store item reads back different");
    return 0;
}
