// The simple HTTP probe's socket: one GET of a page, recording the reply's
// status code and body size, answering the first authentication challenge
// with the sensor's credentials. Also owns the texts that turn a status code
// into the reply text the tiles show.
#pragma once

#include <QString>

#include "framework/net/HTTPSocket.h"
#include "monitor/ProbeResult.h"

class QFHTTPWatcher : public HTTPSocket {
public:
    QFHTTPWatcher();

    bool AuthenticationRequired(const HTTPHeaders& headers, QString& userName, QString& password) override;
    void HeadersReceived(const HTTPHeaders& headers, int httpStatus) override;
    void PageReceived(const QString& url, int httpStatus, const HTTPHeaders& headers,
                      const QByteArray& content) override;
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData) override;
    void Error(int code) override;

    // The reply text of code: "" for 0 and below, else the code, " : " and
    // its explanation ("No explanation" for a code without one).
    QString GetHTTPResultCodeString(qint32 code) const;
    // The reply text of mySavedHTTPStatus.
    QString GetHTTPResultCodeString() const { return GetHTTPResultCodeString(mySavedHTTPStatus); }

    // The status code, its reply text, the body size and the error code of
    // the latest request.
    virtual ProbeResult Result() const;

    qint32 myDownloadedSize = 0;
    QString myUserID;
    QString myPassword;
    bool myDoAuthenticate = true;
    // The reply's status code; -1 after a network error; 0 while nothing
    // arrived or when the reply ended before its status line.
    qint32 mySavedHTTPStatus = 0;
};
