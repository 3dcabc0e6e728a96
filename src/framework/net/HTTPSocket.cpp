/*
 * Runs one HTTP request to its end on the calling thread, with libcurl's multi interface doing the
 * transfer. The public calls fill a Request and hand it to Perform, which parses the URL, borrows
 * the thread's multi handle and makes a fresh easy handle and Transfer for each attempt. While
 * curl runs, its callbacks reach that Transfer, which collects head and body and passes events on
 * to the socket. A 401 answered with credentials leads to a second attempt under the same
 * deadline. Request headers and form data live in the socket and must be set before the request
 * starts.
 */
#include "framework/net/HTTPSocket.h"

#include <curl/curl.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>

#include "framework/net/HTTPReplyHead.h"
#include "framework/net/HostNames.h"

namespace {

const QByteArray kHostName = QByteArrayLiteral("Host");
const QByteArray kAcceptName = QByteArrayLiteral("Accept");
const QByteArray kAcceptLanguageName = QByteArrayLiteral("Accept-Language");
const QByteArray kAuthorizationName = QByteArrayLiteral("Authorization");
const QByteArray kContentTypeName = QByteArrayLiteral("Content-type");
const QByteArray kContentLengthName = QByteArrayLiteral("Content-length");
const QByteArray kDefaultAccept = QByteArrayLiteral("*/*");
const QByteArray kDefaultAcceptLanguage = QByteArrayLiteral("en");
const QByteArray kFormContentType = QByteArrayLiteral("application/x-www-form-urlencoded");
// The characters the form encoding escapes, "%" first so that no escape is
// escaped again.
const QString kFormEscapedCharacters = QStringLiteral("%&=,/\\][{}`~-_()*^$#!+\r\n");
// A header block larger than this is no reply we can use.
constexpr qint64 kMaxHeaderBytes = 256 * 1024;
// Upper bound of one wait in curl_multi_poll; curl wakes sooner for its own
// timers and an abort wakes it at once.
constexpr int kPollWaitMilliseconds = 1000;

// Atomic because threads running requests at the same time all count here.
std::atomic<int> theEasyHandlesCreated{0};
std::atomic<int> theEasyHandlesOpen{0};

void InitialiseCurlOnce()
{
    // Threads may arrive here together; call_once lets one of them initialise curl and holds the
    // others until that is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A fresh easy handle for every request, cleaned up after it, never reset
// and reused: libcurl 7.88 reads freed memory when a handle that already ran
// a request is reset and then meets a malformed status line (such as
// "HTTP/20\n :\n"), so any polled server could crash the program. A fresh
// handle fails such a reply cleanly.
class EasyHandle {
public:
    EasyHandle()
    {
        InitialiseCurlOnce();
        myHandle = curl_easy_init();
        // A failed curl_easy_init counts in neither number, and the destructor makes the same
        // test, so the open count stays balanced.
        if (myHandle) {
            ++theEasyHandlesCreated;
            ++theEasyHandlesOpen;
        }
    }
    ~EasyHandle()
    {
        if (myHandle) {
            curl_easy_cleanup(myHandle);
            --theEasyHandlesOpen;
        }
    }
    // A copy would clean up the same curl handle a second time.
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    CURL* Get() const { return myHandle; }

private:
    CURL* myHandle = nullptr;
};

// One multi handle per thread, kept from request to request: once a
// request's easy handle has left it, it holds nothing of that request (no
// connection is kept), and making one costs a socket pair.
struct ThreadMulti {
    CURLM* multi = nullptr;
    // Set while a request on this thread holds the handle. A plain bool is enough, since the
    // object is thread_local and other threads have their own.
    bool busy = false;

    ThreadMulti()
    {
        InitialiseCurlOnce();
        multi = curl_multi_init();
    }
    ~ThreadMulti()
    {
        if (multi)
            curl_multi_cleanup(multi);
    }
    ThreadMulti(const ThreadMulti&) = delete;
    ThreadMulti& operator=(const ThreadMulti&) = delete;
};

ThreadMulti& CurrentThreadMulti()
{
    // Made at the thread's first request and cleaned up when the thread ends. If curl_multi_init
    // failed, multi stays null and Perform reports kErrorNoConnection.
    thread_local ThreadMulti handle;
    return handle;
}

// The thread's multi handle while it is free, else (a request started from
// inside another request's event, where curl allows no second perform on
// the same multi handle) one of its own for this request.
class MultiLease {
public:
    MultiLease()
    {
        ThreadMulti& shared = CurrentThreadMulti();
        if (!shared.busy) {
            myShared = &shared;
            shared.busy = true;
            myHandle = &shared;
        } else {
            // Owned by the lease, so this extra multi handle is cleaned up together with it when
            // the inner request returns.
            myOwn = std::make_unique<ThreadMulti>();
            myHandle = myOwn.get();
        }
    }
    ~MultiLease()
    {
        // A lease with its own handle must leave the flag alone: the outer request is still using
        // the shared one.
        if (myShared)
            myShared->busy = false;
    }
    MultiLease(const MultiLease&) = delete;
    MultiLease& operator=(const MultiLease&) = delete;
    CURLM* Get() const { return myHandle->multi; }

private:
    ThreadMulti* myShared = nullptr;
    ThreadMulti* myHandle = nullptr;
    std::unique_ptr<ThreadMulti> myOwn;
};

bool IsControl(uchar c)
{
    return c < 0x20 || c == 0x7f;
}

bool HasControl(const QByteArray& text)
{
    // Works on UTF-8 bytes: CR, LF and tab are found, while the bytes of non-ASCII characters,
    // 0x80 and up, pass.
    for (char c : text)
        if (IsControl(uchar(c)))
            return true;
    return false;
}

// What a URL comes to on the wire.
struct RequestTarget {
    // Stays false on every early return of ParseURL; the other fields count only once it is true.
    bool ok = false;
    bool tls = false;
    QByteArray curlUrl;
    QByteArray hostHeader;
};

bool IsIPv6Character(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// Digits in dot-separated groups, as an IPv4 address is written: always a
// plausible host name, known without the labels' full check.
bool IsDottedNumber(QByteArrayView host)
{
    // Fifteen characters is the length of four three-digit groups with their three dots.
    if (host.isEmpty() || host.size() > 15 || host.startsWith('.') || host.endsWith('.'))
        return false;
    char previous = 0;
    for (char c : host) {
        // A dot must follow a digit, so "1..2" fails at its second dot. Neither the number of
        // groups nor their values are checked: "999.1" passes.
        if (!(c >= '0' && c <= '9') && !(c == '.' && previous != '.'))
            return false;
        previous = c;
    }
    return true;
}

bool NeedsEncoding(char c)
{
    // "%" is not in the list, so escapes already written in the URL go out unchanged rather than
    // being escaped twice.
    switch (c) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return uchar(c) >= 0x80;
    }
}

// Path and query go out as given; only bytes that cannot stand in a request
// line (blanks, quotes, non-ASCII and the like) are percent-encoded.
void AppendEncodedTarget(QByteArray& out, QByteArrayView target)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    // The leading part that needs no encoding is appended in one go; for most targets that is
    // likely the whole of it.
    qsizetype plain = 0;
    while (plain < target.size() && !NeedsEncoding(target[plain]))
        ++plain;
    out += target.first(plain);
    for (char c : target.sliced(plain)) {
        if (NeedsEncoding(c)) {
            const uchar u = uchar(c);
            out += '%';
            // High half first: the UTF-8 bytes C3 A9 come out as "%C3%A9", and a blank, 0x20, as
            // "%20".
            out += kHexDigits[u >> 4];
            out += kHexDigits[u & 0x0f];
        } else {
            out += c;
        }
    }
}

// The view points into the caller's buffer and is valid as long as that is. Sixteen characters
// hold any 32-bit int, sign included.
QByteArrayView NumberText(int number, char (&buffer)[16])
{
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QByteArrayView(buffer, result.ptr - buffer);
}

// Whatever stands before "://" picks plain HTTP or, for https, TLS; the
// rest is host, optional port, path and query. User names and passwords
// written into the URL are never sent: credentials go only to a 401.
RequestTarget ParseURL(const QString& url)
{
    RequestTarget result;
    const QByteArray text = url.toUtf8();
    // A CR or LF in the URL could otherwise end the request line early and start a header of its
    // own.
    if (HasControl(text))
        return result;
    QByteArrayView rest(text);
    const qsizetype schemeEnd = rest.indexOf("://");
    if (schemeEnd >= 0) {
        result.tls = rest.first(schemeEnd).compare("https", Qt::CaseInsensitive) == 0;
        rest = rest.sliced(schemeEnd + 3);
    }
    // The fragment is cut before the authority is looked for, so a "#" directly after the host
    // ends the host too.
    const qsizetype fragment = rest.indexOf('#');
    if (fragment >= 0)
        rest = rest.first(fragment);
    qsizetype authorityEnd = rest.size();
    // The authority ends at whichever comes first, "/" or "?"; with neither, it is all of the
    // rest.
    for (char stop : {'/', '?'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    QByteArrayView authority = rest.first(authorityEnd);
    const QByteArrayView target = rest.sliced(authorityEnd);
    const bool slashFirst = target.isEmpty() || target.startsWith('?');
    // The last "@" counts, so a password that itself holds an "@" is dropped whole. An "@" in the
    // path or query lies outside the authority and is not seen here.
    const qsizetype userInfoEnd = authority.lastIndexOf('@');
    if (userInfoEnd >= 0)
        authority = authority.sliced(userInfoEnd + 1);

    QByteArrayView host;
    QByteArrayView portText;
    // An IPv6 address holds colons itself, so it has to stand in brackets and the port is looked
    // for only behind the closing one. The brackets stay part of host.
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        if (close < 0)
            return result;
        host = authority.first(close + 1);
        const QByteArrayView inner = authority.sliced(1, close - 1);
        if (inner.isEmpty())
            return result;
        for (char c : inner)
            if (!IsIPv6Character(c))
                return result;
        const QByteArrayView after = authority.sliced(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(':'))
                return result;
            portText = after.sliced(1);
            if (portText.isEmpty())
                return result;
        }
    } else {
        const qsizetype colon = authority.indexOf(':');
        host = colon >= 0 ? authority.first(colon) : authority;
        if (colon >= 0) {
            portText = authority.sliced(colon + 1);
            // A colon with no port behind it is refused rather than read as the default port.
            if (portText.isEmpty())
                return result;
        }
        if (!IsDottedNumber(host) && !HostNames::IsPlausibleHostName(host.toByteArray()))
            return result;
    }
    int port = result.tls ? 443 : 80;
    if (!portText.isEmpty()) {
        // Limiting the length first keeps the sum below from overflowing: five digits give at most
        // 99999, which the range test then refuses.
        if (portText.size() > 5)
            return result;
        port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9')
                return result;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return result;
    }
    // Must live as long as portDigits, which only points into it.
    char digits[16];
    const QByteArrayView portDigits = NumberText(port, digits);
    result.hostHeader.reserve(host.size() + 1 + portDigits.size());
    result.hostHeader += host;
    // The Host header names a port just when the URL did, even the default one: "name:80" stays
    // "name:80" and "name" stays "name". The port is written from the number, so "0080" becomes
    // "80". The URL for curl below carries the port in both cases.
    if (!portText.isEmpty()) {
        result.hostHeader += ':';
        result.hostHeader += portDigits;
    }
    const QByteArrayView scheme = result.tls ? QByteArrayView("https://") : QByteArrayView("http://");
    result.curlUrl.reserve(scheme.size() + host.size() + 1 + portDigits.size() + 1 + target.size());
    result.curlUrl += scheme;
    result.curlUrl += host;
    result.curlUrl += ':';
    result.curlUrl += portDigits;
    // A request line needs a path: an empty target becomes "/", and "?x=1" becomes "/?x=1".
    if (slashFirst)
        result.curlUrl += '/';
    AppendEncodedTarget(result.curlUrl, target);
    result.ok = true;
    return result;
}

bool IsHeaderNameCharacter(char c)
{
    // Blanks, control characters, the colon and all non-ASCII bytes are refused, as they would
    // break or blur the end of the name.
    return uchar(c) > 0x20 && uchar(c) < 0x7f && c != ':';
}

}  // namespace

