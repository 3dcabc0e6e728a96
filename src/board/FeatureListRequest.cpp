#include "board/FeatureListRequest.h"

#include "framework/base/WorkerTask.h"
#include "framework/net/HTTPSocket.h"

FeatureListRequest::FeatureListRequest(QObject* parent)
    : QObject(parent), myTask(new WorkerTask(this))
{
}

// The task goes with this object and aborts the network wait.
FeatureListRequest::~FeatureListRequest() = default;

bool FeatureListRequest::Start(const QString& address)
{
    auto body = std::make_shared<QByteArray>();  // written by the worker before it ends
    const bool started = myTask->Start([body, address](const std::shared_ptr<AbortToken>& token) {
        HTTPSocket socket;
        socket.SetAbortToken(token);
        *body = socket.SendRequest(address, kTimeoutSeconds, kMaxReplyBytes);
    });
    if (started)
        connect(myTask, &WorkerTask::Finished, this, [this, body] { emit Finished(*body); });
    return started;
}

bool FeatureListRequest::IsRunning() const
{
    return myTask->IsRunning();
}
