// Number text both ways: Val on any text, and Str of any number read back
// with Val.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzEnvironment.h"
#include "framework/base/NumberText.h"

namespace {

// Str keeps seven significant digits; below the normal range Val may read
// 0 for what Str wrote.
bool Close(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::fabs(a) + 1e-300;
}

void CheckRoundTrip(double number)
{
    const QString text = Str(number);
    const double back = Val(text);
    if (!std::isfinite(back))
        FuzzEnvironment::Fail("Val gave a number that is not finite");
    if (!std::isfinite(number)) {
        if (back != 0)
            FuzzEnvironment::Fail("a number that is not finite came back as another than 0");
        return;
    }
    if (!Close(number, back))
        FuzzEnvironment::Fail("Str of a number reads back as another number");
    // The text may change form ("1.120341e+13" reads back as a whole
    // number, written without exponent), the number no more.
    if (Val(Str(back)) != back)
        FuzzEnvironment::Fail("a number read back from Str changes on a second trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        const double value = Val(text);
        if (!std::isfinite(value))
            FuzzEnvironment::Fail("Val gave a number that is not finite");
        CheckRoundTrip(value);
    }
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        CheckRoundTrip(raw);
    }
    return 0;
}