// The state one request attempt shares with curl's callbacks.
struct HTTPSocket::Transfer {
    HTTPSocket* socket = nullptr;
    qint64 maxBytes = kMaxBodyBytes;
    // False on the attempt that already carries credentials, so that a second 401 is delivered as
    // the reply.
    bool mayAskAuthentication = true;
    std::shared_ptr<AbortToken> token;

    bool connected = false;
    bool headersComplete = false;
    HTTPReplyHead head;
    // Counts the header lines of the whole attempt, interim 1xx blocks included, so a stream of
    // those cannot go on without end.
    qint64 headerBytes = 0;
    QByteArray content;
    bool capReached = false;
    bool headerOverflow = false;
    bool retryWithCredentials = false;
    QString userName;
    QString password;
    // An exception thrown by an event. It must not unwind through curl's C code, so the callbacks
    // keep it here and Perform throws it again once curl is out of the way.
    std::exception_ptr failure;

    // A pause without progress ends the request after stallLimit (none when
    // zero): progress is the connection made or a byte sent or received.
    std::chrono::milliseconds stallLimit{0};
    // Starts with the attempt, so time spent on name lookup and connecting counts towards the
    // stall limit.
    std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();
    curl_off_t lastSent = 0;
    curl_off_t lastReceived = 0;
    bool stalled = false;

    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static int OnConnected(void* user, char*, char*, int, int);
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void EndOfHeaders();
    void NoteProgress() { lastProgress = std::chrono::steady_clock::now(); }
};

