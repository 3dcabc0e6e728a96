#include "framework/base/BackgroundTasks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <mutex>

namespace BackgroundTasks {

namespace {

// An aborted task ends at once; this bounds work that cannot be
// interrupted (a name lookup, a server that stopped answering).
constexpr int kExitWaitMs = 40000;

struct Task {
    QThread* thread;
    std::function<void()> abort;
};

std::mutex theMutex;
QList<Task> theTasks;
bool thePostRoutineAdded = false;

QList<Task> Tasks()
{
    std::lock_guard guard(theMutex);
    return theTasks;
}

void Forget(QThread* thread)
{
    std::lock_guard guard(theMutex);
    theTasks.removeIf([thread](const Task& task) { return task.thread == thread; });
}

// Whatever application object ends the process without having stopped the
// tasks (a test's) still never destroys a thread that runs.
void StopAll()
{
    AbortAll();
    WaitForAll(kExitWaitMs);
}

}  // namespace

QThread* Start(std::function<void()> work, std::function<void()> abort)
{
    QThread* thread = QThread::create(std::move(work));
    {
        std::lock_guard guard(theMutex);
        if (!thePostRoutineAdded) {
            qAddPostRoutine(StopAll);
            thePostRoutineAdded = true;
        }
        theTasks.append({thread, std::move(abort)});
    }
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        Forget(thread);
        thread->deleteLater();
    });
    thread->start();
    return thread;
}

int Running()
{
    std::lock_guard guard(theMutex);
    return static_cast<int>(theTasks.size());
}

void AbortAll()
{
    for (const Task& task : Tasks())
        task.abort();
}

bool WaitForAll(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    bool allEnded = true;
    for (const Task& task : Tasks()) {
        if (!task.thread->wait(deadline)) {
            allEnded = false;
            continue;
        }
        // Ended: its finished signal may never be delivered now, so it is
        // taken off the list (and deleted) here.
        Forget(task.thread);
        delete task.thread;
    }
    return allEnded;
}

}  // namespace BackgroundTasks
