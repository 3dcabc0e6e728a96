// The header block of an HTTP reply, read line by line as the client hands
// the lines over: the status code, the headers in order and the declared
// body length. A reply's head is outside input; nothing in it is trusted.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include "framework/net/HTTPHeaders.h"

class HTTPReplyHead {
public:
    enum class Line { Status, Header, End };

    // Takes one line, its line end included or not. A line that starts with
    // "HTTP/" starts a new block (as after an interim 1xx reply) and sets
    // the status; an empty line ends a block; a line that starts with a
    // blank or a tab continues the header before it; any other line is a
    // header, its name up to the first ":" (the whole line without one).
    Line Take(QByteArrayView line);

    // The code of the latest status line; 0 when none was read or it held
    // no three-digit code after its first blank.
    int Status() const { return myStatus; }
    const HTTPHeaders& Headers() const { return myHeaders; }
    // The latest Content-Length of this block; -1 when none was usable.
    qint64 ContentLength() const { return myContentLength; }

    // The status code of a line "HTTP/x.y NNN reason"; 0 when it holds none.
    static int StatusOfLine(QByteArrayView line);

private:
    int myStatus = 0;
    HTTPHeaders myHeaders;
    qint64 myContentLength = -1;
};
