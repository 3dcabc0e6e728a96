#include "monitor/TCPWatcherPart.h"

#include "framework/base/Clock.h"

TCPWatcherPart::TCPWatcherPart() : myStartDate(Microseconds()), myConnectDate(0) {}

void TCPWatcherPart::Error()
{
}

void TCPWatcherPart::Connected()
{
    myConnectDate = Microseconds();
}

double TCPWatcherPart::GetSecondsTillConnect() const
{
    if (myConnectDate == 0 || myStartDate == 0)
        return -1;
    return (myConnectDate - myStartDate) / 1000;
}

void TCPWatcherPart::SetMasterThread(FrameworkThread* thread)
{
    myMasterThread = thread;
    if (thread)
        SetAbortToken(thread->GetAbortToken());
}
