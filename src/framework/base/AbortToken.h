// A one-way "stop now" flag shared between a thread and the network calls it
// runs. A socket waiting in poll() registers a waker, so an abort ends its
// wait at once instead of at the next time-out.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <atomic>

class AbortToken {
public:
    using Waker = std::function<void()>;

    static std::shared_ptr<AbortToken> Create() { return std::make_shared<AbortToken>(); }

    // Sets the flag for good and runs every registered waker once.
    void Abort();
    bool IsAborted() const { return myAborted.load(std::memory_order_acquire); }

    // Registers waker for the length of one wait and answers its id. The
    // waker runs on the aborting thread and must be quick and thread-safe.
    // When the token is already aborted, the waker runs at once as well.
    int AddWaker(Waker waker);
    // After this returns, the waker of id runs no more.
    void RemoveWaker(int id);

private:
    std::atomic<bool> myAborted{false};
    std::mutex myMutex;
    std::vector<std::pair<int, Waker>> myWakers;
    int myNextId = 1;
};

// Registers a waker with a token (which may be null) for one scope.
class AbortWakerScope {
public:
    AbortWakerScope(const std::shared_ptr<AbortToken>& token, AbortToken::Waker waker);
    ~AbortWakerScope();
    AbortWakerScope(const AbortWakerScope&) = delete;
    AbortWakerScope& operator=(const AbortWakerScope&) = delete;

private:
    std::shared_ptr<AbortToken> myToken;
    int myId = 0;
};
