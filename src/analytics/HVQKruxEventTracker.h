#pragma once

#include "platform/core/DispatchQueue.h"
#include "platform/core/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdk {
class AudienceTracker;
}

// The audience-data tracker: reports page views of the app's content to the
// audience-data service through its SDK and keeps the segments the service
// assigns to the reader, which ad requests send as targeting. All SDK work
// runs one block at a time on the tracker's serial queue, the SDK's start
// first, so a page view raised before the SDK exists waits behind it.
class HVQKruxEventTracker {
public:
    enum PageType : int {
        SectionFront = 0,
        Article = 1,
        Slideshow = 2,
        Interactive = 3,
        Blog = 4,
        Video = 5,
        Search = 6,
    };

    // Made once, with the SDK's start queued.
    static HVQKruxEventTracker& sharedEventTracker();
    static void resetForTesting();
    // The page type's name; none for an unknown type.
    static std::optional<std::string> eventNameForEventType(int type);
    // "reg" when a current user is stored, else "anon".
    static std::string userType();

    HVQKruxEventTracker();
    ~HVQKruxEventTracker();
    HVQKruxEventTracker(HVQKruxEventTracker const&) = delete;
    HVQKruxEventTracker& operator=(HVQKruxEventTracker const&) = delete;

    // Queues the SDK's start: the SDK tracker with the configured id,
    // observed for new segments.
    void initializeKruxTracker();
    // A page view of that type with the properties and the reader's id and
    // type; nothing for properties that are not a dictionary with keys.
    void trackEvent(int type, core::Value const& properties);
    // A "section_front" page view with {"search_term": term}; nothing for an
    // empty term.
    void trackSearchEventWithSearchTerm(std::string const& term);
    // The properties with "hvq_user_id" (only for a current user with a
    // registration id) and "hvq_user_type" added.
    static core::Dictionary addUserInfoToParameterDictionary(core::Dictionary const& properties);

    // The latest segments the SDK reported; none before the first.
    std::optional<std::vector<std::string>> kruxSegments() const;
    void setKruxSegments(std::optional<std::vector<std::string>> segments);
    // The segments joined with ","; none while there are none.
    std::optional<std::string> kruxDFPSegmentsString() const;
    // The SDK's tracker once the start has run.
    std::shared_ptr<sdk::AudienceTracker> kruxTracker() const;

    // Lets the queue run dry (the SDK's posts go on by themselves).
    void waitUntilIdleForTesting();

private:
    struct State;
    // Serial: the one owner of m_state.
    std::shared_ptr<core::DispatchQueue> m_queue;
    std::shared_ptr<State> m_state;
};
