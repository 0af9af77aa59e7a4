// The demo backend's A/B service, as the app's A/B client reaches it through
// the router on a development feed, and as a hostile client posts to it.

#include "DemoTestSupport.h"

#include "demo/ABService.h"
#include "network/NetworkTestSupport.h"

#include "config/HVQRouter.h"
#include "network/HVQAB.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"

#include "platform/net/Reachability.h"

#include <string>
#include <vector>

using namespace networktest;

namespace {

// Each test gets a backend of its own. The constructor starts it and the destructor stops it, and
// the destructor also resets the A/B manager and the reachability, which are shared by the whole
// process and would otherwise carry into the next test.
class DemoABService : public NetworkTest {
protected:
    DemoABService()
    {
        // Port 0 lets the system pick a free port, so the tests read the real one from the
        // backend. A constructor cannot use the ASSERT macros, so a failed start is recorded here
        // and the test body still runs.
        EXPECT_TRUE(backend.start(0));
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    }
    ~DemoABService() override
    {
        HVQAB::resetForTesting();
        net::Reachability::resetForTesting();
        backend.stop();
    }

    // What the app does when it runs on the demo backend.
    void pointTheAppAtTheBackend()
    {
        // Both settings are needed before the router answers with the backend's address. The
        // stored URL ends in a slash, while the A/B base URL that the router gives back is
        // expected without one.
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend.baseURL() + "/"));
    }

    // This goes past the app's own client, so a test can send bodies the app would never write.
    // The result is false when no answer came, which is why callers assert it before they read the
    // status.
    httplib::Result post(std::string const& path, std::string const& body)
    {
        httplib::Client client("127.0.0.1", backend.port());
        return client.Post(path, body, "application/json");
    }

    demo::Backend backend { demo::Backend::Options {} };
};

TEST_F(DemoABService, TheAppChecksOutAndInThroughTheRouterOnADevelopmentFeed)
{
    // Checked before the settings change, so that the equality below can only come from pointing
    // the app at the backend.
    EXPECT_TRUE(HVQRouter::abTestingBaseURLString().ends_with(".hovaquin.example")) << "no development feed yet";
    pointTheAppAtTheBackend();
    EXPECT_EQ(HVQRouter::abTestingBaseURLString(), backend.baseURL());

    auto ab = HVQAB::defaultManager();
    // The check-out is asynchronous. The completion only says that it ended, so the session
    // identifier tells whether it worked.
    Signal done;
    ab->setupABTestingWithCompletion([&] { done.fire(); });
    ASSERT_TRUE(done.waitFor());
    ASSERT_TRUE(ab->sessionIdentifier()) << "the check-out failed";
    EXPECT_EQ(backend.abService().sessionCount(), 1u);

    // Every experiment the app defines is assigned the service's variation
    // for this device, which the client knows by name.
    auto active = ab->activeExperiments();
    // Equal sizes, together with the lookup of every definition below, mean that no experiment is
    // missing and none is extra.
    EXPECT_EQ(active.size(), HVQAB::experimentDefinitions().size());
    for (auto const& definition : HVQAB::experimentDefinitions()) {
        // The expected name is computed by the service's own function from the device and the
        // experiment, so no variation names are written down here that would have to follow a
        // change in the service.
        auto wanted = demo::ABService::variationFor(ab->deviceIdentifier(), definition->identifier());
        ASSERT_TRUE(wanted) << definition->identifier();
        auto found = active.find(definition->identifier());
        ASSERT_NE(found, active.end()) << definition->identifier();
        ASSERT_TRUE(found->second->variation()) << definition->identifier() << ": " << *wanted;
        EXPECT_EQ(found->second->variation()->name(), *wanted);
    }

    // The events reach the service's store, once.
    ab->logEvent(std::make_shared<HVQABEvent>("Article Opened", core::Value::dictionary({ { "section", "world" } })));
    ab->logEvent(std::make_shared<HVQABEvent>("Section Opened", core::Value()));
    ab->checkin();
    auto const session = *ab->sessionIdentifier();
    // The operation finishes once the client has heard the answer.
    HVQNetworkClient::sharedClient()->operationQueue()->waitUntilAllOperationsAreFinished();
    // Two events were logged, so fewer would mean a loss and more a repeated delivery.
    EXPECT_EQ(backend.abService().eventCount(session), 2u);
    EXPECT_EQ(ab->pendingEventCount(), 0u) << "the client took the answer for a refusal and would send them again";

    // A device keeps its variations from one check-out to the next.
    auto again = post("/v1/checkout",
        core::Json::write(core::Value::dictionary({ { "deviceId", ab->deviceIdentifier() },
            { "experiments", core::Value::array({ std::string(HVQAB::endOfArticleExperimentIdentifier) }) } })));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 200);
    auto answer = core::Json::parse(again->body).valueOr({});
    EXPECT_NE(answer["sessionId"], core::Value(session)) << "each check-out opens its own session";
    // Only one experiment was asked for, so the first assignment is that one. It must match what
    // the app got in its first check-out, although the session is a new one.
    EXPECT_EQ(answer["assignments"][0]["variation"],
        core::Value(active.at(std::string(HVQAB::endOfArticleExperimentIdentifier))->variation()->name()));
}

