/*
 * Binds a loopback port on construction and closes it on destruction.
 */
#include "support/ClosedPortPeer.h"

#include "support/LoopbackSockets.h"

ClosedPortPeer::ClosedPortPeer()
{
    myFd = LoopbackSockets::BindAnyPort(&myPort);
}

ClosedPortPeer::~ClosedPortPeer()
{
    LoopbackSockets::CloseFd(myFd);
}
