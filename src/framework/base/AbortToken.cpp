/*
 * Abort() and the two waker methods share one non-recursive mutex, so a waker must not call any of
 * them on its own token; IsAborted() takes no lock.
 */
#include "framework/base/AbortToken.h"

void AbortToken::Abort()
{
    std::lock_guard<std::mutex> lock(myMutex);
    // Set before the wakers run, so a waiter they wake already finds IsAborted() true.
    myAborted.store(true, std::memory_order_release);
    // Run under the lock, so RemoveWaker cannot return while a waker that
    // touches the waiter's state is still running.
    for (const auto& entry : myWakers)
        entry.second();
}

int AbortToken::AddWaker(Waker waker)
{
    std::lock_guard<std::mutex> lock(myMutex);
    const int id = myNextId++;
    // Under the lock an abort is either seen here or comes later and finds the waker listed.
    if (myAborted.load(std::memory_order_acquire))
        waker();
    myWakers.emplace_back(id, std::move(waker));
    return id;
}

void AbortToken::RemoveWaker(int id)
{
    std::lock_guard<std::mutex> lock(myMutex);
    for (auto it = myWakers.begin(); it != myWakers.end(); ++it) {
        if (it->first == id) {
            myWakers.erase(it);
            return;
        }
    }
}

AbortWakerScope::AbortWakerScope(const std::shared_ptr<AbortToken>& token, AbortToken::Waker waker)
    : myToken(token)
{
    if (myToken)
        myId = myToken->AddWaker(std::move(waker));
}

AbortWakerScope::~AbortWakerScope()
{
    if (myToken)
        myToken->RemoveWaker(myId);
}
