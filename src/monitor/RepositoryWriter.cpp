/*
 * Runs the write callback on one thread, in the loop of Body. Request and Finish set flags under
 * myMutex and wake the loop, and Body takes the flags before each write. The loop and the callers
 * that wait share one condition variable, hence notify_all. The order is Start, the requests, then
 * Finish, which the destructor also calls.
 */
#include "monitor/RepositoryWriter.h"

#include <pthread.h>

namespace {
// As tools such as top and gdb show the thread.
const char kThreadName[] = "repository";
}  // namespace

RepositoryWriter::RepositoryWriter(std::function<void()> write, int minimumIntervalMs)
    : myWrite(std::move(write)), myMinimumInterval(minimumIntervalMs)
{
}

RepositoryWriter::~RepositoryWriter()
{
    Finish(-1);
    if (myThread.joinable())
        myThread.join();
}

void RepositoryWriter::Start()
{
    std::lock_guard<std::mutex> guard(myMutex);
    if (myStarted)
        return;
    // Stays set after Finish, so an ended writer cannot be started again.
    myStarted = true;
    myThread = std::thread([this] { Body(); });
}

bool RepositoryWriter::IsRunning() const
{
    std::lock_guard<std::mutex> guard(myMutex);
    return myStarted && !myEnded;
}

void RepositoryWriter::Request()
{
    {
        std::lock_guard<std::mutex> guard(myMutex);
        myRequested = true;
    }
    myChange.notify_all();
}

bool RepositoryWriter::Finish(int milliseconds)
{
    std::unique_lock<std::mutex> lock(myMutex);
    if (!myStarted)
        return true;
    // Never reset: after a timeout the last write still goes ahead, and a later call can wait for
    // it.
    myFinishing = true;
    myChange.notify_all();
    auto ended = [this] { return myEnded; };
    if (milliseconds < 0)
        myChange.wait(lock, ended);
    else if (!myChange.wait_for(lock, std::chrono::milliseconds(milliseconds), ended))
        return false;
    lock.unlock();
    if (myThread.joinable())
        myThread.join();
    return true;
}

qint64 RepositoryWriter::WritesCompleted() const
{
    std::lock_guard<std::mutex> guard(myMutex);
    return myWritesCompleted;
}

bool RepositoryWriter::WaitForWrites(qint64 count, int milliseconds) const
{
    std::unique_lock<std::mutex> lock(myMutex);
    return myChange.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return myWritesCompleted >= count; });
}

void RepositoryWriter::Body()
{
    pthread_setname_np(pthread_self(), kThreadName);
    std::unique_lock<std::mutex> lock(myMutex);
    for (;;) {
        myChange.wait(lock, [this] { return myRequested || myFinishing; });
        // Changes that come meanwhile join this write.
        if (!myFinishing && myLastWriteStart)
            myChange.wait_until(lock, *myLastWriteStart + myMinimumInterval, [this] { return myFinishing; });
        const bool last = myFinishing;
        // Cleared before the write and not after it, so a request made during the write leads to
        // another one.
        myRequested = false;
        myLastWriteStart = std::chrono::steady_clock::now();
        lock.unlock();
        myWrite();
        lock.lock();
        ++myWritesCompleted;
        myChange.notify_all();
        if (last)
            break;
    }
    myEnded = true;
    myChange.notify_all();
}
