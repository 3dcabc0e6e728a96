// The Apache probe's socket: one GET of a server's machine-readable status
// page, keeping the page's body for the probe to read.
#pragma once

#include <QString>

#include "framework/net/HTTPSocket.h"
#include "monitor/ProbeResult.h"

class QFApacheServerStatusSensor : public HTTPSocket {
public:
    // The error code itself stays with the socket (ErrorCode).
    void Error(int code) override;
    void PageReceived(const QString& url, int httpStatus, const HTTPHeaders& headers,
                      const QByteArray& content) override;

    // The received page; empty until one arrived.
    QString GetContent() const { return myContent; }
    // The page and the error code of the latest request.
    ProbeResult Result() const;

    QString myContent;
};
