#include "framework/base/Credentials.h"

#include <QStringView>

namespace Credentials {

namespace {

const QString kSchemeEnd = QStringLiteral("://");

// Where the authority that starts at start ends: the first "/", "?" or "#".
qsizetype AuthorityEnd(QStringView word, qsizetype start)
{
    for (qsizetype i = start; i < word.size(); ++i) {
        const QChar c = word[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return i;
    }
    return word.size();
}

// The last "@" in [start, end), or -1.
qsizetype LastAt(QStringView word, qsizetype start, qsizetype end)
{
    for (qsizetype i = end - 1; i >= start; --i) {
        if (word[i] == QLatin1Char('@'))
            return i;
    }
    return -1;
}

// A word with "://": each authority after one loses its user information.
void AppendURLWord(QStringView word, QString& result)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype scheme = word.indexOf(kSchemeEnd, from);
        if (scheme < 0)
            break;
        const qsizetype start = scheme + kSchemeEnd.size();
        const qsizetype at = LastAt(word, start, AuthorityEnd(word, start));
        result += word.mid(from, start - from);
        from = at >= 0 ? at + 1 : start;
    }
    result += word.mid(from);
}

// A word without a scheme: "user:password@host..." loses what is in front
// of the host.
void AppendPlainWord(QStringView word, QString& result)
{
    const qsizetype at = LastAt(word, 0, AuthorityEnd(word, 0));
    if (at > 0 && word.left(at).contains(QLatin1Char(':')))
        result += word.mid(at + 1);
    else
        result += word;
}

}  // namespace

QString Strip(const QString& text)
{
    if (!text.contains(QLatin1Char('@')))
        return text;
    QString result;
    result.reserve(text.size());
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        if (view[i].isSpace()) {
            result += view[i++];
            continue;
        }
        qsizetype end = i;
        while (end < view.size() && !view[end].isSpace())
            ++end;
        const QStringView word = view.mid(i, end - i);
        if (word.contains(kSchemeEnd))
            AppendURLWord(word, result);
        else
            AppendPlainWord(word, result);
        i = end;
    }
    return result;
}

}  // namespace Credentials
