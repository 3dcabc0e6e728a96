// What the HTTP and TCP client sockets share: which stop request ends a
// request of theirs before its deadline.
#pragma once

#include <memory>

#include "framework/base/AbortToken.h"

class FrameworkThread;

class AbortableSocket {
public:
    // The token whose abort ends this socket's requests. Without one, the
    // token of the framework thread running the request, if any.
    void SetAbortToken(std::shared_ptr<AbortToken> token) { myAbortToken = std::move(token); }
    // The thread a probe runs for: its stop request aborts this socket's
    // requests. The request blocks the calling thread, so there is nothing
    // to wake when it ends. nullptr leaves the token as it is.
    void SetMasterThread(FrameworkThread* thread);

protected:
    AbortableSocket() = default;
    ~AbortableSocket() = default;

    // The token in force for a request that starts now; may be null.
    std::shared_ptr<AbortToken> RequestAbortToken() const;

private:
    std::shared_ptr<AbortToken> myAbortToken;
};
