// The framework's TCP client socket: opens a connection to an address and
// port within a deadline, on the calling thread, and reports the outcome
// through its Connected or Error event before Connect returns. The TCP
// probe subclasses it; other callers may set the On... hooks instead.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "framework/net/AbortableSocket.h"

class TCPSocket : public AbortableSocket {
public:
    // Name lookup and connect together end within this time.
    static constexpr int kConnectDeadlineSeconds = 5;

    // Error codes (LastErrorCode); 0 while no error was reported.
    static constexpr int kErrorInvalidPort = 1;    // port outside 1..65535
    static constexpr int kErrorNameNotFound = 2;   // address empty or not resolvable
    static constexpr int kErrorRefused = 3;        // nobody listens there
    static constexpr int kErrorUnreachable = 4;    // any other failure of the connect
    static constexpr int kErrorTimedOut = 5;       // the deadline passed
    static constexpr int kErrorAborted = 6;        // a stop request ended the connect

    TCPSocket();
    virtual ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    // An IP address (v4 or v6) or a host name, used unchanged.
    void SetAddress(const QString& address) { myAddress = address; }
    QString Address() const { return myAddress; }
    void SetPort(int port) { myPort = port; }
    int Port() const { return myPort; }

    // Opens the connection (closing any open one first) and returns after
    // raising Connected or Error. Never throws for a failed connect.
    void Connect();
    void Close();
    bool IsConnected() const { return myFd >= 0; }

    int LastErrorCode() const { return myErrorCode; }
    // The reading of the microsecond clock (Clock::Microseconds, monotonic)
    // when the latest Connect began.
    double ConnectStartMicroseconds() const { return myStartMicroseconds; }
    // Microseconds from the start of Connect until the connection stood, on
    // the same clock; -1 when it did not stand.
    double ConnectMicroseconds() const { return myConnectMicroseconds; }

    // Events, raised on the thread running Connect. The defaults call the
    // hook of the same name when one is set.
    virtual void Connected();
    virtual void Error();

    std::function<void()> OnConnected;
    std::function<void()> OnError;

private:
    void Fail(int code);

    QString myAddress;
    int myPort = 0;
    int myFd = -1;
    int myErrorCode = 0;
    double myStartMicroseconds = 0;
    double myConnectMicroseconds = -1;
};
