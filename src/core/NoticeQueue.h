// The desktop notifier's queue: notices handed to it from any thread are
// started one after the other, in the order they came, on a thread of its
// own, so that the caller (the polling thread) never waits for a tool to
// be started.
#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class NoticeQueue {
public:
    using Starter = std::function<void(const QString& message)>;

    // How long the program's end waits for the notices still queued.
    static constexpr int kDrainMilliseconds = 2000;

    // start runs each notice on the queue's thread; by default the desktop
    // notifier's ShowNotification.
    explicit NoticeQueue(Starter start = {});
    // Drops what is still queued and ends the thread once the notice it may
    // be starting has started.
    ~NoticeQueue();
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;

    // Queues message and returns at once; the thread starts when the first
    // notice comes (again after Drain).
    void Post(const QString& message);
    // Waits up to milliseconds until every notice posted so far has been
    // started; answers whether that happened. Tests read what a pass
    // notified after this.
    bool WaitUntilIdle(int milliseconds);
    // At the program's end: starts what is queued for up to milliseconds,
    // drops the rest, and ends the thread. Answers whether the thread ended
    // in time (a second more is granted to a start under way when time is
    // up); false leaves it running.
    bool Drain(int milliseconds);
    // Notices dropped by Drain since the queue was made.
    int Dropped() const;

private:
    void Run();

    Starter myStart;
    mutable std::mutex myMutex;
    std::condition_variable myWork;
    std::condition_variable myIdle;
    std::deque<QString> myPending;
    bool myStarting = false;
    bool myStop = false;
    bool myRunning = false;
    int myDropped = 0;
    std::thread myThread;
};
