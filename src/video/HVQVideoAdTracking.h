#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQNetworkClient;
class HVQNetworkRequestItem;

namespace media {
class Player;
}

// The ad events by number; 0 is no event.
class HVQVideoAdEventTypes {
public:
    static int eventTypeForName(std::string_view name);
    static std::optional<std::string> nameForEventType(int type);
};

// The addresses the ad server asks to be called for one event.
struct HVQVideoAdEventCallback {
    std::optional<std::string> URLString;
    std::vector<std::string> trackingURLStrings;
};

// The ad response, its slots and its references: each knows the callbacks of its events.
class HVQVideoAdEventTrackerDataSource {
public:
    virtual ~HVQVideoAdEventTrackerDataSource() = default;
    virtual std::optional<HVQVideoAdEventCallback> eventCallbackForEventNamed(std::string_view name) const = 0;
};

// Pings the ad server's event callbacks at the background priority; nobody
// waits for the answers.
class HVQVideoAdEventTracker {
public:
    HVQVideoAdEventTracker(std::shared_ptr<HVQVideoAdEventTrackerDataSource const> adResponse,
        std::shared_ptr<HVQVideoAdEventTrackerDataSource const> adReference,
        std::shared_ptr<HVQVideoAdEventTrackerDataSource const> adSlot,
        std::shared_ptr<HVQNetworkClient> networkClient);
    virtual ~HVQVideoAdEventTracker() = default;

    void trackSlotImpression();
    void trackSlotEnd();
    virtual void trackAdEvent(int type);
    void trackAdImpression();
    void trackAdEnd();
    void trackContentImpression();
    void sendTrackingEventWithURLString(std::string const& url);

private:
    struct Outbox {
        std::mutex mutex; // guards the two below
        std::deque<std::shared_ptr<HVQNetworkRequestItem>> waiting;
        bool sending = false;
    };
    void ping(HVQVideoAdEventTrackerDataSource const* source, std::string_view name, bool withTracking);
    static void sendNext(std::shared_ptr<Outbox> const& outbox, std::shared_ptr<HVQNetworkClient> const& client);

    std::shared_ptr<Outbox> m_outbox = std::make_shared<Outbox>();

    std::shared_ptr<HVQVideoAdEventTrackerDataSource const> m_adResponse, m_adReference, m_adSlot;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};

// Watches an ad's progress once a second and reports its quartiles.
class HVQVideoAdPeriodicTimeObserver {
public:
    HVQVideoAdPeriodicTimeObserver(
        std::shared_ptr<media::Player> const& player, double duration, std::shared_ptr<HVQVideoAdEventTracker> tracker);
    ~HVQVideoAdPeriodicTimeObserver();
    HVQVideoAdPeriodicTimeObserver(HVQVideoAdPeriodicTimeObserver const&) = delete;
    HVQVideoAdPeriodicTimeObserver& operator=(HVQVideoAdPeriodicTimeObserver const&) = delete;

    // 3 from 0.75 on, 2 from 0.5 on, 1 from 0.25 on, else 0.
    static int latestQuartileReportedForVideoProgress(float progress);
    int lastReportedQuartile() const { return m_lastReportedQuartile; }
    void observe(double seconds);

private:
    std::weak_ptr<media::Player> m_player;
    std::weak_ptr<HVQVideoAdEventTracker> m_tracker;
    double m_duration = 0;
    int m_lastReportedQuartile = 0;
    std::uint64_t m_observer = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