// Receives the reply's header lines from curl. Returning anything but length makes curl end the
// transfer with a write error; that is how an oversized head, a repeat with credentials and a
// failed event all stop it.
size_t HTTPSocket::Transfer::OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->NoteProgress();
    t->headerBytes += qint64(length);
    if (t->headerBytes > kMaxHeaderBytes) {
        t->headerOverflow = true;
        return 0;
    }
    try {
        // The empty line after an interim reply such as 100 ends a block but not the head, so
        // curl's next status line starts it anew. A status of 0 does not complete the head either.
        if (t->head.Take(QByteArrayView(data, qsizetype(length))) == HTTPReplyHead::Line::End &&
            t->head.Status() >= 200) {
            t->EndOfHeaders();
            if (t->retryWithCredentials || t->failure)
                return 0;
        }
    } catch (...) {
        t->failure = std::current_exception();
        return 0;
    }
    return length;
}

// Called from OnHeader once a final reply's head is complete. A 401 that is to be repeated returns
// before HeadersReceived, so the caller sees that event for the delivered reply alone.
void HTTPSocket::Transfer::EndOfHeaders()
{
    headersComplete = true;
    const int status = head.Status();
    if (status == 401 && mayAskAuthentication) {
        mayAskAuthentication = false;
        QString name;
        QString secret;
        if (socket->AuthenticationRequired(head.Headers(), name, secret)) {
            userName = name;
            password = secret;
            retryWithCredentials = true;
            return;
        }
    }
    socket->HeadersReceived(head.Headers(), status);
}

