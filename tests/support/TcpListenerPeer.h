// A TCP listener on 127.0.0.1 that accepts every connection and closes it
// again, counting them.
#pragma once

#include <atomic>
#include <thread>

class TcpListenerPeer {
public:
    TcpListenerPeer() = default;
    ~TcpListenerPeer();
    TcpListenerPeer(const TcpListenerPeer&) = delete;
    TcpListenerPeer& operator=(const TcpListenerPeer&) = delete;

    bool Start();
    void Stop();
    int Port() const { return myPort; }
    int Accepted() const { return myAccepted.load(); }

private:
    void AcceptLoop();

    int myListener = -1;
    int myWakeFd = -1;
    int myPort = 0;
    std::atomic<int> myAccepted{0};
    std::thread myThread;
};
