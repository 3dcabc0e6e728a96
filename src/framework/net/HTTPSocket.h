// The framework's HTTP client: one HTTP/1.0 GET or form POST at a time,
// run to its end on the calling thread, with its events raised from that thread while the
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

#include "framework/base/Dictionary.h"
#include "framework/net/AbortableSocket.h"
#include "framework/net/HTTPHeaders.h"

class HTTPSocket : public AbortableSocket {
public:
    // Every request of the HTTP sensor kinds ends within this time.
    static constexpr int kRequestDeadlineSeconds = 10;
    // Reply bodies are cut after this many bytes.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;
    // A post ends within this time even while a peer trickles bytes.
    static constexpr int kPostDeadlineSeconds = 120;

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

    // The body of the next posts: each key and value of form, in the
    // dictionary's order, form-encoded (EncodeFormText) as "key=value",
    // the pairs joined by "&"; the content type is
    // "application/x-www-form-urlencoded".
    void SetFormData(const DictionaryRef& form);
    static QByteArray EncodeFormData(const DictionaryRef& form);
    // One key or value: each of the characters %&=,/\][{}`~-_()*^$#!+ and
    // CR and LF becomes "%" and its code in two hexadecimal digits, then
    // each blank becomes "+"; every other character goes as it is (UTF-8).
    static QByteArray EncodeFormText(const QString& text);

    // Sends a POST of the form data to url, with Host, Accept,
    // Accept-Language, Content-type and Content-length, and returns once the
    // request has ended, raising the same events as Get. It gives up, as
    // error kErrorNoConnection, after timeoutSeconds without progress (no
    // connection made, no byte sent or received) and ends within
    // kPostDeadlineSeconds whatever comes. Answers the reply body, at most
    // kMaxBodyBytes of it; empty when no reply came.
    QByteArray Post(const QString& url, int timeoutSeconds);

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
    // How one request goes out and when it gives up.
    struct Request {
        int deadlineMilliseconds = kRequestDeadlineSeconds * 1000;
        // 0: no limit on a pause without progress.
        int stallMilliseconds = 0;
        qint64 maxBytes = kMaxBodyBytes;
        bool post = false;
    };
    // Runs one request; answers the body when PageReceived was raised.
    QByteArray Perform(const QString& url, const Request& request, bool* delivered);

    QList<QPair<QString, QString>> myRequestHeaders;
    QByteArray myFormData;
    bool myHasRefusedHeader = false;
    int myErrorCode = 0;
    int myStatusCode = 0;
};
