#pragma once

namespace core {

class DispatchQueue;

// The queue checker, beside ui's main-thread one: code whose state belongs
// to a serial queue, or to the main thread, says so with CORE_ON_QUEUE or
// CORE_MAIN_THREAD. In debug and sanitizer builds a call from a thread that
// does not hold it is a programming error and aborts with a log line;
// release builds compile the macros away.

// True on a thread running a block of the queue, async or sync, and while
// such a block waits in a sync onto another queue (the queue runs nothing
// else meanwhile); for main(): on the main thread.
bool holdsQueue(DispatchQueue const& queue);
void checkOnQueue(DispatchQueue const& queue, char const* where);
void checkMainThread(char const* where);

}

#ifndef NDEBUG
#    define CORE_ON_QUEUE(queue) ::core::checkOnQueue((queue), __func__)
#    define CORE_MAIN_THREAD() ::core::checkMainThread(__func__)
#else
#    define CORE_ON_QUEUE(queue) ((void)0)
#    define CORE_MAIN_THREAD() ((void)0)
#endif
