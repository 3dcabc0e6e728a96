#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "support/QtPrinters.h"
#include "framework/base/FrameworkThread.h"

namespace {

// A framework thread whose body the test gives, with the check points
// opened up so the body can call them.
class BodyThread : public FrameworkThread {
public:
    explicit BodyThread(std::function<void(BodyThread&)> body) : myBody(std::move(body)) {}
    ~BodyThread() override { StopAndWait(10000); }

    using FrameworkThread::PassPauseGate;
    using FrameworkThread::Sleep;

protected:
    void ThreadBody() override { myBody(*this); }

private:
    std::function<void(BodyThread&)> myBody;
};

// A counter the body bumps and the test waits on.
class Progress {
public:
    void Bump()
    {
        std::lock_guard<std::mutex> lock(myMutex);
        ++myCount;
        myChanged.notify_all();
    }
    int Count() const
    {
        std::lock_guard<std::mutex> lock(myMutex);
        return myCount;
    }
    bool WaitFor(int count, int milliseconds) const
    {
        std::unique_lock<std::mutex> lock(myMutex);
        return myChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return myCount >= count; });
    }
    // Whether the count stays put for milliseconds: the only way to see
    // that something does not happen.
    bool StaysAt(int count, int milliseconds) const
    {
        std::unique_lock<std::mutex> lock(myMutex);
        return !myChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return myCount != count; });
    }

private:
    mutable std::mutex myMutex;
    mutable std::condition_variable myChanged;
    int myCount = 0;
};

constexpr int kBound = 5000;        // bound of every wait for something to happen
constexpr int kQuietPeriod = 250;   // how long "nothing happens" is watched

}  // namespace

TEST(FrameworkThread, RunStartsTheBodyOnceOnly)
{
    Progress runs;
    BodyThread thread([&](BodyThread&) { runs.Bump(); });
    EXPECT_FALSE(thread.HasRun());
    thread.Run();
    thread.Run();
    ASSERT_TRUE(thread.WaitForBodyEnd(kBound));
    thread.Run();
    EXPECT_TRUE(runs.StaysAt(1, kQuietPeriod));
    EXPECT_TRUE(thread.HasRun());
}

TEST(FrameworkThread, PriorityIsTakenWhenTheThreadStarts)
{
    std::atomic<bool> release{false};
    BodyThread thread([&](BodyThread& self) {
        while (!release.load() && self.Sleep(10)) {
        }
    });
    EXPECT_EQ(thread.Priority(), FrameworkThread::kNormalPriority);
    thread.SetPriority(4);
    EXPECT_EQ(thread.Priority(), 4);
    thread.Run();
    EXPECT_EQ(thread.priority(), QThread::LowPriority);
    release = true;
    EXPECT_TRUE(thread.WaitForBodyEnd(kBound));
}

TEST(FrameworkThread, KnowsItselfAsTheCurrentThreadOnlyInsideItsBody)
{
    std::atomic<FrameworkThread*> seen{nullptr};
    BodyThread thread([&](BodyThread&) { seen = FrameworkThread::Current(); });
    thread.Run();
    ASSERT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_EQ(seen.load(), &thread);
    EXPECT_EQ(FrameworkThread::Current(), nullptr);
}

TEST(FrameworkThread, PauseGateHoldsTheBodyUntilResumeAndNothingElse)
{
    Progress passes;
    BodyThread thread([&](BodyThread& self) {
        while (self.PassPauseGate()) {
            passes.Bump();
            if (!self.Sleep(5))
                break;
        }
    });
    thread.Suspend();
    EXPECT_TRUE(thread.IsSuspended());
    thread.Run();
    EXPECT_TRUE(passes.StaysAt(0, kQuietPeriod));
    // Update Now wakes the sleep but never lifts the user's pause.
    thread.Wake();
    EXPECT_TRUE(passes.StaysAt(0, kQuietPeriod));

    thread.Resume();
    EXPECT_FALSE(thread.IsSuspended());
    ASSERT_TRUE(passes.WaitFor(3, kBound));

    // Suspended while running: at most the pass under way completes.
    thread.Suspend();
    const int atSuspend = passes.Count();
    const bool held = passes.StaysAt(atSuspend, kQuietPeriod) || passes.StaysAt(atSuspend + 1, kQuietPeriod);
    EXPECT_TRUE(held);
    EXPECT_LE(passes.Count(), atSuspend + 1);

    // A stop request opens the gate, and the body ends without another pass.
    const int atStop = passes.Count();
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_EQ(passes.Count(), atStop);
}

