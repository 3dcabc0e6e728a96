// Runs a step on the event loop again and again, a few milliseconds apart,
// until it says it is done: how a test answers a modal window that a command
// it is about to run will bring up, or waits for a state without blocking
// the loop that brings it about.
#pragma once

#include <functional>

class QObject;

// Runs step once the event loop (or a nested one) turns, then every
// intervalMs until it answers true or has run attempts times (no limit when
// attempts is 0 or less). The timer belongs to context and ends with it.
void PollOnEventLoop(QObject* context, int intervalMs, int attempts, std::function<bool()> step);
