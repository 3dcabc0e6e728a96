#include "board/FeatureListRequest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QThread>
#include <mutex>

#include "framework/base/AbortToken.h"
#include "framework/net/HTTPSocket.h"

struct FeatureListRequest::State {
    std::shared_ptr<AbortToken> token = AbortToken::Create();
    QByteArray body;  // written by the worker before it ends
};

namespace {

// Every worker thread not yet ended, so the program never exits under one.
std::mutex theWorkersMutex;
bool thePostRoutineAdded = false;

struct Worker {
    QThread* thread;
    std::shared_ptr<AbortToken> token;
};
QList<Worker> theWorkerTokens;

QList<Worker> Workers()
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    return theWorkerTokens;
}

// Whatever application object ends the process without having stopped the
// workers (a test's) still never destroys a thread that runs.
void StopAllWorkers()
{
    FeatureListRequest::AbortAll();
    // An aborted request ends at once; the bound covers a name lookup that
    // cannot be interrupted.
    FeatureListRequest::WaitForAll(FeatureListRequest::kTimeoutSeconds * 1000 + 2000);
}

void Register(QThread* thread, const std::shared_ptr<AbortToken>& token)
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    if (!thePostRoutineAdded) {
        qAddPostRoutine(StopAllWorkers);
        thePostRoutineAdded = true;
    }
    theWorkerTokens.append({thread, token});
}

void Unregister(QThread* thread)
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    theWorkerTokens.removeIf([thread](const Worker& w) { return w.thread == thread; });
}

}  // namespace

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
    QThread* thread = QThread::create([state, address] {
        HTTPSocket socket;
        socket.SetAbortToken(state->token);
        state->body = socket.SendRequest(address, kTimeoutSeconds, kMaxReplyBytes);
    });
    Register(thread, state->token);
    // QThread::finished is emitted by the ending worker and delivered here
    // queued; with this object gone the connection is gone too.
    connect(thread, &QThread::finished, this, [this, state] {
        myRunning = false;
        if (!state->token->IsAborted())
            emit Finished(state->body);
    });
    connect(thread, &QThread::finished, thread, [thread] {
        Unregister(thread);
        thread->deleteLater();
    });
    thread->start();
    return true;
}

int FeatureListRequest::RunningWorkers()
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    return static_cast<int>(theWorkerTokens.size());
}

void FeatureListRequest::AbortAll()
{
    for (const Worker& w : Workers())
        w.token->Abort();
}

bool FeatureListRequest::WaitForAll(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    bool allEnded = true;
    for (const Worker& w : Workers()) {
        if (!w.thread->wait(deadline)) {
            allEnded = false;
            continue;
        }
        // Ended: its finished signal may never be delivered now, so it is
        // taken off the list (and deleted) here.
        Unregister(w.thread);
        delete w.thread;
    }
    return allEnded;
}
