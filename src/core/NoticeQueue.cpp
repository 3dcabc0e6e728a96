/*
 * Starts queued notices one at a time on a worker thread that Post creates when none is running.
 * Post fills the deque, Run empties it and calls the starter with the mutex released, and Drain or
 * the destructor sets myStop and joins. One mutex guards the deque, the flags and the drop count;
 * myWork wakes the worker, myIdle those waiting for it.
 */
#include "core/NoticeQueue.h"

#include <chrono>
#include <pthread.h>

#include "core/QFGrowl.h"

namespace {

// A start under way when the drain's time is up gets this much longer.
constexpr int kStartGraceMilliseconds = 1000;

}  // namespace

NoticeQueue::NoticeQueue(Starter start) : myStart(std::move(start))
{
    if (!myStart)
        myStart = [](const QString& message) { QFGrowl().ShowNotification(message); };
}

NoticeQueue::~NoticeQueue()
{
    {
        std::lock_guard lock(myMutex);
        myDropped += static_cast<int>(myPending.size());
        myPending.clear();
        myStop = true;
    }
    myWork.notify_all();
    if (myThread.joinable())
        myThread.join();
}

void NoticeQueue::Post(const QString& message)
{
    {
        std::lock_guard lock(myMutex);
        myPending.push_back(message);
        // Run clears myRunning under this mutex as its last step, so joining while holding it
        // cannot deadlock.
        if (!myRunning) {
            // A thread that was drained has ended; its object is joined
            // before a new one takes its place.
            if (myThread.joinable())
                myThread.join();
            myStop = false;
            myRunning = true;
            myThread = std::thread([this] { Run(); });
            pthread_setname_np(myThread.native_handle(), "notices");
        }
    }
    myWork.notify_one();
}

void NoticeQueue::Run()
{
    std::unique_lock lock(myMutex);
    for (;;) {
        myWork.wait(lock, [this] { return myStop || !myPending.empty(); });
        // A stop alone does not end the loop: notices still queued are started first, unless the
        // stopping side cleared them.
        if (myPending.empty())
            break;  // asked to stop, and nothing is left to start
        const QString message = myPending.front();
        myPending.pop_front();
        // Set under the same lock as the pop, so WaitUntilIdle never takes an empty deque for a
        // finished start.
        myStarting = true;
        lock.unlock();
        myStart(message);
        lock.lock();
        myStarting = false;
        if (myPending.empty())
            myIdle.notify_all();
    }
    myRunning = false;
    myIdle.notify_all();
}

bool NoticeQueue::WaitUntilIdle(int milliseconds)
{
    std::unique_lock lock(myMutex);
    return myIdle.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return myPending.empty() && !myStarting; });
}

bool NoticeQueue::Drain(int milliseconds)
{
    using namespace std::chrono;
    std::unique_lock lock(myMutex);
    if (!myRunning) {
        lock.unlock();
        if (myThread.joinable())
            myThread.join();
        return true;
    }
    myStop = true;
    myWork.notify_all();
    auto ended = [this] { return !myRunning; };
    if (!myIdle.wait_for(lock, std::chrono::milliseconds(milliseconds), ended)) {
        // With five notices left and one of them being started, four are counted: the fifth has
        // already left the deque.
        myDropped += static_cast<int>(myPending.size());
        myPending.clear();
        if (!myIdle.wait_for(lock, std::chrono::milliseconds(kStartGraceMilliseconds), ended))
            return false;
    }
    lock.unlock();
    myThread.join();
    return true;
}

int NoticeQueue::Dropped() const
{
    std::lock_guard lock(myMutex);
    return myDropped;
}