// Collects the body up to maxBytes. With a cap of 10, 8 bytes held and 5 arriving, room and taken
// are 2; returning 2 instead of 5 makes curl stop, and Perform still delivers the 10 bytes as a
// reply.
size_t HTTPSocket::Transfer::OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->NoteProgress();
    const qint64 room = qMax<qint64>(0, t->maxBytes - t->content.size());
    const qint64 taken = qMin<qint64>(room, qint64(length));
    if (taken > 0) {
        const QByteArray piece(data, qsizetype(taken));
        // Appended before the event is raised, so the running count handed over includes this
        // piece.
        t->content += piece;
        try {
            t->socket->ReceiveProgress(t->content.size(), t->head.ContentLength(), piece);
        } catch (...) {
            t->failure = std::current_exception();
            return 0;
        }
    }
    if (taken < qint64(length)) {
        t->capReached = true;
        return size_t(taken);
    }
    return length;
}

// Curl calls this once the connection stands, TLS included, and before the request goes out.
// Perform uses the flag to tell a failed connection from a reply that broke off.
int HTTPSocket::Transfer::OnConnected(void* user, char*, char*, int, int)
{
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->NoteProgress();
    return CURL_PREREQFUNC_OK;
}

// Curl calls this while it performs, also when no data moves, which makes it the place to notice
// an abort or a stall. A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int HTTPSocket::Transfer::OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->token && t->token->IsAborted())
        return 1;
    // The progress call itself proves nothing; the clock restarts only if one of the byte counts
    // has changed since the last call.
    if (received != t->lastReceived || sent != t->lastSent) {
        t->lastReceived = received;
        t->lastSent = sent;
        t->NoteProgress();
    }
    if (t->stallLimit.count() > 0 && std::chrono::steady_clock::now() - t->lastProgress >= t->stallLimit) {
        // Tells Perform that this was a stall, since curl reports the same result code for an
        // abort.
        t->stalled = true;
        return 1;
    }
    return 0;
}

