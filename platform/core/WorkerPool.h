#pragma once

#include <chrono>
#include <functional>

namespace core::detail {

// What a worker does once its task has ended and no other task waits:
// sleep at once, or first poll briefly for the next (see handOffPoll). The
// helpers of concurrentPerform poll, as fan-outs come in runs (a feed read
// fans out four times, most of them 50-150 us after the one before); other
// tasks come too seldom for it.
enum class AfterTask { Sleep, PollFirst };

// The threads behind background queues. It grows whenever work arrives and
// no worker is idle, so a block that waits on another queue never starves
// that queue of a thread. Workers live for the whole process.
void submitToWorkerPool(std::function<void()> task, AfterTask after = AfterTask::Sleep);

// How long a thread that is about to wait for another thread's hand-off
// polls first. Waking a sleeping thread takes 100-250 us on a virtual
// machine (more under load), longer than most waits between the threads of
// a feed read: a turn on a serial queue behind a few short blocks, a pool
// worker between two of its fan-outs. A thread still polling goes on at
// once; one that polled in vain sleeps, so an idle process burns no more
// than this after each wait and each helper of a fan-out.
inline constexpr std::chrono::microseconds handOffPoll { 200 };

// Polls ready() for up to handOffPoll, easing the processor between polls;
// true once ready() held, false if the caller should go to sleep instead.
template<typename Ready> bool pollBriefly(Ready&& ready)
{
    using Clock = std::chrono::steady_clock;
    if (ready())
        return true;
    auto const until = Clock::now() + handOffPoll;
    for (;;) {
        for (int i = 0; i < 32; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__)
            asm volatile("yield");
#endif
            if (ready())
                return true;
        }
        if (Clock::now() >= until)
            return false;
    }
}

}
