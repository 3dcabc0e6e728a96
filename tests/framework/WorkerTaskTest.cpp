/*
 * Checks a task object that runs one job on a worker thread and signals its end on the thread that
 * started it. That signal arrives through the event loop, so a test has to process events before
 * it can see it. The job receives an abort token, which is set when the task is destroyed or when
 * all tasks are aborted, and it must poll the token and return by itself. The count of running
 * workers is shared by all tasks, so each test waits for the workers to end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>

#include "framework/base/WorkerTask.h"

namespace {

// Runs the event loop until done answers true or milliseconds have passed.
bool SpinUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more so that a state reached just as the time ran out still counts.
    return done();
}

// A job that waits for its token's abort, or for a bound.
void WaitForAbort(const std::shared_ptr<AbortToken>& token, std::atomic<bool>& sawAbort)
{
    QElapsedTimer clock;
    clock.start();
    while (!token->IsAborted() && clock.elapsed() < 10000)
        QThread::msleep(2);
    // Stays false if the time bound ended the loop, so a lost abort fails the test instead of
    // hanging it.
    sawAbort = token->IsAborted();
}

}  // namespace

TEST(WorkerTask, TheJobRunsElsewhereAndItsEndComesBackOnTheStartingThread)
{
    WorkerTask task;
    QThread* jobThread = nullptr;
    QThread* finishedOn = nullptr;
    QObject::connect(&task, &WorkerTask::Finished, &task, [&] { finishedOn = QThread::currentThread(); });
    ASSERT_TRUE(task.Start([&](const std::shared_ptr<AbortToken>&) { jobThread = QThread::currentThread(); }));
    // The short job may have returned already; the task counts as running until this thread's
    // event loop delivers its end.
    EXPECT_TRUE(task.IsRunning());
    EXPECT_FALSE(task.Start([](const std::shared_ptr<AbortToken>&) {})) << "one job per task";

    ASSERT_TRUE(SpinUntil([&] { return finishedOn != nullptr; }, 10000));
    EXPECT_EQ(finishedOn, QThread::currentThread());
    EXPECT_NE(jobThread, QThread::currentThread());
    EXPECT_FALSE(task.IsRunning());
    EXPECT_FALSE(task.Start([](const std::shared_ptr<AbortToken>&) {})) << "not again after it ended";
    // The worker may still be winding up when its end is reported, so the count is waited for and
    // not read just once.
    EXPECT_TRUE(SpinUntil([] { return WorkerTask::RunningWorkers() == 0; }, 5000));
}

TEST(WorkerTask, DestroyingTheTaskAbortsTheJobAndDropsItsEnd)
{
    std::atomic<bool> sawAbort{false};
    int finished = 0;
    {
        WorkerTask task;
        QObject::connect(&task, &WorkerTask::Finished, [&] { ++finished; });
        task.Start([&](const std::shared_ptr<AbortToken>& token) { WaitForAbort(token, sawAbort); });
    }
    ASSERT_TRUE(WorkerTask::WaitForAll(10000));
    // Delivers anything still queued; without this pass an end that was dropped and one that
    // merely waits would look the same.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawAbort);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(WorkerTask::RunningWorkers(), 0);
}

TEST(WorkerTask, TheProgramsEndAbortsAndJoinsEveryWorker)
{
    std::atomic<bool> firstSaw{false};
    std::atomic<bool> secondSaw{false};
    WorkerTask first;
    WorkerTask second;
    int finished = 0;
    QObject::connect(&first, &WorkerTask::Finished, [&] { ++finished; });
    first.Start([&](const std::shared_ptr<AbortToken>& token) { WaitForAbort(token, firstSaw); });
    second.Start([&](const std::shared_ptr<AbortToken>& token) { WaitForAbort(token, secondSaw); });
    // The count covers the whole process, so 2 is right only if earlier tests left no worker
    // behind.
    EXPECT_EQ(WorkerTask::RunningWorkers(), 2);

    WorkerTask::AbortAll();
    ASSERT_TRUE(WorkerTask::WaitForAll(10000));
    EXPECT_TRUE(firstSaw);
    EXPECT_TRUE(secondSaw);
    EXPECT_EQ(WorkerTask::RunningWorkers(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0) << "an aborted job reports nothing";
}