HTTPSocket::HTTPSocket() = default;

HTTPSocket::~HTTPSocket() = default;

bool HTTPSocket::SetRequestHeader(const QString& name, const QString& value)
{
    const QByteArray rawName = name.toUtf8();
    const QByteArray rawValue = value.toUtf8();
    bool usable = !rawName.isEmpty() && !HasControl(rawValue);
    for (char c : rawName)
        usable = usable && IsHeaderNameCharacter(c);
    if (!usable) {
        // The flag stays set until ClearRequestHeaders; a good header set afterwards does not lift
        // it, and requests fail until then.
        myHasRefusedHeader = true;
        return false;
    }
    for (auto& header : myRequestHeaders) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            // The entry keeps its place and the spelling of its name; only the value changes.
            header.second = value;
            return true;
        }
    }
    myRequestHeaders.append({name, value});
    return true;
}

void HTTPSocket::ClearRequestHeaders()
{
    myRequestHeaders.clear();
    myHasRefusedHeader = false;
}

void HTTPSocket::Get(const QString& url)
{
    // Get has no result to give, so the outcome reaches the caller through the events, ErrorCode
    // and HTTPStatusCode.
    bool delivered = false;
    Perform(url, Request(), &delivered);
}

QByteArray HTTPSocket::SendRequest(const QString& url, int timeoutSeconds, qint64 maxBytes)
{
    Request request;
    request.deadlineMilliseconds = (timeoutSeconds > 0 ? timeoutSeconds : kRequestDeadlineSeconds) * 1000;
    // A negative limit becomes 0, which delivers the status and headers with an empty body.
    request.maxBytes = qMax<qint64>(0, maxBytes);
    bool delivered = false;
    QByteArray body = Perform(url, request, &delivered);
    return delivered ? body : QByteArray();
}

QByteArray HTTPSocket::EncodeFormText(const QString& text)
{
    QString encoded = text;
    // Blanks must wait until this loop is done: "+" is itself escaped here, so "1+1 a" first
    // becomes "1%2B1 a" and then "1%2B1+a". The other way round, the "+" made from a blank would
    // turn into "%2B".
    for (const QChar c : kFormEscapedCharacters) {
        if (encoded.contains(c))
            encoded.replace(c, QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper());
    }
    encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
    return encoded.toUtf8();
}

QByteArray HTTPSocket::EncodeFormData(const DictionaryRef& form)
{
    QByteArray body;
    if (!form)
        return body;
    for (int i = 0; i < form->Count(); ++i) {
        body += '&';
        body += EncodeFormText(form->Key(i).toString());
        body += '=';
        body += EncodeFormText(form->ValueAt(i).toString());
    }
    // Drops the "&" put before the first pair; a form without entries gives an empty body.
    return body.mid(1);
}

void HTTPSocket::SetFormData(const DictionaryRef& form)
{
    // Encoded at once, so later changes to the dictionary do not reach the post. A null form
    // leaves an empty body.
    myFormData = EncodeFormData(form);
}

QByteArray HTTPSocket::Post(const QString& url, int timeoutSeconds)
{
    Request request;
    request.deadlineMilliseconds = kPostDeadlineSeconds * 1000;
    // At least one second, because a stall limit of 0 would switch the check off.
    request.stallMilliseconds = qMax(1, timeoutSeconds) * 1000;
    request.post = true;
    bool delivered = false;
    QByteArray body = Perform(url, request, &delivered);
    return delivered ? body : QByteArray();
}

