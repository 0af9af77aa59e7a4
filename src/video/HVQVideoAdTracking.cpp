/*
 * Turns ad events into GET requests to the tracking URLs that the response, the ad reference and
 * the slot supply for named events. The tracker looks up the callback for an event and puts its
 * URLs into an outbox, which sends one request at a time in order. The outbox is shared with the
 * network callbacks, so waiting pings don't depend on the tracker staying alive. The time observer
 * feeds the tracker during playback by turning the position into quartile numbers, which are also
 * event types.
 */
#include "video/HVQVideoAdTracking.h"

#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"
#include "network/HVQRequestItemSerializer.h"

#include "platform/core/URLComponents.h"
#include "platform/media/Player.h"

#include <algorithm>

namespace {

// An event's type is its position here plus one: "firstQuartile" is 1, "start" is 13 and
// "collapse" is 16. The first three must stay in front, because the time observer passes quartiles
// 1 to 3 as event types.
constexpr std::string_view eventNames[]
    = { "firstQuartile", "midPoint", "thirdQuartile", "complete", "mute", "unmute", "pause", "resume", "fullscreen",
          "close", "acceptInvitation", "creativeView", "start", "rewind", "expand", "collapse" };

}

int HVQVideoAdEventTypes::eventTypeForName(std::string_view name)
{
    // VAST spells this event in lower case and the table doesn't; the comparison below is exact,
    // so it would miss it. Going back from type 2 gives "midPoint".
    if (name == "midpoint")
        return 2;
    for (std::size_t i = 0; i < std::size(eventNames); ++i) {
        if (eventNames[i] == name)
            return int(i) + 1;
    }
    // Zero means unknown. It is outside the range nameForEventType accepts, so tracking it sends
    // nothing.
    return 0;
}

std::optional<std::string> HVQVideoAdEventTypes::nameForEventType(int type)
{
    if (type < 1 || type > int(std::size(eventNames)))
        return std::nullopt;
    return std::string(eventNames[type - 1]);
}

HVQVideoAdEventTracker::HVQVideoAdEventTracker(std::shared_ptr<HVQVideoAdEventTrackerDataSource const> adResponse,
    std::shared_ptr<HVQVideoAdEventTrackerDataSource const> adReference,
    std::shared_ptr<HVQVideoAdEventTrackerDataSource const> adSlot, std::shared_ptr<HVQNetworkClient> networkClient)
    : m_adResponse(std::move(adResponse))
    , m_adReference(std::move(adReference))
    , m_adSlot(std::move(adSlot))
    , m_networkClient(std::move(networkClient))
{
}

void HVQVideoAdEventTracker::ping(
    HVQVideoAdEventTrackerDataSource const* source, std::string_view name, bool withTracking)
{
    if (!source)
        return;
    // A source that has no callback for the event is normal and ends the ping silently.
    auto callback = source->eventCallbackForEventNamed(name);
    if (!callback)
        return;
    // A URL merged from a VAST document is both the callback's own and one
    // of its tracking URLs; the ad server counts each call, so each goes once.
    std::vector<std::string> sent;
    // Repeats are dropped within one ping only: own URL A with tracking URLs A and B sends A, then
    // B. The same event tracked again later is sent again.
    auto send = [&](std::string const& url) {
        if (std::find(sent.begin(), sent.end(), url) != sent.end())
            return;
        sent.push_back(url);
        sendTrackingEventWithURLString(url);
    };
    if (callback->URLString)
        send(*callback->URLString);
    if (withTracking) {
        for (auto const& url : callback->trackingURLStrings)
            send(url);
    }
}

void HVQVideoAdEventTracker::trackSlotImpression() { ping(m_adSlot.get(), "slotImpression", true); }

void HVQVideoAdEventTracker::trackSlotEnd() { ping(m_adSlot.get(), "slotEnd", true); }

void HVQVideoAdEventTracker::trackAdEvent(int type)
{
    if (auto name = HVQVideoAdEventTypes::nameForEventType(type))
        ping(m_adReference.get(), *name, true);
}

void HVQVideoAdEventTracker::trackAdImpression() { ping(m_adReference.get(), "defaultImpression", true); }

// Sends the callback's own URL only; its tracking URLs are left out here, unlike for the other ad
// events.
void HVQVideoAdEventTracker::trackAdEnd() { ping(m_adReference.get(), "adEnd", false); }

