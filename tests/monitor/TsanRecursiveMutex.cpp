// Under ThreadSanitizer only: makes the engine's lock visible to it. Qt's
// QRecursiveMutex locks and unlocks inside the (uninstrumented) Qt library,
// so the sanitizer would see no order between two threads that take the
// lock in turn and report every guarded access as a race. These two
// definitions take precedence over the library's for the test program,
// call the library's own and tell the sanitizer about the hand-over.
#if defined(__SANITIZE_THREAD__)

#include <QMutex>
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

template <typename Function>
Function LibraryFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

bool QRecursiveMutex::tryLock(int timeout) noexcept
{
    using TryLock = bool (*)(QRecursiveMutex*, int);
    static const TryLock library = LibraryFunction<TryLock>("_ZN15QRecursiveMutex7tryLockEi");
    const bool locked = library(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QRecursiveMutex::unlock() noexcept
{
    using Unlock = void (*)(QRecursiveMutex*);
    static const Unlock library = LibraryFunction<Unlock>("_ZN15QRecursiveMutex6unlockEv");
    __tsan_release(this);
    library(this);
}

#endif
