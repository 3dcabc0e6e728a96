/*
 * Runs one accept thread plus one thread per connection, which reads a request, records it, picks
 * a reply and plays it out before closing the socket. The requests, replies, connection threads
 * and open count are shared under myMutex, and myChanged wakes waiters when a request is recorded
 * or a connection ends. Blocking waits on sockets also poll an eventfd, which Stop writes to so
 * that all threads can be joined. Start must succeed before Port and Url name a port that listens.
 */
#include "support/HttpPeer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>

#include "support/LoopbackSockets.h"

namespace {

// A request larger than this, or slower than this, is recorded as it
// stands.
constexpr int kMaxRequestBytes = 64 * 1024;
// This limit covers the whole request, not a single read.
constexpr int kRequestReadMilliseconds = 5000;

// The head is complete, and so is the body its Content-Length announces.
bool IsWholeRequest(const QByteArray& request)
{
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off. With the head
    // ending at 40 and a Content-Length of 5, the request is whole at 49 bytes, since 49 - (40 +
    // 4) = 5. A length that is no number reads as 0, so the head alone is enough.
    for (const QByteArray& line : request.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return request.size() - (headEnd + 4) >= line.mid(colon + 1).trimmed().toLongLong();
    }
    return true;
}

QByteArray ReasonOf(int code)
{
    switch (code) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Writes all of bytes unless the client goes away or the peer stops (a
// client that stops reading must not keep Stop waiting).
bool SendAll(int fd, const QByteArray& bytes, int wakeFd)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL a write to a closed connection would raise SIGPIPE and could end
        // the test process. MSG_DONTWAIT turns a full send buffer into EAGAIN, so the waiting
        // happens in the poll below, where wakeFd can end it.
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return false;
            if (fds[1].revents)
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        // A send may take only part of the bytes; the loop goes on from there.
        sent += n;
    }
    return true;
}

}  // namespace

HttpPeerReply HttpPeerReply::Status(int code, const QByteArray& body,
                                    const QList<QPair<QByteArray, QByteArray>>& extraHeaders)
{
    QByteArray head = "HTTP/1.0 " + QByteArray::number(code) + ' ' + ReasonOf(code) + "\r\n";
    head += "Content-Type: text/plain\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& header : extraHeaders)
        head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";
    return Raw(head + body);
}

HttpPeerReply HttpPeerReply::Raw(const QByteArray& bytes)
{
    HttpPeerReply reply;
    // A single piece means Answer never pauses for this reply.
    reply.pieces = {bytes};
    return reply;
}

HttpPeerReply HttpPeerReply::Pieces(const QList<QByteArray>& pieces, int pauseMilliseconds)
{
    HttpPeerReply reply;
    reply.pieces = pieces;
    reply.pauseMilliseconds = pauseMilliseconds;
    return reply;
}

HttpPeerReply HttpPeerReply::RawThenHang(const QByteArray& bytes)
{
    HttpPeerReply reply = Raw(bytes);
    reply.hangAfterSending = true;
    return reply;
}

HttpPeerReply HttpPeerReply::CloseAtOnce()
{
    HttpPeerReply reply;
    reply.kind = Kind::CloseAtOnce;
    return reply;
}

HttpPeerReply HttpPeerReply::NeverAnswer()
{
    HttpPeerReply reply;
    reply.kind = Kind::NeverAnswer;
    return reply;
}

HttpPeerReply HttpPeerReply::RequireBasic(const QByteArray& user, const QByteArray& password,
                                          const HttpPeerReply& granted)
{
    HttpPeerReply reply;
    reply.kind = Kind::RequireBasic;
    // User "a" with password "b" gives "Basic YTpi", the base64 of "a:b".
    reply.expectedAuthorization = "Basic " + (user + ':' + password).toBase64();
    // A class cannot hold a member of its own type by value, hence the pointer. Copies of this
    // reply share the one granted reply.
    reply.granted = std::make_shared<HttpPeerReply>(granted);
    return reply;
}

HttpPeer::HttpPeer() : myDefault(HttpPeerReply::Body("OK")) {}

HttpPeer::~HttpPeer()
{
    Stop();
}

