#include "framework/base/FrameworkThread.h"

#include <QCoreApplication>
#include <chrono>
#include <cxxabi.h>

namespace {
thread_local FrameworkThread* theCurrentThread = nullptr;
}

FrameworkThread::FrameworkThread(QObject* parent) : QThread(parent), myAbortToken(AbortToken::Create()) {}

FrameworkThread::~FrameworkThread()
{
    RequestStop();
    WaitForBodyEnd(-1);
    wait();
}

void FrameworkThread::Run()
{
    if (myHasRun.exchange(true))
        return;
    start(QtPriority());
}

void FrameworkThread::SetPriority(int priority)
{
    myPriority.store(priority);
}

QThread::Priority FrameworkThread::QtPriority() const
{
    const int priority = myPriority.load();
    if (priority <= 2)
        return QThread::LowestPriority;
    if (priority < kNormalPriority)
        return QThread::LowPriority;
    if (priority == kNormalPriority)
        return QThread::NormalPriority;
    if (priority < 8)
        return QThread::HighPriority;
    return QThread::HighestPriority;
}

void FrameworkThread::Suspend()
{
    std::lock_guard<std::mutex> lock(myMutex);
    mySuspended = true;
}

void FrameworkThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(myMutex);
        mySuspended = false;
    }
    myCondition.notify_all();
}

bool FrameworkThread::IsSuspended() const
{
    std::lock_guard<std::mutex> lock(myMutex);
    return mySuspended;
}

void FrameworkThread::Wake()
{
    {
        std::lock_guard<std::mutex> lock(myMutex);
        myWakePending = true;
    }
    myCondition.notify_all();
}

void FrameworkThread::RequestStop()
{
    {
        std::lock_guard<std::mutex> lock(myMutex);
        myStopRequested.store(true, std::memory_order_release);
    }
    myCondition.notify_all();
    myAbortToken->Abort();
}

bool FrameworkThread::StopAndWait(int milliseconds)
{
    RequestStop();
    if (!myHasRun.load())
        return true;
    return WaitForBodyEnd(milliseconds) && wait(QDeadlineTimer(milliseconds));
}

bool FrameworkThread::WaitForBodyEnd(int milliseconds)
{
    if (!myHasRun.load())
        return true;
    std::unique_lock<std::mutex> lock(myMutex);
    auto ended = [this] { return myBodyEnded; };
    if (milliseconds < 0) {
        myCondition.wait(lock, ended);
        return true;
    }
    return myCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), ended);
}

void FrameworkThread::RaiseOnEventLoop(std::exception_ptr error)
{
    // Raised again inside an event of the application object, the error
    // meets the same handler as one thrown by a window or a timer: the
    // error path, with its message box shown by the event loop.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        std::rethrow_exception(error);
    QMetaObject::invokeMethod(app, [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

FrameworkThread* FrameworkThread::Current()
{
    return theCurrentThread;
}

bool FrameworkThread::PassPauseGate()
{
    std::unique_lock<std::mutex> lock(myMutex);
    myCondition.wait(lock, [this] { return StopRequested() || !mySuspended; });
    return !StopRequested();
}

bool FrameworkThread::Sleep(int milliseconds)
{
    std::unique_lock<std::mutex> lock(myMutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, milliseconds));
    myCondition.wait_until(lock, deadline, [this] { return StopRequested() || myWakePending; });
    myWakePending = false;
    myCondition.wait(lock, [this] { return StopRequested() || !mySuspended; });
    return !StopRequested();
}

void FrameworkThread::run()
{
    theCurrentThread = this;
    try {
        ThreadBody();
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread must finish unwinding
    } catch (...) {
        RaiseOnEventLoop(std::current_exception());
    }
    theCurrentThread = nullptr;
    // Notified under the lock: a waiter may destroy the thread as soon as it
    // sees the flag.
    std::lock_guard<std::mutex> lock(myMutex);
    myBodyEnded = true;
    myCondition.notify_all();
}

#if defined(__SANITIZE_THREAD__)
// Qt's own QThread::wait synchronises through futexes ThreadSanitizer does
// not see, so it reports QThread's internal wait condition as racing with
// the thread's end. Ours go through std::mutex and stay checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:QWaitCondition::wakeAll\n";
}
#endif
