// What one probe found out, handed back in one piece by its socket: the
// reply's status code or the connect time, the body or the fields read,
// and the error. The engine turns it into the sensor's status and values.
#pragma once

#include <QString>

struct ProbeResult {
    // The socket's error code; 0 when it reported none.
    int error = 0;

    // HTTP kinds: the reply's status code; -1 after a network error, 0 when
    // no reply or no status line came.
    qint32 statusCode = 0;
    // The reply text the tiles show for statusCode ("" for none).
    QString replyText;
    // Body bytes received.
    qint32 bytesReceived = 0;
    // The Apache status page, or the generic sensor's value, as received.
    QString body;

    // TCP: whether the connection stood, and how long it took to stand in
    // milliseconds (-1 when it did not).
    bool connected = false;
    double connectMilliseconds = -1;
};
