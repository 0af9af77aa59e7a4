/*
 * Checks that video ad events become the right HTTP pings, by letting the real tracker send them
 * to a small local server and comparing what arrived. The fixture fills callback tables whose
 * addresses point at that server, and a tracker subclass notes each event number before passing it
 * on, so a test can look at both the numbers and the traffic. The server answers on threads of its
 * own, so tests run the main loop until enough pings have come and only then compare. Ping lists
 * are compared sorted; the order of events is read from the tracker's own list instead.
 */
#include "video/HVQVideoAdTracking.h"

#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Player.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <thread>

namespace {

// The ad server's callback end: records each ping's path and query.
class PingServer {
public:
    PingServer()
    {
        m_server.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            // httplib hands over the parameters in a multimap ordered by key, so the recorded text
            // may differ from what was sent: "b=2&a=1" is kept as "a=1&b=2".
            std::string query;
            for (auto const& [key, value] : req.params)
                query += (query.empty() ? "" : "&") + key + "=" + value;
            std::lock_guard lock(m_mutex);
            m_pings.push_back(req.path + (query.empty() ? "" : "?" + query));
            res.set_content("", "text/plain");
        });
        // One request per connection, so stopping waits for no idle one.
        m_server.set_keep_alive_max_count(1);
        // The port is bound on the constructing thread, so m_port is set before url() can read it;
        // the second thread only runs the accept loop.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop before the accept loop begins would be missed, and the join would wait for ever.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~PingServer()
    {
        // The loop has to end here, before the members go: its handler uses m_mutex and m_pings,
        // and a std::thread may not be destroyed while joinable.
        m_server.stop();
        m_thread.join();
    }
    std::string url(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> pings() const
    {
        std::lock_guard lock(m_mutex);
        // Sorted because pings on separate connections may land in any order; an expected list has
        // to be written in byte order too.
        auto sorted = m_pings;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_pings;
};

// A slot, reference or response whose callbacks are "/<name>" plus a tracking address each.
struct Callbacks : HVQVideoAdEventTrackerDataSource {
    std::map<std::string, HVQVideoAdEventCallback, std::less<>> byName;
    std::optional<HVQVideoAdEventCallback> eventCallbackForEventNamed(std::string_view name) const override
    {
        auto it = byName.find(name);
        return it == byName.end() ? std::nullopt : std::optional(it->second);
    }
};

// Notes the number before the real tracking runs, so an event shows up here whether or not it has
// a callback.
struct RecordingTracker : HVQVideoAdEventTracker {
    using HVQVideoAdEventTracker::HVQVideoAdEventTracker;
    std::vector<int> events;
    void trackAdEvent(int type) override
    {
        events.push_back(type);
        HVQVideoAdEventTracker::trackAdEvent(type);
    }
};

class VideoAdTrackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
        for (auto name : { "slotImpression", "slotEnd", "defaultImpression", "adEnd", "firstQuartile", "midPoint",
                 "thirdQuartile", "complete" })
            reference->byName[name]
                = { server.url("/" + std::string(name)), { server.url("/track/" + std::string(name)) } };
        // Sits in the response, not in the reference, and has a query already, so the added init
        // has to follow with "&".
        response->byName["videoView"] = { server.url("/videoView?a=1"), { server.url("/track/videoView") } };
        tracker = std::make_shared<RecordingTracker>(response, reference, reference, client);
    }
    void TearDown() override { core::Clock::resetForTesting(); }

    // Counts from the start of the test, since the server never drops a ping: a later wait must
    // include the earlier ones. False means the time ran out.
    bool waitForPings(std::size_t n)
    {
        return core::RunLoop::main().runUntil([&] { return server.pings().size() >= n; }, 10, 10);
    }

    // Declared first and so destroyed last, after the fixture has let go of the tracker and client
    // that send to it.
    PingServer server;
    std::shared_ptr<Callbacks> reference = std::make_shared<Callbacks>();
    std::shared_ptr<Callbacks> response = std::make_shared<Callbacks>();
    std::shared_ptr<HVQNetworkClient> client = std::make_shared<HVQNetworkClient>();
    std::shared_ptr<RecordingTracker> tracker;
};

