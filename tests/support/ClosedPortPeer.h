// A 127.0.0.1 port where nobody listens, held by a bound socket that never
// listens, so no other program can take it while a test connects to it.
#pragma once

class ClosedPortPeer {
public:
    ClosedPortPeer();
    ~ClosedPortPeer();
    ClosedPortPeer(const ClosedPortPeer&) = delete;
    ClosedPortPeer& operator=(const ClosedPortPeer&) = delete;

    bool IsReady() const { return myFd >= 0; }
    int Port() const { return myPort; }

private:
    int myFd = -1;
    int myPort = 0;
};
