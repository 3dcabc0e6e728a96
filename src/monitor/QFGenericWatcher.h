// The generic probe's socket: the simple HTTP probe's socket that also
// keeps the reply body, the value of the feature it asked for.
#pragma once

#include <QByteArray>

#include "monitor/QFHTTPWatcher.h"

class QFGenericWatcher : public QFHTTPWatcher {
public:
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData) override;

    // The body's pieces joined in arrival order, read as UTF-8.
    QString GetHTTPResultString() const { return QString::fromUtf8(myDownloadedString); }
    // The simple probe's result with the body.
    ProbeResult Result() const override;

    // Kept as bytes so a character split between two pieces reads whole.
    QByteArray myDownloadedString;
};
