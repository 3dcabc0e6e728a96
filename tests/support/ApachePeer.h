// A real Apache httpd with mod_status on a free 127.0.0.1 port, in a
// temporary folder of its own, started through tests/peers/apache-peer.sh
// and stopped again when the object goes.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class ApachePeer {
public:
    ApachePeer() = default;
    ~ApachePeer();
    ApachePeer(const ApachePeer&) = delete;
    ApachePeer& operator=(const ApachePeer&) = delete;

    // Starts the server and waits until its status page answers; answers
    // whether it runs. On failure LastError tells why.
    bool Start();
    // Stops the server and waits until it has gone; answers whether it went
    // in time.
    bool Stop();

    bool IsRunning() const { return myRunning; }
    int Port() const { return myPort; }
    // "http://127.0.0.1:<port>": the base URL an Apache sensor stores.
    QString BaseUrl() const;
    // The machine-readable status page the Apache probe asks for.
    QString StatusUrl() const { return BaseUrl() + QStringLiteral("/server-status?auto"); }
    QString LastError() const { return myLastError; }
    // The server's own error log, for diagnostics.
    QString ErrorLog() const;

private:
    bool RunScript(const QStringList& arguments, int milliseconds, QString* output);

    std::unique_ptr<QTemporaryDir> myDir;
    bool myRunning = false;
    int myPort = 0;
    QString myLastError;
};
