// The framework's HTTP client: one HTTP/1.0 GET at a time, run to its end
// on the calling thread, with its events raised from that thread while the
// reply comes in. The probe sockets subclass it and override the events;
// other callers may set the On... hooks instead.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "framework/net/AbortableSocket.h"
#include "framework/net/HTTPHeaders.h"

class HTTPSocket : public AbortableSocket {
public:
    // Every request of the HTTP sensor kinds ends within this time.
    static constexpr int kRequestDeadlineSeconds = 10;
    // Reply bodies are cut after this many bytes.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    // Error codes. -1: no connection could be made (name not found,
    // refused, unreachable, TLS failure, a URL or header that cannot be
    // sent) or the deadline passed.
    static constexpr int kErrorNoConnection = -1;
    // -2: the request was aborted by a stop request.
    static constexpr int kErrorAborted = -2;

    HTTPSocket();
    virtual ~HTTPSocket();
    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    // Adds a header to every later request, replacing one of the same name
    // (Host, Accept and Accept-Language included). A name or value that an
    // HTTP request cannot carry (empty name, CR, LF or other control
    // characters, a colon or blank in the name) is refused: false, and the
    // next request fails with kErrorNoConnection instead of going out
    // without it.
    bool SetRequestHeader(const QString& name, const QString& value);
    void ClearRequestHeaders();

    // Sends a GET for url and returns once the request has ended, after
    // raising exactly one of PageReceived or Error (plus HeadersReceived and
    // ReceiveProgress on the way). Deadline kRequestDeadlineSeconds.
    void Get(const QString& url);

    // The blocking request of the editors: a GET with a deadline of
    // timeoutSeconds (kRequestDeadlineSeconds when not positive), answering
    // the reply body, at most maxBytes of it, whatever the status; empty
    // when no reply came. Raises the same events as Get.
    QByteArray SendRequest(const QString& url, int timeoutSeconds, qint64 maxBytes = kMaxBodyBytes);

    // Every request has closed its connection by the time it returns; this
    // is the probes' explicit end of a socket's use and does nothing more.
    void Close() {}

    // 0 while no error was reported for the latest request, else its code.
    int ErrorCode() const { return myErrorCode; }
    // The status of the latest reply; 0 when none arrived or the reply ended
    // before its header block was complete.
    int HTTPStatusCode() const { return myStatusCode; }

    // Events, raised on the thread running the request. The defaults call
    // the hook of the same name when one is set.
    //
    // A reply 401: answer true, with userName and password set, to send the
    // request once more with Basic credentials; the 401 reply then raises
    // no other event. False (the default without a hook) delivers the 401
    // as the reply. Asked at most once per request.
    virtual bool AuthenticationRequired(const HTTPHeaders& headers, QString& userName, QString& password);
    // The reply's header block is complete.
    virtual void HeadersReceived(const HTTPHeaders& headers, int httpStatus);
    // A piece of the body: running byte count, Content-Length (-1 when the
    // server gave none) and the new bytes.
    virtual void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    // The reply has ended (the server closed the connection, or the body
    // reached its length or the cap). httpStatus 0 when the connection
    // ended before a complete header block.
    virtual void PageReceived(const QString& url, int httpStatus, const HTTPHeaders& headers,
                              const QByteArray& content);
    virtual void Error(int code);

    std::function<bool(const HTTPHeaders&, QString&, QString&)> OnAuthenticationRequired;
    std::function<void(const HTTPHeaders&, int)> OnHeadersReceived;
    std::function<void(qint64, qint64, const QByteArray&)> OnReceiveProgress;
    std::function<void(const QString&, int, const HTTPHeaders&, const QByteArray&)> OnPageReceived;
    std::function<void(int)> OnError;

    // How many curl easy handles the program has made (one per request
    // sent, a repeat with credentials included) and how many are open now:
    // each is cleaned up when its request ends.
    static int CurlEasyHandlesCreated();
    static int CurlEasyHandlesOpen();

    struct Transfer;

private:
    // Runs one request; answers the body when PageReceived was raised.
    QByteArray Perform(const QString& url, int timeoutMilliseconds, qint64 maxBytes, bool* delivered);

    QList<QPair<QString, QString>> myRequestHeaders;
    bool myHasRefusedHeader = false;
    int myErrorCode = 0;
    int myStatusCode = 0;
};
