#include "framework/base/WorkerTask.h"

#include <QThread>

#include "framework/base/BackgroundTasks.h"

WorkerTask::WorkerTask(QObject* parent) : QObject(parent) {}

WorkerTask::~WorkerTask()
{
    // The worker holds only the job and its token; it ends soon after the
    // abort and its outcome goes nowhere.
    myToken->Abort();
}

bool WorkerTask::Start(Job job)
{
    if (myStarted)
        return false;
    myStarted = true;
    myRunning = true;
    std::shared_ptr<AbortToken> token = myToken;
    // The shared registry knows the thread until it ends, so the program's
    // end aborts and joins it with every other window's.
    QThread* thread = BackgroundTasks::Start([job = std::move(job), token] { job(token); },
                                             [token] { token->Abort(); });
    // QThread::finished is emitted by the ending worker and delivered here
    // queued; with this object gone the connection is gone too.
    connect(thread, &QThread::finished, this, [this, token] {
        myRunning = false;
        if (!token->IsAborted())
            emit Finished();
    });
    return true;
}

void WorkerTask::Abort()
{
    myToken->Abort();
}

int WorkerTask::RunningWorkers()
{
    return BackgroundTasks::Running();
}

void WorkerTask::AbortAll()
{
    BackgroundTasks::AbortAll();
}

bool WorkerTask::WaitForAll(int milliseconds)
{
    return BackgroundTasks::WaitForAll(milliseconds);
}
