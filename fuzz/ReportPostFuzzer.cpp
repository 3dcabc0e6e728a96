// The report forms' post against a loopback peer that answers it with the
// input: whatever the reply, the post ends with one of the client's error
// codes, a status only after a reply, and a body no larger than the cut.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ReplyPeer.h"
#include "framework/base/Dictionary.h"
#include "framework/net/HTTPSocket.h"

namespace {

ReplyPeer* thePeer = nullptr;
DictionaryRef theForm;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzEnvironment::Prepare(argc, argv);
    thePeer = new ReplyPeer;
    if (!thePeer->Start())
        FuzzEnvironment::Fail("the loopback peer cannot listen");
    theForm = Dictionary::Create();
    theForm->SetValue(QStringLiteral("Feedback-Type"), QStringLiteral("*** In app feedback ***"));
    theForm->SetValue(QStringLiteral("Client-Message"), QStringLiteral("Two lines\r\nand 100% + more"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    thePeer->SetReply(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    HTTPSocket socket;
    socket.SetFormData(theForm);
    const QByteArray body = socket.Post(QStringLiteral("http://127.0.0.1:%1/emu.php").arg(thePeer->Port()), 10);
    const int error = socket.ErrorCode();
    const int status = socket.HTTPStatusCode();
    if (error != 0 && error != HTTPSocket::kErrorNoConnection && error != HTTPSocket::kErrorAborted)
        FuzzEnvironment::Fail("an error code the client does not give");
    if (status < 0 || status > 999)
        FuzzEnvironment::Fail("a status outside 0 to 999");
    if (error != 0 && (status != 0 || !body.isEmpty()))
        FuzzEnvironment::Fail("a status or body from a post that failed");
    if (status == 0 && !body.isEmpty())
        FuzzEnvironment::Fail("a body without a complete reply head");
    if (body.size() > HTTPSocket::kMaxBodyBytes)
        FuzzEnvironment::Fail("a body past the cut");
    if (error == HTTPSocket::kErrorAborted)
        FuzzEnvironment::Fail("a post aborted that nobody stopped");
    return 0;
}
