#pragma once

#include "platform/core/Date.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace core {

// A timer on the main run loop, fired by core::Clock. The run loop keeps a
// scheduled timer alive until it is invalidated (a one-shot timer: until it
// fired). A repeating timer that fell behind fires once and goes on from
// the next interval after now, without catching up. Scheduled off the main
// thread, it never fires, as there is no run loop running there.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void(Timer&)> block);

    void invalidate();
    bool isValid() const;
    Date fireDate() const;
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    // Fires now, out of schedule; a repeating timer keeps its schedule, a one-shot one ends.
    void fire();

    Timer(double interval, bool repeats, std::function<void(Timer&)> block);
    Timer(Timer const&) = delete;
    Timer& operator=(Timer const&) = delete;

private:
    void schedule(double fireSeconds);
    void fireFromRunLoop();
    void call();

    double const m_interval;
    bool const m_repeats;

    // Guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::function<void(Timer&)> m_block;
    bool m_valid { true };
    double m_fireSeconds { 0 };
    std::uint64_t m_token { 0 };
};

}