TEST(FrameworkThread, SleepLastsItsTimeWhenNobodyWakesIt)
{
    std::atomic<qint64> slept{-1};
    std::atomic<bool> answer{false};
    BodyThread thread([&](BodyThread& self) {
        QElapsedTimer timer;
        timer.start();
        answer = self.Sleep(150);
        slept = timer.elapsed();
    });
    thread.Run();
    ASSERT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_TRUE(answer.load());
    EXPECT_GE(slept.load(), 150);
}

TEST(FrameworkThread, WakeEndsTheSleepEarly)
{
    Progress sleeping;
    std::atomic<bool> answer{false};
    BodyThread thread([&](BodyThread& self) {
        sleeping.Bump();
        answer = self.Sleep(60000);
    });
    thread.Run();
    ASSERT_TRUE(sleeping.WaitFor(1, kBound));
    thread.Wake();
    EXPECT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_TRUE(answer.load());
}

TEST(FrameworkThread, WakeBeforeTheSleepIsNotLost)
{
    std::atomic<bool> answer{false};
    BodyThread thread([&](BodyThread& self) { answer = self.Sleep(60000); });
    thread.Wake();
    thread.Run();
    EXPECT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_TRUE(answer.load());
}

TEST(FrameworkThread, AWokenSleepStillStopsAtThePauseGate)
{
    Progress sleeping;
    Progress woke;
    BodyThread thread([&](BodyThread& self) {
        sleeping.Bump();
        if (self.Sleep(60000))
            woke.Bump();
    });
    thread.Run();
    ASSERT_TRUE(sleeping.WaitFor(1, kBound));
    thread.Suspend();
    thread.Wake();
    EXPECT_TRUE(woke.StaysAt(0, kQuietPeriod));
    thread.Resume();
    EXPECT_TRUE(woke.WaitFor(1, kBound));
}

TEST(FrameworkThread, StopRequestEndsTheSleepAndAbortsTheToken)
{
    Progress sleeping;
    std::atomic<bool> answer{true};
    BodyThread thread([&](BodyThread& self) {
        sleeping.Bump();
        answer = self.Sleep(60000);
    });
    thread.Run();
    ASSERT_TRUE(sleeping.WaitFor(1, kBound));
    EXPECT_FALSE(thread.GetAbortToken()->IsAborted());
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForBodyEnd(kBound));
    EXPECT_FALSE(answer.load());
    EXPECT_TRUE(thread.StopRequested());
    EXPECT_TRUE(thread.GetAbortToken()->IsAborted());
}

TEST(FrameworkThread, StopAndWaitEndsABodyThatHonoursTheRequest)
{
    BodyThread thread([&](BodyThread& self) {
        while (self.Sleep(20)) {
        }
    });
    thread.Run();
    EXPECT_TRUE(thread.StopAndWait(kBound));
    EXPECT_TRUE(thread.isFinished());
}

TEST(AbortToken, RunsWakersOnAbortAndAtOnceWhenAlreadyAborted)
{
    auto token = AbortToken::Create();
    int woken = 0;
    {
        AbortWakerScope scope(token, [&] { ++woken; });
        token->Abort();
        EXPECT_EQ(woken, 1);
    }
    token->Abort();
    EXPECT_EQ(woken, 1);  // the scope is gone, so is its waker
    AbortWakerScope late(token, [&] { ++woken; });
    EXPECT_EQ(woken, 2);
    EXPECT_TRUE(token->IsAborted());
}
