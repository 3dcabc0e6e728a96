// The Apache probe's socket: one GET of a server's machine-readable status
// page, keeping the page's body for the probe to read.
#pragma once

#include <QString>

#include "framework/base/FrameworkThread.h"
#include "framework/net/HTTPSocket.h"

class QFApacheServerStatusSensor : public HTTPSocket {
public:
    // The error code itself stays with the socket (ErrorCode).
    void Error(int code) override;
    void PageReceived(const QString& url, int httpStatus, const HTTPHeaders& headers,
                      const QByteArray& content) override;

    // The thread the probe runs on; its stop request aborts this socket's
    // request. The request blocks that thread, so there is nothing to wake.
    void SetMasterThread(FrameworkThread* thread);
    // The received page; empty until one arrived.
    QString GetContent() const { return myContent; }

    FrameworkThread* myMasterThread = nullptr;
    QString myContent;
};