TEST_F(VideoAdTrackingTest, eventNamesAndNumbersGoBothWays)
{
    EXPECT_EQ(HVQVideoAdEventTypes::eventTypeForName("midpoint"), 2);
    EXPECT_EQ(HVQVideoAdEventTypes::eventTypeForName("midPoint"), 2);
    // Two spellings are known and other capitals are not. 0 is the answer for an unknown name,
    // which is why it has no name itself.
    EXPECT_EQ(HVQVideoAdEventTypes::eventTypeForName("MidPoint"), 0);
    EXPECT_EQ(HVQVideoAdEventTypes::eventTypeForName(""), 0);
    EXPECT_EQ(HVQVideoAdEventTypes::nameForEventType(2), "midPoint");
    EXPECT_EQ(HVQVideoAdEventTypes::nameForEventType(16), "collapse");
    EXPECT_FALSE(HVQVideoAdEventTypes::nameForEventType(0));
    EXPECT_FALSE(HVQVideoAdEventTypes::nameForEventType(17));
}

TEST_F(VideoAdTrackingTest, eachMethodPingsItsCallbackAndTheContentViewCarriesInit)
{
    tracker->trackAdImpression();
    tracker->trackAdEnd();
    tracker->trackContentImpression();
    // One ping for the ad's end, and a main and a tracking address each for the impression and the
    // content view: 1 + 2 + 2.
    ASSERT_TRUE(waitForPings(5));
    EXPECT_EQ(server.pings(),
        (std::vector<std::string> {
            "/adEnd", "/defaultImpression", "/track/defaultImpression", "/track/videoView", "/videoView?a=1&init=1" }))
        << "the ad's end sends only its main address";
}

TEST_F(VideoAdTrackingTest, everyQuartileCrossedIsReportedOnceInOrderEvenFromASparseObservation)
{
    demo::Backend::Options options;
    options.requestLogger = [](demo::RequestRecord const&) {};
    demo::Backend backend(options);
    ASSERT_TRUE(backend.start());
    std::string id;
    for (auto const& [key, asset] : backend.content()->assets) {
        if (asset["data_type"].stringView() == "video") {
            id = std::to_string(key);
            break;
        }
    }
    // The demo clip stands in for a four-second ad.
    auto item = media::PlayerItem::make(backend.baseURL() + "/video-files/" + id + "/low.mp4");
    auto player = media::Player::make({ item });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return player->currentFrame() != nullptr; }, 10, 10));
    {
        // A sparse observation, from a tenth of the ad to past its half: both quartiles go out, in order.
        HVQVideoAdPeriodicTimeObserver sparse(player, 4.0, tracker);
        // 0.4 of 4.0 seconds is 0.1, short of the first quarter; 2.4 is 0.6, past the quarter and
        // the half, so events 1 and 2 both come from the second call.
        sparse.observe(0.4);
        sparse.observe(2.4);
        EXPECT_EQ(tracker->events, (std::vector<int> { 1, 2 }));
        EXPECT_EQ(sparse.lastReportedQuartile(), 2);
    }
    tracker->events.clear();
    // Two quartiles at two addresses each. Playing through adds three more quartiles, which makes
    // the 10 waited for below.
    ASSERT_TRUE(waitForPings(4));

    // Played through: each quartile once, in order, from the player's own observations.
    HVQVideoAdPeriodicTimeObserver quartiles(player, 4.0, tracker);
    player->play();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !player->currentItem(); }, 10, 10));
    EXPECT_EQ(tracker->events, (std::vector<int> { 1, 2, 3 }));
    ASSERT_TRUE(waitForPings(10));
    auto pings = server.pings();
    // The sparse observer has already sent the first two quartiles, so they count twice; the third
    // comes from playing alone.
    for (auto name : { "/firstQuartile", "/midPoint", "/thirdQuartile" })
        EXPECT_EQ(std::count(pings.begin(), pings.end(), name), name == std::string("/thirdQuartile") ? 1 : 2) << name;
    // A boundary counts as reached: 0.25 gives 1 while 0.24 still gives 0.
    EXPECT_EQ(HVQVideoAdPeriodicTimeObserver::latestQuartileReportedForVideoProgress(0.24f), 0);
    EXPECT_EQ(HVQVideoAdPeriodicTimeObserver::latestQuartileReportedForVideoProgress(0.25f), 1);
    EXPECT_EQ(HVQVideoAdPeriodicTimeObserver::latestQuartileReportedForVideoProgress(0.75f), 3);
}

}