QByteArray HTTPSocket::Perform(const QString& url, const Request& request, bool* delivered)
{
    myErrorCode = 0;
    myStatusCode = 0;
    *delivered = false;

    const std::shared_ptr<AbortToken> token = RequestAbortToken();

    // Records the code before raising Error, so a handler that asks ErrorCode already gets it. The
    // empty array it returns lets each failure leave Perform in one statement.
    auto fail = [this](int code) {
        myErrorCode = code;
        Error(code);
        return QByteArray();
    };
    // A request that is already aborted ends here, before any connection is tried.
    if (token && token->IsAborted())
        return fail(kErrorAborted);
    const RequestTarget target = ParseURL(url);
    if (!target.ok || myHasRefusedHeader)
        return fail(kErrorNoConnection);

    // Fixed once, before the loop, so the repeat after a 401 gets just the time the first attempt
    // left over.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request.deadlineMilliseconds);
    // Held until Perform returns, PageReceived and Error included, so a request started from one
    // of those events gets a multi handle of its own.
    MultiLease lease;
    CURLM* multi = lease.Get();
    if (!multi)
        return fail(kErrorNoConnection);
    // Declared after the lease and so destroyed before it. curl_multi_wakeup may be called from
    // another thread and cuts short the wait in curl_multi_poll.
    AbortWakerScope waker(token, [multi] { curl_multi_wakeup(multi); });

    bool askAuthentication = true;
    QByteArray credentials;
    // Runs once, or twice when a 401 was answered with credentials; askAuthentication then rules
    // out a third pass.
    for (;;) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // Curl takes a timeout of 0 as no limit at all, so a used-up deadline must not reach it.
        if (remaining <= 0)
            return fail(kErrorNoConnection);

        const EasyHandle handle;
        CURL* easy = handle.Get();
        if (!easy)
            return fail(kErrorNoConnection);

        Transfer transfer;
        transfer.socket = this;
        transfer.maxBytes = request.maxBytes;
        transfer.stallLimit = std::chrono::milliseconds(request.stallMilliseconds);
        transfer.mayAskAuthentication = askAuthentication;
        transfer.token = token;

        // Exactly the headers of the request: Host as the URL gives it,
        // Accept, Accept-Language, a post's content type and length, the
        // caller's, and credentials only when a 401 asked for them.
        QList<QPair<QByteArray, QByteArray>> headers;
        // Six covers the three standard headers, the two of a post and Authorization.
        headers.reserve(6 + myRequestHeaders.size());
        headers.append({kHostName, target.hostHeader});
        headers.append({kAcceptName, kDefaultAccept});
        headers.append({kAcceptLanguageName, kDefaultAcceptLanguage});
        if (request.post) {
            headers.append({kContentTypeName, kFormContentType});
            headers.append({kContentLengthName, QByteArray::number(myFormData.size())});
        }
        for (const auto& header : myRequestHeaders) {
            const QByteArray name = header.first.toUtf8();
            bool replaced = false;
            // A caller's header takes over the value of a standard one whatever the case of its
            // name: "accept" changes the entry "Accept" and adds no second line.
            for (auto& existing : headers) {
                if (existing.first.compare(name, Qt::CaseInsensitive) == 0) {
                    existing.second = header.second.toUtf8();
                    replaced = true;
                }
            }
            if (!replaced)
                headers.append({name, header.second.toUtf8()});
        }
        if (!credentials.isEmpty())
            headers.append({kAuthorizationName, "Basic " + credentials});
        curl_slist* list = nullptr;
        QByteArray line;
        for (const auto& header : headers) {
            // "Name;" is curl's way of sending a header with an empty value.
            line.clear();
            line += header.first;
            if (header.second.isEmpty()) {
                line += ';';
            } else {
                line += ": ";
                line += header.second;
            }
            // Curl copies the text into the list, so line can be filled again for the next header.
            list = curl_slist_append(list, line.constData());
        }
        // Nothing curl would add on its own.
        list = curl_slist_append(list, "User-Agent:");
        list = curl_slist_append(list, "Expect:");

        curl_easy_setopt(easy, CURLOPT_URL, target.curlUrl.constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
        if (request.post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(myFormData.size()));
            // Curl keeps this pointer and does not copy the body, so myFormData must stay
            // unchanged until the transfer has ended.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, myFormData.constData());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        // Keeps curl from folding "/../" and "/./" in the path, which goes out as the URL has it.
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        // A redirect is not followed; the 3xx reply is delivered like any other.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // The empty string also overrules proxies set in the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        // With the next option, gives each attempt a connection of its own that is closed
        // afterwards.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        // Keeps curl from using signals for its timeouts, which would not suit requests on several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // A certificate that fails these checks ends the attempt before OnConnected, so it is
        // reported as kErrorNoConnection.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(remaining));
        // Without this, curl's own connect limit would apply beside the deadline.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(remaining));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        // Progress reporting is off by default in curl; OnProgress would not be called without
        // this.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

        CURLcode result = CURLE_OK;
        bool aborted = false;
        curl_multi_add_handle(multi, easy);
        for (;;) {
            if (token && token->IsAborted()) {
                aborted = true;
                break;
            }
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // The multi handle carries this one transfer, so none running means it has ended, and
            // its result waits in the message queue.
            if (running == 0) {
                int queued = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued))
                    if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                        result = message->data.result;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, kPollWaitMilliseconds, nullptr);
        }
        // Must come before the easy handle is cleaned up at the end of this pass, and leaves the
        // thread's multi handle empty for the next request.
        curl_multi_remove_handle(multi, easy);
        curl_slist_free_all(list);

        // The order of these tests matters. An event's exception comes first, now that the handle
        // is detached and the list freed.
        if (transfer.failure)
            std::rethrow_exception(transfer.failure);
        // Must precede the abort test: a stall also ends with CURLE_ABORTED_BY_CALLBACK and would
        // be reported as kErrorAborted.
        if (transfer.stalled)
            return fail(kErrorNoConnection);
        // Comes before the repeat, so a stop request during the 401 prevents a second attempt.
        if (aborted || result == CURLE_ABORTED_BY_CALLBACK || (token && token->IsAborted()))
            return fail(kErrorAborted);
        if (transfer.retryWithCredentials) {
            askAuthentication = false;
            // Never empty, even for an empty name and password, since the colon is encoded too;
            // the next pass therefore does send the header.
            credentials = (transfer.userName + QLatin1Char(':') + transfer.password).toUtf8().toBase64();
            continue;
        }
        if (result == CURLE_OPERATION_TIMEDOUT)
            return fail(kErrorNoConnection);
        // Other curl errors are not looked at after this: a body cut off by the peer or by the cap
        // counts as a reply.
        if (!transfer.connected)
            return fail(kErrorNoConnection);
        // From here the server answered something: the reply is delivered
        // with what arrived; with no complete header block, as status 0.
        const int status = transfer.headersComplete && !transfer.headerOverflow ? transfer.head.Status() : 0;
        // Body bytes count only with a complete head; status 0 goes out with empty content.
        const QByteArray content = status != 0 ? transfer.content : QByteArray();
        // Set before the event, so a PageReceived handler can already read HTTPStatusCode.
        myStatusCode = status;
        PageReceived(url, status, transfer.head.Headers(), content);
        *delivered = true;
        return content;
    }
}

