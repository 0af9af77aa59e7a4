/*
 * Turns page views into text attributes and posts them through the SDK's tracker. The queued start
 * block makes that tracker, hangs a segment observer on it and publishes both in the shared State;
 * later blocks fetch the tracker from there, and page views that find none are dropped. Segments
 * travel the other way, from the observer into State, where callers on other threads read them
 * under its mutex.
 */
#include "analytics/HVQKruxEventTracker.h"

#include "foundation/HVQSharedInstance.h"

#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsSettings.h"

#include "platform/core/Json.h"
#include "platform/sdk/AudienceData.h"

#include <fmt/format.h>

namespace {

// The SDK takes text attributes: numbers as their decimal text, anything
// else as compact JSON.
std::string attributeText(core::Value const& value)
{
    // Text goes out as it is; through the JSON writer below it would gain quotes.
    if (value.isString())
        return std::string(value.stringView());
    if (value.isNumber()) {
        double number = value.doubleValue();
        // A whole number takes the integer path, so 3.0 gives "3"; 2.5 differs from its integer
        // value and is formatted as "2.5".
        if (number == static_cast<double>(value.integerValue()))
            return std::to_string(value.integerValue());
        return fmt::format("{}", number);
    }
    return core::Json::write(value);
}

}

// What the queued blocks and the SDK's segment observer share; they hold it
// weakly, so a block that outlives the tracker does nothing.
struct HVQKruxEventTracker::State {
    mutable std::mutex mutex; // guards everything below
    std::shared_ptr<sdk::AudienceTracker> tracker;
    // Stored together with the tracker under one lock, so it has a meaning only while tracker is
    // set.
    std::uint64_t observation = 0;
    // Empty optional until a first report or setKruxSegments; an empty list is a report of no
    // segments.
    std::optional<std::vector<std::string>> segments;
};

HVQKruxEventTracker& HVQKruxEventTracker::sharedEventTracker()
{
    // Makes the shared tracker start once.
    static std::mutex starting;
    std::lock_guard lock(starting);
    // Asked before get(), which makes the instance and so would hide whether it is new. The lock
    // spans both calls, or two first callers could each see none and queue two starts.
    bool made = HVQSharedInstance<HVQKruxEventTracker>::existing() != nullptr;
    auto& tracker = HVQSharedInstance<HVQKruxEventTracker>::get();
    if (!made)
        tracker.initializeKruxTracker();
    return tracker;
}

void HVQKruxEventTracker::resetForTesting()
{
    // Queued blocks finish on the old tracker before it is destroyed.
    if (auto* existing = HVQSharedInstance<HVQKruxEventTracker>::existing())
        existing->waitUntilIdleForTesting();
    HVQSharedInstance<HVQKruxEventTracker>::reset();
}

HVQKruxEventTracker::HVQKruxEventTracker()
    : m_queue(core::DispatchQueue::make("com.hovaquin.KruxEventTracker"))
    , m_state(std::make_shared<State>())
{
}

HVQKruxEventTracker::~HVQKruxEventTracker()
{
    // While tracker is null the start block has stored no observation, so there is nothing to
    // remove.
    std::lock_guard lock(m_state->mutex);
    if (m_state->tracker)
        m_state->tracker->removeSegmentsObserver(m_state->observation);
}

std::optional<std::string> HVQKruxEventTracker::eventNameForEventType(int type)
{
    // Search shares the section front's name, so 6 gives "section_front" just as 0 does; 7 gives
    // nullopt, which trackEvent posts as an empty name.
    switch (type) {
    case SectionFront:
    case Search:
        return "section_front";
    case Article:
        return "article";
    case Slideshow:
        return "slideshow";
    case Interactive:
        return "interactive";
    case Blog:
        return "blog";
    case Video:
        return "video";
    default:
        return std::nullopt;
    }
}

std::string HVQKruxEventTracker::userType() { return HVQAnalyticsHooks::current().hasCurrentUser() ? "reg" : "anon"; }

