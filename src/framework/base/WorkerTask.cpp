#include "framework/base/WorkerTask.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <mutex>

namespace {

// A job's network wait ends at its abort; this bounds a name lookup, which
// cannot be interrupted, when a process ends without having stopped them.
constexpr int kLastWaitMilliseconds = 12000;

// Every worker thread not yet ended, so the program never exits under one.
std::mutex theWorkersMutex;
bool thePostRoutineAdded = false;

struct Worker {
    QThread* thread;
    std::shared_ptr<AbortToken> token;
};
QList<Worker> theWorkers;

QList<Worker> Workers()
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    return theWorkers;
}

// Whatever application object ends the process without having stopped the
// workers (a test's) still never destroys a thread that runs.
void StopAllWorkers()
{
    WorkerTask::AbortAll();
    WorkerTask::WaitForAll(kLastWaitMilliseconds);
}

void Register(QThread* thread, const std::shared_ptr<AbortToken>& token)
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    if (!thePostRoutineAdded) {
        qAddPostRoutine(StopAllWorkers);
        thePostRoutineAdded = true;
    }
    theWorkers.append({thread, token});
}

void Unregister(QThread* thread)
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    theWorkers.removeIf([thread](const Worker& w) { return w.thread == thread; });
}

}  // namespace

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
    QThread* thread = QThread::create([job = std::move(job), token] { job(token); });
    Register(thread, token);
    // QThread::finished is emitted by the ending worker and delivered here
    // queued; with this object gone the connection is gone too.
    connect(thread, &QThread::finished, this, [this, token] {
        myRunning = false;
        if (!token->IsAborted())
            emit Finished();
    });
    connect(thread, &QThread::finished, thread, [thread] {
        Unregister(thread);
        thread->deleteLater();
    });
    thread->start();
    return true;
}

void WorkerTask::Abort()
{
    myToken->Abort();
}

int WorkerTask::RunningWorkers()
{
    std::lock_guard<std::mutex> guard(theWorkersMutex);
    return static_cast<int>(theWorkers.size());
}

void WorkerTask::AbortAll()
{
    for (const Worker& w : Workers())
        w.token->Abort();
}

bool WorkerTask::WaitForAll(int milliseconds)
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