TEST_F(DemoABService, RefusesWhatItCannotReadAndSessionsItNeverOpened)
{
    std::string const device = "device-1";
    // One character over the limit, the shortest length that must be refused.
    std::string const longName(demo::ABService::maxIdentifierLength + 1, 'x');
    std::string manyEvents = "[";
    // The loop includes the limit itself and so writes one event too many: with a limit of 2, k
    // would run 0, 1, 2 and give three events.
    for (std::size_t k = 0; k <= demo::ABService::maxEvents; ++k)
        manyEvents += std::string(k ? "," : "") + "{\"name\":\"e\"}";
    manyEvents += "]";
    struct Case {
        char const* what;
        char const* path;
        std::string body;
        int status;
    };
    // The bad check-ins name a session that was never opened, yet they expect 400 and not 404: the
    // body is judged before the session is looked up. An unknown experiment is no error and simply
    // gets no assignment.
    std::vector<Case> const cases {
        { "not JSON", "/v1/checkout", "{\"deviceId\":", 400 },
        { "not an object", "/v1/checkout", "[1,2]", 400 },
        { "no device", "/v1/checkout", "{\"experiments\":[]}", 400 },
        { "a device too long", "/v1/checkout", "{\"deviceId\":\"" + longName + "\",\"experiments\":[]}", 400 },
        { "experiments not a list", "/v1/checkout", "{\"deviceId\":\"d\",\"experiments\":\"all\"}", 400 },
        { "an experiment not a string", "/v1/checkout", "{\"deviceId\":\"d\",\"experiments\":[7]}", 400 },
        { "an unknown experiment", "/v1/checkout", "{\"deviceId\":\"d\",\"experiments\":[\"nope\"]}", 200 },
        { "a check-in without events", "/v1/checkin", "{\"sessionId\":\"s\",\"deviceId\":\"d\"}", 400 },
        { "an event without a name", "/v1/checkin", "{\"sessionId\":\"s\",\"deviceId\":\"d\",\"events\":[{}]}", 400 },
        { "too many events", "/v1/checkin", "{\"sessionId\":\"s\",\"deviceId\":\"d\",\"events\":" + manyEvents + "}",
            400 },
        { "a session never opened", "/v1/checkin", "{\"sessionId\":\"s\",\"deviceId\":\"d\",\"events\":[]}", 404 },
        { "another path", "/v1/other", "{}", 404 },
    };
    for (auto const& c : cases) {
        auto result = post(c.path, c.body);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what;
        auto answer = core::Json::parse(result->body);
        // Refusals must carry a JSON object too, so a client can parse any of these answers in the
        // same way.
        EXPECT_TRUE(answer && answer->isDictionary()) << c.what << ": " << result->body;
        if (c.status == 200) {
            EXPECT_EQ((*answer)["assignments"].size(), 0u) << "an experiment the service does not run gets none";
        }
    }

    // A session is the device's own: another device cannot check in to it.
    auto opened = post("/v1/checkout", "{\"deviceId\":\"" + device + "\",\"experiments\":[]}");
    ASSERT_TRUE(opened);
    auto session = std::string(*core::Json::parse(opened->body).valueOr({})["sessionId"].asString());
    // The tail closes the object, so the two check-ins below differ in nothing but the device.
    auto event = std::string(",\"events\":[{\"name\":\"e\",\"timestamp\":1}]}");
    auto stranger = post("/v1/checkin", "{\"sessionId\":\"" + session + "\",\"deviceId\":\"other\"" + event);
    ASSERT_TRUE(stranger);
    // The same status as for a session never opened, so the answer does not tell a stranger that
    // the session exists.
    EXPECT_EQ(stranger->status, 404);
    auto own = post("/v1/checkin", "{\"sessionId\":\"" + session + "\",\"deviceId\":\"" + device + "\"" + event);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(core::Json::parse(own->body).valueOr({})["accepted"], core::Value(1));
    // One event was sent by each device, so a count of 1 shows that the stranger's was not stored.
    EXPECT_EQ(backend.abService().eventCount(session), 1u);
}

}