void HVQKruxEventTracker::initializeKruxTracker()
{
    std::weak_ptr<State> weak = m_state;
    m_queue->async([weak] {
        auto state = weak.lock();
        if (!state)
            return;
        auto tracker
            = std::make_shared<sdk::AudienceTracker>(HVQAnalyticsSettings::values().audienceDataConfigurationID);
        // The observer holds State weakly because State owns the tracker: a strong capture would
        // form a ring that keeps both alive. Each report replaces the whole list.
        auto observation = tracker->addSegmentsObserver([weak](std::vector<std::string> const& segments) {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->segments = segments;
            }
        });
        // Locked only after the observer was added: if the SDK called it at once on this thread,
        // it would take this same non-recursive mutex and hang.
        std::lock_guard lock(state->mutex);
        state->tracker = std::move(tracker);
        state->observation = observation;
    });
}

core::Dictionary HVQKruxEventTracker::addUserInfoToParameterDictionary(core::Dictionary const& properties)
{
    core::Dictionary all = properties;
    auto hooks = HVQAnalyticsHooks::current();
    if (hooks.hasCurrentUser()) {
        // A current user with an empty id still counts as "reg" below; only the id's key is left
        // out.
        if (auto id = hooks.userIDString(); !id.empty())
            all.set("hvq_user_id", core::Value(id));
    }
    all.set("hvq_user_type", core::Value(userType()));
    return all;
}

void HVQKruxEventTracker::trackEvent(int type, core::Value const& properties)
{
    // Checked before queueing, since the block dereferences asDictionary() without a test of its
    // own.
    auto const* dictionary = properties.asDictionary();
    if (!dictionary || dictionary->empty())
        return;
    std::weak_ptr<State> weak = m_state;
    m_queue->async([weak, type, properties = properties.detached()] {
        auto state = weak.lock();
        if (!state)
            return;
        std::shared_ptr<sdk::AudienceTracker> tracker;
        {
            // Only the pointer is copied under the lock. Posting happens outside it, so readers of
            // the segments and the observer don't wait for the SDK.
            std::lock_guard lock(state->mutex);
            tracker = state->tracker;
        }
        if (!tracker)
            return;
        sdk::AudienceTracker::Attributes attributes;
        // The reader's id and type are read when the block runs, so a login between the call and
        // the block shows in the page view.
        auto all = addUserInfoToParameterDictionary(*properties.asDictionary());
        for (auto const& [key, value] : all.entries())
            attributes.emplace_back(std::string(key), attributeText(value));
        // The service's errors are of no use to the reader: dropped.
        tracker->trackPageView(eventNameForEventType(type).value_or(""), std::move(attributes));
    });
}

void HVQKruxEventTracker::trackSearchEventWithSearchTerm(std::string const& term)
{
    if (term.empty())
        return;
    trackEvent(Search, core::Value::dictionary({ { "search_term", core::Value(term) } }));
}

std::optional<std::vector<std::string>> HVQKruxEventTracker::kruxSegments() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->segments;
}

void HVQKruxEventTracker::setKruxSegments(std::optional<std::vector<std::string>> segments)
{
    // Lasts until the SDK's next report, which overwrites it.
    std::lock_guard lock(m_state->mutex);
    m_state->segments = std::move(segments);
}

std::optional<std::string> HVQKruxEventTracker::kruxDFPSegmentsString() const
{
    std::lock_guard lock(m_state->mutex);
    // An empty list is treated like none, so callers never get an empty string for it.
    if (!m_state->segments || m_state->segments->empty())
        return std::nullopt;
    std::string joined;
    // The comma is added only once there is text before it: "a" and "b" give "a,b".
    for (auto const& segment : *m_state->segments)
        joined += (joined.empty() ? "" : ",") + segment;
    return joined;
}

std::shared_ptr<sdk::AudienceTracker> HVQKruxEventTracker::kruxTracker() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->tracker;
}

void HVQKruxEventTracker::waitUntilIdleForTesting()
{
    // On a serial queue an empty block runs after everything queued earlier, so its return means
    // those blocks are done.
    m_queue->sync([] {});
}
