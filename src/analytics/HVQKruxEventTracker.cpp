#include "analytics/HVQKruxEventTracker.h"

#include "foundation/HVQSharedInstance.h"

#include "analytics/HVQAnalyticsHooks.h"

#include "platform/sdk/CallLog.h"

namespace {

bool isEmpty(core::Value const& value)
{
    if (auto const* dictionary = value.asDictionary())
        return dictionary->empty();
    return true;
}

}

HVQKruxEventTracker& HVQKruxEventTracker::sharedEventTracker() { return HVQSharedInstance<HVQKruxEventTracker>::get(); }

void HVQKruxEventTracker::resetForTesting()
{
    if (auto* existing = HVQSharedInstance<HVQKruxEventTracker>::existing())
        existing->waitUntilIdleForTesting();
    HVQSharedInstance<HVQKruxEventTracker>::reset();
}

HVQKruxEventTracker::HVQKruxEventTracker()
    : m_queue(core::DispatchQueue::make("com.hovaquin.KruxEventTracker"))
{
}

std::string HVQKruxEventTracker::pageTypeName(int type)
{
    switch (type) {
    case SectionFront:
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
        return "unknown";
    }
}

void HVQKruxEventTracker::trackEvent(int type, core::Value const& properties)
{
    if (isEmpty(properties))
        return;
    auto hooks = HVQAnalyticsHooks::current();
    core::Dictionary event = *properties.asDictionary();
    event.set("page_type", core::Value(pageTypeName(type)));
    event.set("user_id", core::Value(hooks.userIDString()));
    event.set("user_type", core::Value(hooks.isUserLoggedIn() ? "registered" : "anonymous"));
    m_queue->async(
        [event = core::Value(std::move(event))] { sdk::CallLog::shared().record("krux", "pageView", event); });
}

std::optional<std::string> HVQKruxEventTracker::kruxDFPSegmentsString() const
{
    std::lock_guard lock(m_mutex);
    return m_segments;
}

void HVQKruxEventTracker::setKruxDFPSegmentsString(std::optional<std::string> segments)
{
    std::lock_guard lock(m_mutex);
    m_segments = std::move(segments);
}

void HVQKruxEventTracker::waitUntilIdleForTesting()
{
    m_queue->sync([] {});
}
