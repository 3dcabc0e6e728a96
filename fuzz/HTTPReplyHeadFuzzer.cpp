// An HTTP reply's header block, line by line as the client hands it over.
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "framework/net/HTTPReplyHead.h"

// Cuts the input after each newline and feeds the pieces in order to one HTTPReplyHead, checking
// status and length after every piece and the collected headers once at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    HTTPReplyHead head;
    qsizetype start = 0;
    while (start < input.size()) {
        qsizetype end = input.indexOf('\n', start);
        // The newline stays with its line, and a last piece without one runs to the end: "A\nB"
        // gives "A\n" and then "B".
        end = end < 0 ? input.size() : end + 1;
        head.Take(input.sliced(start, end - start));
        start = end;

        if (head.Status() < 0 || head.Status() > 999)
            FuzzEnvironment::Fail("a status outside 0 to 999");
        if (head.ContentLength() < -1)
            FuzzEnvironment::Fail("a negative length");
    }
    const HTTPHeaders& headers = head.Headers();
    if (headers.Count() > 0) {
        if (!headers.HasName(headers.Name(headers.Count() - 1)))
            FuzzEnvironment::Fail("a header that its own name does not find");
        if (headers.Value(headers.Name(0)) != headers.Value(0))
            FuzzEnvironment::Fail("the first header of a name is not the one found");
    }
    return 0;
}
