// Short worker threads that run one blocking request for a window: each is
// started with its work and a way to abort it, is known until it ends, and
// is deleted after. The program's end aborts them all and waits for them,
// so no process ever exits under one. The window connects to the thread's
// finished signal, which reaches it queued and not at all once it is gone.
#pragma once

#include <QThread>
#include <functional>

namespace BackgroundTasks {

// Starts work on a new thread. abort may be called from any thread, once,
// to make the work end soon; it must be quick and thread-safe.
QThread* Start(std::function<void()> work, std::function<void()> abort);

// Threads still running (aborted ones until they end).
int Running();
// Aborts every running task.
void AbortAll();
// Waits up to milliseconds in all for every task's thread to end; answers
// whether all have. Those are gone then.
bool WaitForAll(int milliseconds);

}  // namespace BackgroundTasks
