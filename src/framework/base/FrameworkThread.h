// The framework's background thread: started once, paused and resumed by
// the user at the points its body chooses, put to sleep between rounds of
// work, woken early on request, and stopped on request. A stop request
// also aborts a network call the thread is running, through its abort token.
// An exception that leaves the body ends it and is raised again on the
// event loop, so the application's error path reports it.
#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "framework/base/AbortToken.h"

class FrameworkThread : public QThread {
    Q_OBJECT
public:
    // The framework's priority scale: 1 (lowest) to 10 (highest), 5 normal.
    static constexpr int kNormalPriority = 5;

    explicit FrameworkThread(QObject* parent = nullptr);
    // Requests a stop and waits for the body to end. A subclass whose body
    // uses its own members must stop the thread in its own destructor
    // (StopAndWait), since those members are gone by the time this runs.
    ~FrameworkThread() override;

    // Starts the thread body. Only the first call does anything.
    void Run();
    bool HasRun() const { return myHasRun.load(); }

    // Takes effect when the thread starts; set it before Run.
    void SetPriority(int priority);
    int Priority() const { return myPriority.load(); }

    // The user's pause gate. While suspended, the body stops at its next
    // check point (PassPauseGate, or the end of Sleep) until Resume or a
    // stop request. Nothing else lifts it.
    void Suspend();
    void Resume();
    bool IsSuspended() const;

    // Ends the current Sleep early, or the next one when the thread is not
    // sleeping now. It does not lift the pause gate.
    void Wake();

    // Asks the body to end: wakes Sleep and the pause gate and aborts the
    // network call running on the thread. For good: the thread is never
    // restarted.
    void RequestStop();
    bool StopRequested() const { return myStopRequested.load(std::memory_order_acquire); }

    // Requests a stop and waits up to milliseconds for the body to end;
    // answers whether it ended.
    bool StopAndWait(int milliseconds);
    // Waits up to milliseconds (without end when negative) for the body to
    // return, without asking it to; answers whether it has. True at once
    // when the thread never ran.
    bool WaitForBodyEnd(int milliseconds);

    // What the thread's sockets check; aborted by RequestStop.
    std::shared_ptr<AbortToken> GetAbortToken() const { return myAbortToken; }

    // The framework thread running the caller, or nullptr on any other
    // thread (the event loop's, a worker's).
    static FrameworkThread* Current();

protected:
    // The thread body, run once on the thread after Run.
    virtual void ThreadBody() = 0;

    // Check points for the body, to be called on the thread itself. Both
    // answer false when a stop was requested (the body should end).
    //
    // Waits while the pause gate is closed.
    bool PassPauseGate();
    // Sleeps milliseconds unless Wake or a stop request ends it sooner,
    // then passes the pause gate.
    bool Sleep(int milliseconds);

private:
    void run() final;
    static void RaiseOnEventLoop(std::exception_ptr error);
    QThread::Priority QtPriority() const;

    std::atomic<bool> myHasRun{false};
    std::atomic<int> myPriority{kNormalPriority};
    std::atomic<bool> myStopRequested{false};
    std::shared_ptr<AbortToken> myAbortToken;

    mutable std::mutex myMutex;
    std::condition_variable myCondition;
    bool mySuspended = false;
    bool myWakePending = false;
    bool myBodyEnded = false;
};
