#pragma once

#include <cstdint>
#include <functional>

namespace core {

class Date;

// The one source of "now" for the app. By default it follows the system's
// wall clock; a test can freeze it and move it by hand, and everything that
// waits on time (timers, delayed work, cache ages) follows.
class Clock {
public:
    static Date now();
    // Seconds since 1970, as now() gives.
    static double nowSeconds();

    static bool isManual();
    static void setNowForTesting(Date date);
    static void advanceForTesting(double seconds);
    static void resetForTesting();

    // Called, on the thread that moved the clock, whenever a test sets or
    // advances it, so waiting run loops can look again.
    using ListenerId = std::uint64_t;
    static ListenerId addChangeListener(std::function<void()> listener);
    static void removeChangeListener(ListenerId);
};

}
