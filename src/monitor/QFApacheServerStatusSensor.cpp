/*
 * Holds the latest page body as UTF-8 text until the probe takes it, with the socket's error code,
 * through Result.
 */
#include "monitor/QFApacheServerStatusSensor.h"

void QFApacheServerStatusSensor::Error(int)
{
}

void QFApacheServerStatusSensor::PageReceived(const QString&, int, const HTTPHeaders&, const QByteArray& content)
{
    myContent = QString::fromUtf8(content);
}

ProbeResult QFApacheServerStatusSensor::Result() const
{
    ProbeResult result;
    result.error = ErrorCode();
    result.body = myContent;
    return result;
}
