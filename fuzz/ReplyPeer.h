// A loopback HTTP peer inside a fuzz target: on its own thread it accepts
// one connection at a time on 127.0.0.1, reads the request, answers it
// with exactly the bytes it was last given and closes the connection.
#pragma once

#include <QByteArray>
#include <atomic>
#include <mutex>
#include <thread>

class ReplyPeer {
public:
    ReplyPeer() = default;
    ~ReplyPeer();
    ReplyPeer(const ReplyPeer&) = delete;
    ReplyPeer& operator=(const ReplyPeer&) = delete;

    // Listens on a port the system picks; answers whether it listens.
    bool Start();
    int Port() const { return myPort; }

    // What every later request is answered with.
    void SetReply(const QByteArray& bytes);

private:
    void AcceptLoop();
    void Serve(int fd);
    QByteArray Reply() const;

    int myListener = -1;
    int myWakeFd = -1;
    int myPort = 0;
    std::thread myThread;
    mutable std::mutex myMutex;
    QByteArray myReply;
};
