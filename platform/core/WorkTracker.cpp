/*
 * Keeps one process-wide atomic count; end() lowers it before waking the main run loop, so the
 * woken loop reads the new value.
 */
#include "platform/core/WorkTracker.h"
#include "platform/core/RunLoop.h"

#include <atomic>

namespace core {

namespace {

    std::atomic<int>& counter()
    {
        static std::atomic<int> value { 0 };
        return value;
    }

}

void WorkTracker::begin() { counter().fetch_add(1, std::memory_order_acq_rel); }

void WorkTracker::end()
{
    counter().fetch_sub(1, std::memory_order_acq_rel);
    RunLoop::main().wake();
}

int WorkTracker::inFlight() { return counter().load(std::memory_order_acquire); }

}
