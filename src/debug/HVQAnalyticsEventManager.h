#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One analytics event as the app reported it, kept for the testers.
struct HVQDebugAnalyticsEvent {
    std::string eventName;
    std::optional<std::string> jsonData; // the parameters, pretty-printed
    double timeLogged = 0; // seconds since 2001-01-01 UTC

    // None for an empty name; parameters that are not a JSON object leave no JSON.
    static std::optional<HVQDebugAnalyticsEvent> eventWithName(std::string const& name, core::Value const& parameters);
    std::optional<std::string> const& jsonString() const { return jsonData; }
};

// The events captured while the testers' switch is on, shown as a page.
// Main thread.
class HVQAnalyticsEventManager {
public:
    // None in store builds.
    static HVQAnalyticsEventManager* sharedManager();

    void captureEventWithName(std::string const& name, core::Value const& parameters);
    std::vector<HVQDebugAnalyticsEvent> const& events() const { return m_events; }
    // The tablet page spans the width with a time column; the phone's is 220 pixels wide with the time hidden.
    std::string eventHTML() const;
    std::string eventHTML(bool tablet) const;

    // Lets the analytics facade hand every logged event to the shared
    // manager while the capture switch is on; events from other threads
    // reach it on the main queue.
    static void installAnalyticsCapture();

    void resetForTesting() { m_events.clear(); }

private:
    std::vector<HVQDebugAnalyticsEvent> m_events;
};
