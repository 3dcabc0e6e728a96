/*
 * Runs ThreadBody on a thread that can be paused, woken early and told to stop. The controlling
 * side changes flags under one mutex and notifies the shared condition; the body sees them when it
 * calls PassPauseGate or Sleep, and a false answer from either means stop. Stopping overrides a
 * suspension and also fires the abort token.
 */
#include "framework/FrameworkThread.h"

#include <chrono>

namespace {
thread_local FrameworkThread* theCurrentThread = nullptr;
}

FrameworkThread::FrameworkThread(QObject* parent) : QThread(parent), myAbortToken(AbortToken::Create()) {}

FrameworkThread::~FrameworkThread()
{
    RequestStop();
    wait();
}

void FrameworkThread::Run()
{
    // The exchange lets a single caller start the thread, even when two race; later calls do
    // nothing.
    if (myHasRun.exchange(true))
        return;
    start(QtPriority());
}

void FrameworkThread::SetPriority(int priority)
{
    myPriority.store(priority);
}

QThread::Priority FrameworkThread::QtPriority() const
{
    const int priority = myPriority.load();
    if (priority <= 2)
        return QThread::LowestPriority;
    if (priority < kNormalPriority)
        return QThread::LowPriority;
    if (priority == kNormalPriority)
        return QThread::NormalPriority;
    if (priority < 8)
        return QThread::HighPriority;
    return QThread::HighestPriority;
}

void FrameworkThread::Suspend()
{
    std::lock_guard<std::mutex> lock(myMutex);
    mySuspended = true;
}

void FrameworkThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(myMutex);
        mySuspended = false;
    }
    myCondition.notify_all();
}

bool FrameworkThread::IsSuspended() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return mySuspended;
}

void FrameworkThread::Wake()
{
    {
        std::lock_guard<std::mutex> lock(myMutex);
        myWakePending = true;
    }
    myCondition.notify_all();
}

void FrameworkThread::RequestStop()
{
    {
        // Setting the flag under the mutex keeps a waiter from testing it, missing the notify and
        // then sleeping on.
        std::lock_guard<std::mutex> lock(myMutex);
        myStopRequested.store(true, std::memory_order_release);
    }
    myCondition.notify_all();
    myAbortToken->Abort();
}

bool FrameworkThread::StopAndWait(int milliseconds)
{
    RequestStop();
    if (!myHasRun.load())
        return true;
    return wait(QDeadlineTimer(milliseconds));
}

FrameworkThread* FrameworkThread::Current()
{
    return theCurrentThread;
}

bool FrameworkThread::PassPauseGate()
{
    std::unique_lock<std::mutex> lock(myMutex);
    myCondition.wait(lock, [this] { return StopRequested() || !mySuspended; });
    return !StopRequested();
}

bool FrameworkThread::Sleep(int milliseconds)
{
    std::unique_lock<std::mutex> lock(myMutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, milliseconds));
    myCondition.wait_until(lock, deadline, [this] { return StopRequested() || myWakePending; });
    // A Wake sent before Sleep began is still pending and ends the wait above at once; clearing it
    // here merges several wakes into one. The next wait holds a suspended thread even beyond its
    // deadline.
    myWakePending = false;
    myCondition.wait(lock, [this] { return StopRequested() || !mySuspended; });
    return !StopRequested();
}

void FrameworkThread::run()
{
    theCurrentThread = this;
    ThreadBody();
    theCurrentThread = nullptr;
}
