// The TCP probe's socket: opens one connection and keeps, on the
// microsecond clock, when the connect began and when the connection stood,
// as its framework socket measured them.
#pragma once

#include "framework/net/TCPSocket.h"
#include "monitor/ProbeResult.h"

class TCPWatcherPart : public TCPSocket {
public:
    void Error() override;
    void Connected() override;

    // The connect time in milliseconds, fraction kept; -1 when the
    // connection never stood.
    double GetSecondsTillConnect() const;
    bool HasFailed() const { return myConnectDate == 0; }
    // Whether the connection stood, its connect time and the error code.
    ProbeResult Result() const;

    double myStartDate = 0;
    double myConnectDate = 0;
};
