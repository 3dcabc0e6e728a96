#include "monitor/QFApacheServerStatusSensor.h"

void QFApacheServerStatusSensor::Error(int)
{
}

void QFApacheServerStatusSensor::PageReceived(const QString&, int, const HTTPHeaders&, const QByteArray& content)
{
    myContent = QString::fromUtf8(content);
}

void QFApacheServerStatusSensor::SetMasterThread(FrameworkThread* thread)
{
    myMasterThread = thread;
    if (thread)
        SetAbortToken(thread->GetAbortToken());
}
