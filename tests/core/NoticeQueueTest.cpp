// The desktop notifier's queue: notices start in the order they came, on
// the queue's own thread, never on the caller's; the end of the program
// starts what is queued within its bound and drops the rest.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/NoticeQueue.h"

namespace {

// A starter that records each notice and the thread it ran on, and can be
// held at its first start until released.
class RecordingStarter {
public:
    NoticeQueue::Starter Starter()
    {
        return [this](const QString& message) {
            std::unique_lock lock(myMutex);
            myStarted.append(message);
            myThreads.push_back(std::this_thread::get_id());
            myReleased.wait(lock, [this] { return !myHeld; });
            if (myEachMs > 0) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(myEachMs));
            }
        };
    }
    void Hold() { std::lock_guard lock(myMutex); myHeld = true; }
    void Release()
    {
        {
            std::lock_guard lock(myMutex);
            myHeld = false;
        }
        myReleased.notify_all();
    }
    void TakeEach(int milliseconds) { myEachMs = milliseconds; }
    QStringList Started() const { std::lock_guard lock(myMutex); return myStarted; }
    std::vector<std::thread::id> Threads() const { std::lock_guard lock(myMutex); return myThreads; }

private:
    mutable std::mutex myMutex;
    std::condition_variable myReleased;
    bool myHeld = false;
    std::atomic<int> myEachMs{0};
    QStringList myStarted;
    std::vector<std::thread::id> myThreads;
};

QStringList Numbered(int count)
{
    QStringList messages;
    for (int i = 0; i < count; ++i)
        messages.append(QStringLiteral("DOWN since: 2026-03-04 05:06:%1Sensor %2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i));
    return messages;
}

}  // namespace

TEST(NoticeQueue, StartsEveryNoticeInOrderOnItsOwnThreadWithoutHoldingTheCaller)
{
    RecordingStarter starter;
    starter.Hold();
    NoticeQueue queue(starter.Starter());
    const QStringList messages = Numbered(20);

    QElapsedTimer clock;
    clock.start();
    for (const QString& message : messages)
        queue.Post(message);
    // The first start is held, so a caller that waited would still be here.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(queue.WaitUntilIdle(20));

    starter.Release();
    ASSERT_TRUE(queue.WaitUntilIdle(10000));
    EXPECT_EQ(starter.Started(), messages);
    for (const std::thread::id& id : starter.Threads())
        EXPECT_NE(id, std::this_thread::get_id());

    // A notice after the queue fell idle starts as well.
    queue.Post(QStringLiteral("UP since: later"));
    ASSERT_TRUE(queue.WaitUntilIdle(10000));
    EXPECT_EQ(starter.Started().last(), QStringLiteral("UP since: later"));
    EXPECT_EQ(queue.Dropped(), 0);
}

TEST(NoticeQueue, DrainingStartsWhatIsQueuedAndEndsTheThread)
{
    RecordingStarter starter;
    NoticeQueue queue(starter.Starter());
    const QStringList messages = Numbered(50);
    for (const QString& message : messages)
        queue.Post(message);
    EXPECT_TRUE(queue.Drain(NoticeQueue::kDrainMilliseconds));
    EXPECT_EQ(starter.Started(), messages);
    EXPECT_EQ(queue.Dropped(), 0);
    // Nothing queued: at once.
    EXPECT_TRUE(queue.Drain(0));

    // A notice after the end starts a new thread.
    queue.Post(QStringLiteral("after the end"));
    EXPECT_TRUE(queue.WaitUntilIdle(10000));
    EXPECT_EQ(starter.Started().last(), QStringLiteral("after the end"));
}

TEST(NoticeQueue, DrainingGivesUpOnTheRestAtItsBound)
{
    RecordingStarter starter;
    starter.TakeEach(50);
    NoticeQueue queue(starter.Starter());
    const QStringList messages = Numbered(100);  // 5 s of starts
    for (const QString& message : messages)
        queue.Post(message);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(queue.Drain(300));
    // The bound, and the start under way then; generous for a loaded machine.
    EXPECT_LT(clock.elapsed(), 2000);
    const QStringList started = starter.Started();
    EXPECT_GE(started.size(), 1);
    EXPECT_LT(started.size(), messages.size());
    EXPECT_EQ(started, messages.mid(0, started.size())) << "started out of order";
    EXPECT_EQ(queue.Dropped(), messages.size() - started.size());
}
