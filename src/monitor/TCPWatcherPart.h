// The TCP probe's socket: opens one connection and notes, on the
// microsecond clock, when it was made and when the connection stood.
#pragma once

#include "framework/base/FrameworkThread.h"
#include "framework/net/TCPSocket.h"

class TCPWatcherPart : public TCPSocket {
public:
    // Takes the start reading of the microsecond clock.
    TCPWatcherPart();

    void Error() override;
    void Connected() override;

    // The connect time in milliseconds, fraction kept; -1 when the
    // connection never stood.
    double GetSecondsTillConnect() const;
    bool HasFailed() const { return myConnectDate == 0; }
    // The thread the probe runs on; its stop request aborts this socket's
    // connect. The connect blocks that thread, so there is nothing to wake.
    void SetMasterThread(FrameworkThread* thread);

    double myStartDate = 0;
    double myConnectDate = 0;
    FrameworkThread* myMasterThread = nullptr;
};
