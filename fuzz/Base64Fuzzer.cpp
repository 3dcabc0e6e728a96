// Base64 both ways: any text decodes, and whatever is encoded, in lines or
// not, decodes back to the same bytes.
#include <QList>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "framework/base/Base64.h"

namespace {

void CheckRoundTrip(const QByteArray& bytes, int lineLength)
{
    const QByteArray encoded = Base64::Encode(bytes, lineLength);
    if (Base64::Decode(encoded) != bytes)
        FuzzEnvironment::Fail("encoded bytes decode to other bytes");
    if (lineLength > 0) {
        for (const QByteArray& line : encoded.split('\n')) {
            if (line.size() > lineLength + 1)
                FuzzEnvironment::Fail("a line longer than asked for");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lineLength = size > 0 ? data[0] % 80 : 0;
    CheckRoundTrip(Base64::Decode(bytes), lineLength);
    CheckRoundTrip(bytes, lineLength);
    return 0;
}