bool HttpPeer::Start()
{
    // An open listener marks the peer as running, so a second Start changes nothing and keeps the
    // port.
    if (myListener >= 0)
        return true;
    myListener = LoopbackSockets::BindAnyPort(&myPort);
    if (myListener < 0)
        return false;
    if (::listen(myListener, 64) != 0) {
        LoopbackSockets::CloseFd(myListener);
        return false;
    }
    myWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    {
        // Stop leaves the flag set; without this reset a restarted peer would close its first
        // connection and stop accepting.
        std::lock_guard<std::mutex> lock(myMutex);
        myStopping = false;
    }
    myAcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void HttpPeer::Stop()
{
    // Stop sets myListener back to -1, so the destructor does nothing after an explicit Stop.
    if (myListener < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(myMutex);
        myStopping = true;
    }
    myChanged.notify_all();
    // Nothing reads the eventfd, so it stays readable after this one write and wakes every polling
    // thread, including those that start to poll later.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(myWakeFd, &one, sizeof(one));
    // The accept thread is the one that adds to myConnections. Once it has been joined, the swap
    // below is sure to take every connection thread.
    if (myAcceptThread.joinable())
        myAcceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(myMutex);
        connections.swap(myConnections);
    }
    // Joined without the lock, because Serve needs myMutex to finish; holding it here would
    // deadlock.
    for (std::thread& connection : connections)
        connection.join();
    // The descriptors are closed only now, since the threads polled them until they were joined.
    LoopbackSockets::CloseFd(myListener);
    LoopbackSockets::CloseFd(myWakeFd);
}

QString HttpPeer::Url(const QString& target) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(myPort).arg(target);
}

void HttpPeer::SetDefault(const HttpPeerReply& reply)
{
    std::lock_guard<std::mutex> lock(myMutex);
    myDefault = reply;
}

void HttpPeer::On(const QByteArray& target, const HttpPeerReply& reply)
{
    std::lock_guard<std::mutex> lock(myMutex);
    myReplies.insert(target, reply);
}

QList<QByteArray> HttpPeer::Requests() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return myRequests;
}

QByteArray HttpPeer::LastRequest() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return myRequests.isEmpty() ? QByteArray() : myRequests.last();
}

int HttpPeer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return int(myRequests.size());
}

bool HttpPeer::WaitForRequests(int count, int milliseconds) const
{
    std::unique_lock<std::mutex> lock(myMutex);
    // On a timeout wait_for answers the condition's value at that moment, so requests that arrive
    // at the last instant still count.
    return myChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return myRequests.size() >= count; });
}

bool HttpPeer::WaitUntilIdle(int milliseconds) const
{
    std::unique_lock<std::mutex> lock(myMutex);
    // This holds at once when nothing has connected yet, so a test should first wait for the
    // requests it expects.
    return myChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return myOpenConnections == 0; });
}

int HttpPeer::OpenConnections() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return myOpenConnections;
}

