/*
 * Chooses the stop token for a request: one set on the socket wins over the calling framework
 * thread's, and with neither it is null.
 */
#include "framework/net/AbortableSocket.h"

#include "framework/base/FrameworkThread.h"

void AbortableSocket::SetMasterThread(FrameworkThread* thread)
{
    if (thread)
        SetAbortToken(thread->GetAbortToken());
}

std::shared_ptr<AbortToken> AbortableSocket::RequestAbortToken() const
{
    if (myAbortToken)
        return myAbortToken;
    FrameworkThread* current = FrameworkThread::Current();
    return current ? current->GetAbortToken() : nullptr;
}
