// One blocking job (a network request a window waits for) run on a thread
// of its own, so the event loop goes on meanwhile. Its end comes back as a
// queued signal on the thread that started it, and only while the task
// lives: destroying the task (its window closed) aborts the job's token and
// drops the outcome. The program's end aborts and joins every worker still
// running (AbortAll, WaitForAll), so no thread outlives the application.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "framework/base/AbortToken.h"

class WorkerTask : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkerTask)
public:
    // Runs on the worker thread; a socket given the token ends at its abort.
    // Whatever it produces goes into state the caller shares with it.
    using Job = std::function<void(const std::shared_ptr<AbortToken>& token)>;

    explicit WorkerTask(QObject* parent = nullptr);
    ~WorkerTask() override;

    // Starts job once; a second call, running or ended, does nothing and
    // answers false.
    bool Start(Job job);
    bool IsRunning() const { return myRunning; }
    // Ends the job's network wait at once; Finished is not emitted then.
    void Abort();

    // Workers whose thread has not ended (aborted ones until they end), of
    // every window's background tasks (BackgroundTasks, one registry).
    static int RunningWorkers();
    // For the program's end: aborts every background task still running,
    // then waits up to milliseconds in all for their threads to end.
    // Answers whether every one has; those are gone then.
    static void AbortAll();
    static bool WaitForAll(int milliseconds);

signals:
    // The job has returned and was not aborted.
    void Finished();

private:
    std::shared_ptr<AbortToken> myToken = AbortToken::Create();
    bool myStarted = false;
    bool myRunning = false;
};