void HttpPeer::AcceptLoop()
{
    for (;;) {
        // Built anew on each turn, so revents is 0 after an interrupted poll and the loop simply
        // polls again.
        pollfd fds[2] = {{myListener, POLLIN, 0}, {myWakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(myListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(myMutex);
        // A client accepted while Stop is under way is closed unserved, so no new connection
        // thread starts.
        if (myStopping) {
            ::close(fd);
            return;
        }
        // Counted here and not in Serve, so that a connection whose thread has not run yet already
        // shows as open.
        ++myOpenConnections;
        myConnections.emplace_back([this, fd] { Serve(fd); });
    }
}

void HttpPeer::Serve(int fd)
{
    const QByteArray request = ReadRequest(fd);
    HttpPeerReply reply;
    {
        std::lock_guard<std::mutex> lock(myMutex);
        // Recorded before the reply is chosen, so a test can see a request whose reply never
        // comes. A cut request counts too, even an empty one from a client that connects and
        // closes.
        myRequests.append(request);
    }
    myChanged.notify_all();
    reply = ReplyFor(request);
    Answer(fd, request, reply);
    ::close(fd);
    {
        std::lock_guard<std::mutex> lock(myMutex);
        // The count drops after the close, so WaitUntilIdle answers true only when the sockets of
        // the served connections are closed.
        --myOpenConnections;
    }
    myChanged.notify_all();
}

QByteArray HttpPeer::ReadRequest(int fd)
{
    QByteArray request;
    // One deadline for all reads: a client that sends byte by byte cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestReadMilliseconds);
    // The size is checked before each read of at most 4096 bytes, so a request may end up to 4095
    // bytes over the limit.
    while (!IsWholeRequest(request) && request.size() < kMaxRequestBytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {myWakeFd, POLLIN, 0}};
        if (::poll(fds, 2, int(left)) <= 0 || fds[1].revents)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, n);
        // Not HTTP at all (a TLS handshake, say): nothing more to wait for.
        const char first = request.at(0);
        if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
            break;
    }
    return request;
}

HttpPeerReply HttpPeer::ReplyFor(const QByteArray& request) const
{
    const int lineEnd = request.indexOf("\r\n");
    // "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1" and the path "/a". A first line without a
    // space gives an empty target.
    const QList<QByteArray> parts = request.left(lineEnd < 0 ? request.size() : lineEnd).split(' ');
    const QByteArray target = parts.size() >= 2 ? parts.at(1) : QByteArray();
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    // The reply is returned by value, so the lock is free again while Answer sends or hangs, and a
    // test may change the replies meanwhile.
    std::lock_guard<std::mutex> lock(myMutex);
    if (myReplies.contains(target))
        return myReplies.value(target);
    if (myReplies.contains(path))
        return myReplies.value(path);
    return myDefault;
}

// Waits milliseconds (-1: without end) unless the peer stops or, when
// watchClient, the client closes; answers whether to go on.
bool HttpPeer::PauseUnlessStopped(int fd, int milliseconds, bool watchClient)
{
    pollfd fds[2] = {{myWakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int wait = -1;
        if (milliseconds >= 0) {
            // Worked out anew on each turn, so bytes from the client do not start the pause over.
            wait = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                           .count());
            if (wait <= 0)
                return true;
        }
        // A count of 1 leaves out the client's entry; a client that has gone then shows up in the
        // next send instead.
        const int ready = ::poll(fds, watchClient ? 2 : 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return true;
        if (ready < 0 || fds[0].revents)
            return false;
        if (watchClient && fds[1].revents) {
            // The client's bytes are read and dropped, because unread data would make every
            // further poll return at once. A result of 0 means the client closed.
            char buffer[512];
            if (::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) <= 0)
                return false;
        }
    }
}

void HttpPeer::Answer(int fd, const QByteArray& request, const HttpPeerReply& reply)
{
    switch (reply.kind) {
    case HttpPeerReply::Kind::CloseAtOnce:
        return;
    case HttpPeerReply::Kind::NeverAnswer:
        PauseUnlessStopped(fd, -1, true);
        return;
    case HttpPeerReply::Kind::RequireBasic: {
        // The line breaks on both sides tie the match to a whole line, so credentials that merely
        // begin with the expected ones do not pass. The comparison is byte for byte, the header's
        // name included.
        const QByteArray wanted = "\r\nAuthorization: " + reply.expectedAuthorization + "\r\n";
        if (request.contains(wanted) && reply.granted) {
            // The granted reply may be of any kind, a hang or another challenge included, so it
            // goes through Answer again.
            Answer(fd, request, *reply.granted);
            return;
        }
        Answer(fd, request,
               HttpPeerReply::Status(401, "Authorization Required",
                                     {{"WWW-Authenticate", "Basic realm=\"Norvane test\""}}));
        return;
    }
    case HttpPeerReply::Kind::Send:
        break;
    }
    // The pause comes before each piece but the first: three pieces with a pause of 100 take two
    // pauses, about 200 ms in all.
    for (int i = 0; i < reply.pieces.size(); ++i) {
        if (i > 0 && reply.pauseMilliseconds > 0 && !PauseUnlessStopped(fd, reply.pauseMilliseconds, false))
            return;
        if (!SendAll(fd, reply.pieces.at(i), myWakeFd))
            return;
    }
    // Serve closes the socket when Answer returns, so the connection stays open only as long as
    // this wait lasts.
    if (reply.hangAfterSending)
        PauseUnlessStopped(fd, -1, true);
}
