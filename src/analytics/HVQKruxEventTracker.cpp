#include "analytics/HVQKruxEventTracker.h"

#include "analytics/HVQAnalyticsHooks.h"

#include "platform/sdk/CallLog.h"

namespace {

std::mutex sharedMutex;
std::unique_ptr<HVQKruxEventTracker>& slot()
{
    static std::unique_ptr<HVQKruxEventTracker> tracker;
    return tracker;
}

bool isEmpty(core::Value const& value)
{
    if (auto const* dictionary = value.asDictionary())
        return dictionary->empty();
    return true;
}

}

HVQKruxEventTracker& HVQKruxEventTracker::sharedEventTracker()
{
    std::lock_guard lock(sharedMutex);
    if (!slot())
        slot() = std::make_unique<HVQKruxEventTracker>();
    return *slot();
}

void HVQKruxEventTracker::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    if (slot())
        slot()->waitUntilIdleForTesting();
    slot().reset();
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