void HVQVideoAdEventTracker::trackContentImpression()
{
    if (!m_adResponse)
        return;
    auto callback = m_adResponse->eventCallbackForEventNamed("videoView");
    if (!callback)
        return;
    if (callback->URLString) {
        if (auto components = core::URLComponents::parse(*callback->URLString)) {
            auto query = components->query();
            // Keeps an existing query: "a=1" becomes "a=1&init=1", and a URL without one gets
            // "init=1". If the URL can't be parsed it is skipped, but the tracking URLs below
            // still go out, unchanged.
            components->setQuery(query ? *query + "&init=1" : std::string("init=1"));
            if (auto url = components->string())
                sendTrackingEventWithURLString(*url);
        }
    }
    for (auto const& url : callback->trackingURLStrings)
        sendTrackingEventWithURLString(url);
}

void HVQVideoAdEventTracker::sendTrackingEventWithURLString(std::string const& url)
{
    if (url.empty() || !m_networkClient)
        return;
    auto item = HVQJSONRequestItemSerializer::serializer()->requestItemWithMethod("GET", url, core::Value());
    if (!item || !item.value())
        return;
    item.value()->setPriority(HVQNetworkRequestItem::backgroundPriority);
    {
        // Adding the item and testing the flag happen under one lock, so of two threads that track
        // at once only one starts sending. The lock ends before sendNext, which takes the same
        // mutex.
        std::lock_guard lock(m_outbox->mutex);
        m_outbox->waiting.push_back(item.value());
        if (m_outbox->sending)
            return;
        m_outbox->sending = true;
    }
    sendNext(m_outbox, m_networkClient);
}

// One ping at a time, in the order the events happened: the ad server reads
// its log as the ad's story, and pings sent side by side arrive in any order.
void HVQVideoAdEventTracker::sendNext(
    std::shared_ptr<Outbox> const& outbox, std::shared_ptr<HVQNetworkClient> const& client)
{
    std::shared_ptr<HVQNetworkRequestItem> item;
    {
        std::lock_guard lock(outbox->mutex);
        // The flag is cleared under the lock that found the list empty. A ping added at that
        // moment is either seen here or finds the flag down and starts the sending again.
        if (outbox->waiting.empty()) {
            outbox->sending = false;
            return;
        }
        item = outbox->waiting.front();
        outbox->waiting.pop_front();
    }
    // The client may hold this callback until the request ends; a strong pointer back to it would
    // let the two keep each other alive.
    std::weak_ptr<HVQNetworkClient> weakClient = client;
    // The response isn't looked at: a failed ping is not repeated, and the next one goes out all
    // the same.
    client->enqueueRequest(item, [outbox, weakClient](std::shared_ptr<HVQNetworkResponse const> const&) {
        if (auto next = weakClient.lock())
            sendNext(outbox, next);
    });
}

HVQVideoAdPeriodicTimeObserver::HVQVideoAdPeriodicTimeObserver(
    std::shared_ptr<media::Player> const& player, double duration, std::shared_ptr<HVQVideoAdEventTracker> tracker)
{
    // Written as a negation so that a NaN duration is refused too. No observer is then registered,
    // and the destructor has nothing to remove.
    if (!(duration > 0) || !player || !tracker)
        return;
    m_player = player;
    m_tracker = tracker;
    m_duration = duration;
    // The callback holds a bare this, so it also carries a weak token. Once this object is gone
    // the token has expired, and a late call returns before touching any member.
    std::weak_ptr<bool> alive = m_alive;
    m_observer = player->addPeriodicTimeObserver(1.0, [this, alive](media::Time time) {
        if (alive.lock() && time.isNumeric())
            observe(time.toSeconds());
    });
}

HVQVideoAdPeriodicTimeObserver::~HVQVideoAdPeriodicTimeObserver()
{
    if (auto player = m_player.lock(); player && m_observer)
        player->removeTimeObserver(m_observer);
}

// Each limit belongs to the higher quartile: in a 40-second ad, 9 seconds gives 0, 10 gives 1 and
// 30 gives 3. The result stays 3 up to the end, so "complete", type 4, isn't reported from here.
int HVQVideoAdPeriodicTimeObserver::latestQuartileReportedForVideoProgress(float progress)
{
    return progress >= 0.75f ? 3 : progress >= 0.5f ? 2 : progress >= 0.25f ? 1 : 0;
}

void HVQVideoAdPeriodicTimeObserver::observe(double seconds)
{
    int quartile = latestQuartileReportedForVideoProgress(float(seconds / m_duration));
    auto tracker = m_tracker.lock();
    // Most observations fall inside the quartile already reported and stop here. For a 40-second
    // ad with nothing reported yet, a first observation at 21 seconds gives 0.525, quartile 2, and
    // the loop below sends events 1 and 2.
    if (!tracker || quartile == m_lastReportedQuartile)
        return;
    // Every quartile passed since the last observation, in order: a sparse
    // observation (a stall, a busy main thread) must not skip one.
    for (int q = m_lastReportedQuartile + 1; q <= quartile; ++q)
        tracker->trackAdEvent(q);
    m_lastReportedQuartile = quartile;
}
