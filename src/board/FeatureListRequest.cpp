#include "board/FeatureListRequest.h"

#include <QThread>

#include "framework/base/AbortToken.h"
#include "framework/base/BackgroundTasks.h"
#include "framework/net/HTTPSocket.h"

struct FeatureListRequest::State {
    std::shared_ptr<AbortToken> token = AbortToken::Create();
    QByteArray body;  // written by the worker before it ends
};

FeatureListRequest::FeatureListRequest(QObject* parent)
    : QObject(parent), myState(std::make_shared<State>())
{
}

FeatureListRequest::~FeatureListRequest()
{
    // The worker holds only the shared state; it ends soon after the abort
    // and its reply goes nowhere.
    myState->token->Abort();
}

bool FeatureListRequest::Start(const QString& address)
{
    if (myStarted)
        return false;
    myStarted = true;
    myRunning = true;
    std::shared_ptr<State> state = myState;
    QThread* thread = BackgroundTasks::Start(
        [state, address] {
            HTTPSocket socket;
            socket.SetAbortToken(state->token);
            state->body = socket.SendRequest(address, kTimeoutSeconds, kMaxReplyBytes);
        },
        [token = state->token] { token->Abort(); });
    // QThread::finished is emitted by the ending worker and delivered here
    // queued; with this object gone the connection is gone too.
    connect(thread, &QThread::finished, this, [this, state] {
        myRunning = false;
        if (!state->token->IsAborted())
            emit Finished(state->body);
    });
    return true;
}

int FeatureListRequest::RunningWorkers()
{
    return BackgroundTasks::Running();
}

void FeatureListRequest::AbortAll()
{
    BackgroundTasks::AbortAll();
}

bool FeatureListRequest::WaitForAll(int milliseconds)
{
    return BackgroundTasks::WaitForAll(milliseconds);
}
