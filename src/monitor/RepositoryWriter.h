// The repository writer: a thread of its own that writes the sensor list
// after it changed, so that neither the event loop nor the polling thread
// waits on the disk or the secret store. Bursts of changes are coalesced:
// a write starts at once when the last one began at least the interval
// ago, else when the interval is up, so there are at most two writes a
// second and no change waits longer than that. Its end makes one last
// write.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class RepositoryWriter {
public:
    static constexpr int kMinimumIntervalMs = 500;

    // write runs on the writer's thread, once per coalesced burst.
    explicit RepositoryWriter(std::function<void()> write, int minimumIntervalMs = kMinimumIntervalMs);
    // Ends the thread as Finish does, waiting as long as it takes.
    ~RepositoryWriter();
    RepositoryWriter(const RepositoryWriter&) = delete;
    RepositoryWriter& operator=(const RepositoryWriter&) = delete;

    // Starts the thread; once only.
    void Start();
    bool IsRunning() const;
    // Asks for a write; from any thread, and cheap.
    void Request();
    // Asks for the last write and the thread's end, and waits up to
    // milliseconds (-1: without a bound). Answers whether the thread has
    // ended; a writer never started has nothing to end.
    bool Finish(int milliseconds);

    // Writes completed since Start; WaitForWrites waits up to milliseconds
    // until at least count have.
    qint64 WritesCompleted() const;
    bool WaitForWrites(qint64 count, int milliseconds) const;

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    void Body();

    std::function<void()> myWrite;
    const std::chrono::milliseconds myMinimumInterval;
    mutable std::mutex myMutex;
    mutable std::condition_variable myChange;
    bool myStarted = false;
    bool myRequested = false;
    bool myFinishing = false;
    bool myEnded = false;
    std::optional<TimePoint> myLastWriteStart;
    qint64 myWritesCompleted = 0;
    std::thread myThread;
};
