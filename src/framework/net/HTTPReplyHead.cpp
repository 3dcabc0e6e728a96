/*
 * Turns the lines of a reply's head, one call of Take each, into a status code, a header list and
 * a declared length, all of which the next status line starts afresh.
 */
#include "framework/net/HTTPReplyHead.h"

#include <QString>

namespace {
constexpr QByteArrayView kStatusLineStart("HTTP/");
constexpr QByteArrayView kContentLength("Content-Length");
}  // namespace

HTTPReplyHead::Line HTTPReplyHead::Take(QByteArrayView line)
{
    // Read in place: a reply's few header lines need no copies but the
    // texts that HTTPHeaders keeps.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith(kStatusLineStart)) {
        myStatus = StatusOfLine(line);
        myHeaders.Clear();
        myContentLength = -1;
        return Line::Status;
    }
    if (line.isEmpty())
        return Line::End;
    // Must be tested before the colon search, or a folded line such as " a:b" would become a
    // header of its own instead of joining the one before it.
    if (line.startsWith(' ') || line.startsWith('\t')) {
        myHeaders.ContinueLast(QString::fromLatin1(line.trimmed()));
        return Line::Header;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView name = (colon >= 0 ? line.first(colon) : line).trimmed();
    const QByteArrayView value = colon >= 0 ? line.sliced(colon + 1).trimmed() : QByteArrayView();
    myHeaders.Append(QString::fromLatin1(name), QString::fromLatin1(value));
    if (name.compare(kContentLength, Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const qint64 declared = value.toLongLong(&ok);
        // Text that is no number, or a negative one, gives -1 and so also replaces an earlier good
        // length.
        myContentLength = ok && declared >= 0 ? declared : -1;
    }
    return Line::Header;
}

int HTTPReplyHead::StatusOfLine(QByteArrayView line)
{
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0)
        return 0;
    const QByteArrayView rest = line.sliced(blank + 1);
    if (rest.size() < 3)
        return 0;
    int code = 0;
    // "HTTP/1.0 404 Not Found" builds up 4, 40, 404; what follows the third digit is not looked
    // at.
    for (char c : rest.first(3)) {
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}
