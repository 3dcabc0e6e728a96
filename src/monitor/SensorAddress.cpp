/*
 * Accepts or refuses an address by its text alone, with no lookup. Bare hosts are tried first;
 * what fails that must be an http or https URL in which URLHost finds a host.
 */
#include "monitor/SensorAddress.h"

namespace SensorAddress {

namespace {

const QString kHostMarks = QStringLiteral(".-_:[]%");
// Characters such as the dollar sign, backtick and backslash stay out, as they act even inside
// double quotes.
const QString kURLMarks = QStringLiteral("-._~:/?#[]@=+,%&");
const QString kHTTP = QStringLiteral("http://");
const QString kHTTPS = QStringLiteral("https://");

bool IsASCIILetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool IsMadeOf(const QString& text, const QString& marks)
{
    // Empty text passes, so IsPlainAddress tests for it first.
    for (const QChar c : text) {
        if (!IsASCIILetterOrDigit(c) && !marks.contains(c))
            return false;
    }
    return true;
}

// The host of an http/https URL: what stands between "://" and the path,
// query or fragment, without user information and port.
QString URLHost(const QString& url, qsizetype schemeLength)
{
    QString authority = url.mid(schemeLength);
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = authority.indexOf(end);
        if (at >= 0)
            authority.truncate(at);
    }
    QString host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        return close > 1 ? host.mid(1, close - 1) : QString();
    }
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    return colon < 0 ? host : host.left(colon);
}

}  // namespace

bool IsPlainAddress(const QString& address)
{
    // A command could read a leading hyphen as the start of an option.
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return false;
    if (IsMadeOf(address, kHostMarks))
        return true;
    qsizetype schemeLength = 0;
    if (address.startsWith(kHTTP, Qt::CaseInsensitive))
        schemeLength = kHTTP.size();
    else if (address.startsWith(kHTTPS, Qt::CaseInsensitive))
        schemeLength = kHTTPS.size();
    if (schemeLength == 0 || !IsMadeOf(address, kURLMarks))
        return false;
    return !URLHost(address, schemeLength).isEmpty();
}

}  // namespace SensorAddress
