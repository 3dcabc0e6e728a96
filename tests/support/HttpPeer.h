// A scriptable HTTP server on 127.0.0.1 inside the test process: records
// the raw bytes of every request (with the body its Content-Length
// announces) and answers each request target with the reply the test set
// up (a status, raw or cut bytes, a Basic challenge, a huge or slow body,
// an at-once close, or no answer at all).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class HttpPeerReply {
public:
    enum class Kind { Send, CloseAtOnce, NeverAnswer, RequireBasic };

    // "HTTP/1.0 code reason" with Content-Type, Content-Length and the extra
    // headers, then body; the connection closes after it.
    static HttpPeerReply Status(int code, const QByteArray& body = QByteArray(),
                                const QList<QPair<QByteArray, QByteArray>>& extraHeaders = {});
    // A 200 reply with the body.
    static HttpPeerReply Body(const QByteArray& body) { return Status(200, body); }
    // Exactly these bytes, then close (garbage, cut replies).
    static HttpPeerReply Raw(const QByteArray& bytes);
    // These pieces, written one by one with a pause between them.
    static HttpPeerReply Pieces(const QList<QByteArray>& pieces, int pauseMilliseconds);
    // The bytes, then the connection stays open without another byte.
    static HttpPeerReply RawThenHang(const QByteArray& bytes);
    static HttpPeerReply CloseAtOnce();
    // Reads the request and never answers (until the client goes away or
    // the peer stops).
    static HttpPeerReply NeverAnswer();
    // 401 with a Basic challenge unless the request carries exactly these
    // credentials; then the granted reply.
    static HttpPeerReply RequireBasic(const QByteArray& user, const QByteArray& password,
                                      const HttpPeerReply& granted);

    Kind kind = Kind::Send;
    QList<QByteArray> pieces;
    int pauseMilliseconds = 0;
    bool hangAfterSending = false;
    QByteArray expectedAuthorization;
    std::shared_ptr<HttpPeerReply> granted;
};

class HttpPeer {
public:
    HttpPeer();
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    // Listens on a free 127.0.0.1 port; answers whether it listens.
    bool Start();
    // Ends every connection and joins every thread of the peer.
    void Stop();

    int Port() const { return myPort; }
    // "http://127.0.0.1:<port>" followed by target.
    QString Url(const QString& target = QStringLiteral("/")) const;

    // The reply to requests without a reply of their own (200 "OK").
    void SetDefault(const HttpPeerReply& reply);
    // The reply to requests for target: the exact request target (path and
    // query) first, else the path alone.
    void On(const QByteArray& target, const HttpPeerReply& reply);

    // The raw bytes of every request so far, in arrival order.
    QList<QByteArray> Requests() const;
    QByteArray LastRequest() const;
    int RequestCount() const;
    // Waits up to milliseconds until count requests have arrived.
    bool WaitForRequests(int count, int milliseconds) const;
    // Waits up to milliseconds until no connection is open any more.
    bool WaitUntilIdle(int milliseconds) const;
    int OpenConnections() const;

private:
    void AcceptLoop();
    void Serve(int fd);
    QByteArray ReadRequest(int fd);
    void Answer(int fd, const QByteArray& request, const HttpPeerReply& reply);
    HttpPeerReply ReplyFor(const QByteArray& request) const;
    bool PauseUnlessStopped(int fd, int milliseconds, bool watchClient);

    int myListener = -1;
    int myWakeFd = -1;  // an eventfd that ends every wait of the peer
    int myPort = 0;
    std::thread myAcceptThread;

    mutable std::mutex myMutex;
    mutable std::condition_variable myChanged;
    bool myStopping = false;
    std::vector<std::thread> myConnections;
    int myOpenConnections = 0;
    QList<QByteArray> myRequests;
    HttpPeerReply myDefault;
    QMap<QByteArray, HttpPeerReply> myReplies;
};
