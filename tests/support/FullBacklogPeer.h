// A TCP listener on 127.0.0.1 that never accepts and whose accept queue is
// already full, so the kernel drops further SYNs and a new connect to it
// hangs until the client gives up: the honest stand-in for a host that does
// not answer.
#pragma once

#include <vector>

class FullBacklogPeer {
public:
    FullBacklogPeer() = default;
    ~FullBacklogPeer();
    FullBacklogPeer(const FullBacklogPeer&) = delete;
    FullBacklogPeer& operator=(const FullBacklogPeer&) = delete;

    // Listens with a backlog of 0 and connects fillers until one no longer
    // completes; answers whether the queue is full (a further connect hangs).
    bool Start();
    void Stop();
    int Port() const { return myPort; }

private:
    int myListener = -1;
    int myPort = 0;
    std::vector<int> myFillers;
};
