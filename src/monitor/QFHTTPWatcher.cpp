/*
 * Collects what the simple HTTP probe needs from the socket's callbacks and hands it over through
 * Result. The headers and the finished page both store the status code in one field; an error
 * overwrites it with -1, which GetHTTPResultCodeString turns into an empty text. The progress
 * callback records the body size. A table of fixed texts supplies the explanations.
 */
#include "monitor/QFHTTPWatcher.h"

#include <QHash>
#include <limits>

namespace {

const QString kSeparator = QStringLiteral(" : ");
const QString kNoExplanation = QStringLiteral(" : No explanation");

// The reply texts, shown to the user exactly as written.
const QHash<qint32, QString>& PreparedHTTPMessages()
{
    // Built once, on the first lookup, and only read after that.
    static const QHash<qint32, QString> messages = {
        {100, QStringLiteral("Informational : Cotinue")},
        {101, QStringLiteral("Informational : Informational")},
        {200, QStringLiteral("Success : OK")},
        {201, QStringLiteral("Success : Created")},
        {202, QStringLiteral("Success : Accepted")},
        {203, QStringLiteral("Success : Not-Authorized")},
        {204, QStringLiteral("Success : No Contemt")},
        {205, QStringLiteral("Success : Reset Content")},
        {206, QStringLiteral("Success : Partial Content")},
        {300, QStringLiteral("Redirection : Multiple Choices")},
        {301, QStringLiteral("Redirection : Moved Permanently")},
        {302, QStringLiteral("Redirection : Moved Termporarily")},
        {303, QStringLiteral("Redirection : See Other")},
        {304, QStringLiteral("Redirection : Not Modified")},
        {305, QStringLiteral("Redirection : Use Proxy")},
        {400, QStringLiteral("Request Incomplete : Bad Request")},
        {401, QStringLiteral("Request Incomplete : Unauthorized")},
        {402, QStringLiteral("Request Incomplete : Payment Required")},
        {403, QStringLiteral("Request Incomplete : Forbidden")},
        {404, QStringLiteral("Request Incomplete : Not Found")},
        {405, QStringLiteral("Request Incomplete : Method not Allowed")},
        {406, QStringLiteral("Request Incomplete : Not Acceptable")},
        {407, QStringLiteral("Request Incomplete : Proxy Authorization Required")},
        {408, QStringLiteral("Request Incomplete : Request Time-out")},
        {409, QStringLiteral("Request Incomplete : Conflict")},
        {410, QStringLiteral("Request Incomplete : Gone")},
        {411, QStringLiteral("Request Incomplete : Length Required")},
        {412, QStringLiteral("Request Incomplete : Precondition Failed")},
        {413, QStringLiteral("Request Incomplete : Request Entitiy Too Large")},
        {414, QStringLiteral("Request Incomplete : Request-URI Too Long")},
        {415, QStringLiteral("Request Incomplete : Unsupported Media Type")},
        {500, QStringLiteral("Server Errors : Internal Server Error")},
        {501, QStringLiteral("Server Errors : Not Implemented")},
        {502, QStringLiteral("Server Errors : Bad Gateway")},
        {503, QStringLiteral("Server Errors : Service Unavailable")},
        {504, QStringLiteral("Server Errors : Gateway Time-Out")},
    };
    return messages;
}

}  // namespace

QFHTTPWatcher::QFHTTPWatcher() : myDownloadedSize(0), myDoAuthenticate(true) {}

// Fills in the credentials and agrees to the first challenge only. The flag is cleared before
// returning, so a second challenge gets false and the same credentials are not offered over and
// over. Setting myDoAuthenticate to true again allows one more attempt.
bool QFHTTPWatcher::AuthenticationRequired(const HTTPHeaders&, QString& userName, QString& password)
{
    userName = myUserID;
    password = myPassword;
    const bool answer = myDoAuthenticate;
    myDoAuthenticate = false;
    return answer;
}

void QFHTTPWatcher::HeadersReceived(const HTTPHeaders&, int httpStatus)
{
    mySavedHTTPStatus = httpStatus;
}

void QFHTTPWatcher::PageReceived(const QString&, int httpStatus, const HTTPHeaders&, const QByteArray&)
{
    mySavedHTTPStatus = httpStatus;
}

// The count is stored, not added up, so bytesReceived is taken as the running total of the
// request.
void QFHTTPWatcher::ReceiveProgress(qint64 bytesReceived, qint64, const QByteArray&)
{
    // Bodies are cut at 1 MiB, far inside 32 bits.
    myDownloadedSize = static_cast<qint32>(qMin<qint64>(bytesReceived, std::numeric_limits<qint32>::max()));
}

// Replaces a code that the headers already brought, so a reply that breaks off halfway counts as a
// network error.
void QFHTTPWatcher::Error(int)
{
    mySavedHTTPStatus = -1;
}

// 404 gives "404 : Request Incomplete : Not Found"; 418, which the table lacks, gives "418 : No
// explanation"; the -1 of a network error and the 0 of no reply give no text.
QString QFHTTPWatcher::GetHTTPResultCodeString(qint32 code) const
{
    if (code <= 0)
        return QString();
    const QString key = QString::number(code);
    const auto found = PreparedHTTPMessages().constFind(code);
    if (found != PreparedHTTPMessages().constEnd())
        return key + kSeparator + found.value();
    return key + kNoExplanation;
}

ProbeResult QFHTTPWatcher::Result() const
{
    ProbeResult result;
    result.error = ErrorCode();
    result.statusCode = mySavedHTTPStatus;
    result.replyText = GetHTTPResultCodeString();
    result.bytesReceived = myDownloadedSize;
    return result;
}