bool HTTPSocket::AuthenticationRequired(const HTTPHeaders& headers, QString& userName, QString& password)
{
    // The hook may be unset, and calling an empty std::function throws; without one the answer is
    // no and the 401 is delivered.
    return OnAuthenticationRequired ? OnAuthenticationRequired(headers, userName, password) : false;
}

void HTTPSocket::HeadersReceived(const HTTPHeaders& headers, int httpStatus)
{
    if (OnHeadersReceived)
        OnHeadersReceived(headers, httpStatus);
}

void HTTPSocket::ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData)
{
    if (OnReceiveProgress)
        OnReceiveProgress(bytesReceived, totalBytes, newData);
}

void HTTPSocket::PageReceived(const QString& url, int httpStatus, const HTTPHeaders& headers,
                              const QByteArray& content)
{
    if (OnPageReceived)
        OnPageReceived(url, httpStatus, headers, content);
}

void HTTPSocket::Error(int code)
{
    // An override that does not call this base version keeps the hook from being raised; the same
    // holds for the other events.
    if (OnError)
        OnError(code);
}

int HTTPSocket::CurlEasyHandlesCreated()
{
    return theEasyHandlesCreated.load();
}

int HTTPSocket::CurlEasyHandlesOpen()
{
    return theEasyHandlesOpen.load();
}
