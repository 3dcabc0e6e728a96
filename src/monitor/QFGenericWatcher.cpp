/*
 * Collects the reply body piece by piece, on top of the base class's byte count, and adds it as
 * text to the probe's result.
 */
#include "monitor/QFGenericWatcher.h"

void QFGenericWatcher::ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData)
{
    QFHTTPWatcher::ReceiveProgress(bytesReceived, totalBytes, newData);
    myDownloadedString.append(newData);
}

ProbeResult QFGenericWatcher::Result() const
{
    ProbeResult result = QFHTTPWatcher::Result();
    result.body = GetHTTPResultString();
    return result;
}
