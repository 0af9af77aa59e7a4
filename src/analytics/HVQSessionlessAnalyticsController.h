#pragma once

#include "platform/core/Value.h"

#include <mutex>
#include <string>
#include <vector>

// Keeps the events raised while no analytics session runs (in memory, for
// the life of the process) and hands them, in order, to the analytics set-up.
class HVQSessionlessAnalyticsController {
public:
    struct Event {
        std::string name;
        core::Value parameters;
    };

    void storeEvent(std::string name, core::Value parameters);
    // The stored events, oldest first; the store is empty afterwards.
    std::vector<Event> takeEvents();
    std::size_t count() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};
