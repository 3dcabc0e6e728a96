/*
 * Records when a TCP connect began and when it stood, and turns the two into a probe result; a
 * failed connect leaves myConnectDate at 0.
 */
#include "monitor/TCPWatcherPart.h"

void TCPWatcherPart::Error()
{
}

void TCPWatcherPart::Connected()
{
    // The socket took both readings; the connect is timed once.
    myStartDate = ConnectStartMicroseconds();
    myConnectDate = myStartDate + ConnectMicroseconds();
}

double TCPWatcherPart::GetSecondsTillConnect() const
{
    if (myConnectDate == 0 || myStartDate == 0)
        return -1;
    // Microseconds to milliseconds: 2500 gives 2.5.
    return (myConnectDate - myStartDate) / 1000;
}

ProbeResult TCPWatcherPart::Result() const
{
    ProbeResult result;
    result.error = LastErrorCode();
    result.connected = !HasFailed();
    result.connectMilliseconds = GetSecondsTillConnect();
    return result;
}
