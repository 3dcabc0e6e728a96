#include "monitor/SensorAddress.h"

namespace SensorAddress {

namespace {

bool IsForbidden(QChar c)
{
    if (c.isSpace())
        return true;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:  // invisible direction marks and the like
        return true;
    default:
        break;
    }
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
           c == QLatin1Char('$');
}

// The end of a URL's authority: the first "/", "?" or "#" from start on.
qsizetype AuthorityEnd(const QString& text, qsizetype start)
{
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return i;
    }
    return text.size();
}

}  // namespace

bool IsPlainAddress(const QString& address)
{
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : address) {
        if (IsForbidden(c))
            return false;
    }
    return true;
}

QString QuoteShellWord(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString WithoutCredentials(const QString& text)
{
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    const qsizetype start = scheme >= 0 ? scheme + 3 : 0;
    const qsizetype end = AuthorityEnd(text, start);
    if (end <= start)
        return text;
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return text;
    // Without a scheme only "user:password@host" counts as credentials; a
    // bare "name@host" is kept as it is.
    if (scheme < 0 && text.left(at).indexOf(QLatin1Char(':')) < 0)
        return text;
    return text.left(start) + text.mid(at + 1);
}

}  // namespace SensorAddress
