#pragma once

#include <cstdint>
#include <functional>

namespace core {

class Date;

// The one source of "now" for the app. By default it follows the system's
// wall clock; a test (or the headless app) can freeze it and move it by hand,
// and everything that waits on time (timers, delayed work, cache ages)
// follows: the main run loop fires what has come due on its next turn.
class Clock {
public:
    enum class Mode { Real, Virtual };

    static Date now();
    // Seconds since 1970, as now() gives.
    static double nowSeconds();

    static Mode mode();
    // Virtual mode starts frozen at the current wall-clock time.
    static void setMode(Mode);
    // Virtual mode only (ignored in real mode): moves time forward; never back.
    static void advance(double seconds);
    static void advanceTo(Date date);

    static bool isManual();
    static void setNowForTesting(Date date);
    static void advanceForTesting(double seconds);
    static void resetForTesting();

    // Called, on the thread that moved the clock, whenever it is set or
    // advanced, so waiting run loops can look again.
    using ListenerId = std::uint64_t;
    static ListenerId addChangeListener(std::function<void()> listener);
    static void removeChangeListener(ListenerId);
};

}
