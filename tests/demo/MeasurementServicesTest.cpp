// The audience-data and install-attribution services of the demo backend,
// over TLS on 127.0.0.1: what they keep, what they refuse, and that what
// they keep is there after a restart.

#include "DemoTestSupport.h"

#include "demo/AttributionService.h"
#include "demo/AudienceService.h"
#include "demo/EventCollector.h"
#include "support/TempContainer.h"

#include <tuple>

namespace {

// Runs each test against its own backend, started on a free port with its data in a temporary
// folder. Page views, measurements and vendor calls go through post, over TLS to the account
// service's port, where the path picks the service. The status is the result and the body stays in
// lastBody until the next answer. Tests then read what was kept straight from the service objects
// of the started backend.
class MeasurementServicesTest : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, so a failed start is recorded here and the test
    // body still runs.
    MeasurementServicesTest()
    {
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = container.root() + "/demo" });
        EXPECT_TRUE(backend->start(0).ok());
    }

    // Builds a new client for each request, so a changed port is picked up after a restart.
    // Returns 0 when no response came, a status no test expects; lastBody then still holds the
    // previous answer.
    int post(std::string_view path, std::string const& body, std::string const& type)
    {
        httplib::SSLClient c("127.0.0.1", backend->accountService()->port());
        c.set_ca_cert_path(backend->accountService()->certificateAuthorityPath().c_str());
        c.enable_server_certificate_verification(true);
        auto r = c.Post(std::string(path), body, type);
        if (!r)
            return 0;
        lastBody = r->body;
        return r->status;
    }
    int pageView(std::string const& body)
    {
        return post(demo::AudienceService::pageViewPath, body, "application/json");
    }
    int measure(std::string const& body)
    {
        return post(demo::AttributionService::measurePath, body, "application/x-www-form-urlencoded");
    }

    // Declared before the backend so that it is destroyed after it: the folder must outlive the
    // services that keep files in it.
    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    std::string lastBody;
};

// Joins its arguments into the JSON without escaping, so they must hold no quotes or backslashes.
std::string view(std::string device, std::string section, std::string userType = "anon")
{
    return R"({"configuration":"Hq7aD2kx","device":")" + device + R"(","page":"article","attributes":{"section":")"
        + section + R"(","hvq_user_type":")" + userType + R"("}})";
}

constexpr char const* key = "3f1c9e2a7b4d8e6f0a5c1b9d2e7f4a68";

std::string measurement(std::string id, std::string kind, std::string extra = {})
{
    return "advertiser=60172&key=" + std::string(key) + "&id=" + id + "&kind=" + kind + "&existing=0" + extra;
}

}

TEST_F(MeasurementServicesTest, PageViewsAreKeptAndAnsweredWithTheDevicesMostViewedSections)
{
    // Device A-1 views arts once and world twice. B-2 comes last, so lastBody holds its answer
    // after the loop.
    for (auto const& [device, section] : std::vector<std::pair<std::string, std::string>> {
             { "A-1", "Arts & Books" }, { "A-1", "world" }, { "A-1", "world" }, { "B-2", "science" } })
        ASSERT_EQ(pageView(view(device, section)), 200);
    EXPECT_EQ(core::Json::parse(lastBody).value()["segments"], core::Value::array({ "sec_science", "usr_anon" }));
    ASSERT_EQ(pageView(view("A-1", "sports", "reg")), 200);
    // World leads with two views; arts and sports have one each, and both first viewing and the
    // alphabet put arts ahead. Names are lowercased, and each space and the ampersand becomes an
    // underscore, hence three in arts___books. The user type is that of the newest view, so
    // usr_anon is gone.
    EXPECT_EQ(core::Json::parse(lastBody).value()["segments"],
        core::Value::array({ "sec_world", "sec_arts___books", "sec_sports", "usr_reg" }));

    // In turn: no JSON, not an object, a configuration of five characters instead of eight, a
    // space in the device, no page, attributes in an array, and an attribute that is a number.
    for (auto const& bad : std::vector<std::string> {
             "not json",
             "[]",
             R"({"configuration":"short","device":"A-1","page":"article"})",
             R"({"configuration":"Hq7aD2kx","device":"a b","page":"article"})",
             R"({"configuration":"Hq7aD2kx","device":"A-1"})",
             R"({"configuration":"Hq7aD2kx","device":"A-1","page":"article","attributes":[]})",
             R"({"configuration":"Hq7aD2kx","device":"A-1","page":"article","attributes":{"n":3}})",
         })
        EXPECT_EQ(pageView(bad), 400) << bad;
    // A page view without a page type's name is a page view all the same.
    EXPECT_EQ(pageView(R"({"configuration":"Hq7aD2kx","device":"C-3","page":""})"), 200);

    backend->stop();
    ASSERT_TRUE(backend->start(0).ok());
    auto views = backend->audienceService()->pageViews();
    // Four views from the loop, one of sports and one from C-3 make six; the seven refused bodies
    // added none.
    ASSERT_EQ(views.size(), 6u);
    EXPECT_EQ(views[0].attribute("section"), "Arts & Books");
    EXPECT_EQ(views[5].page, "");
    EXPECT_NE(demo::AudienceService::describe(views).find("(no page type) Hq7aD2kx device C-3"), std::string::npos);
}

TEST_F(MeasurementServicesTest, MeasurementsAreKeptOnceEachAndMalformedOnesRefused)
{
    ASSERT_EQ(measure(measurement("m-1", "install")), 200);
    ASSERT_EQ(measure(measurement("m-1", "install")), 200) << "a retry after a lost answer";
    ASSERT_EQ(measure(measurement("m-2", "action", "&action=watch&user=12&ifa=E621E1F8")), 200);

    // Among the rules broken here: the key must be lowercase, an id is neither empty nor spaced,
    // an action needs its name, and a session must not carry one.
    for (auto const& bad : std::vector<std::string> {
             "advertiser=6017&key=" + std::string(key) + "&id=x&kind=session&existing=0",
             "advertiser=60172&key=3F1C9E2A7B4D8E6F0A5C1B9D2E7F4A68&id=x&kind=session&existing=0",
             measurement("", "session"),
             measurement("m 3", "session"),
             measurement("m-3", "uninstall"),
             measurement("m-3", "action"),
             measurement("m-3", "session", "&action=watch"),
             "advertiser=60172&key=" + std::string(key) + "&id=m-3&kind=session&existing=maybe",
             "advertiser=60172&key=%zz",
         })
        EXPECT_EQ(measure(bad), 400) << bad;

    // The failure covers the one request that follows. Its measurement m-4 must not be kept, so
    // the list below holds just m-1, once despite its retry, and m-2.
    backend->attributionService()->setFailing(503, 1);
    EXPECT_EQ(measure(measurement("m-4", "session")), 503);
    auto all = backend->attributionService()->measurements();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, "install");
    EXPECT_FALSE(all[0].userID);
    EXPECT_EQ(all[1].action, "watch");
    EXPECT_EQ(all[1].userID, "12");
    EXPECT_EQ(all[1].advertisingID, "E621E1F8");
}

TEST_F(MeasurementServicesTest, VendorCollectorsKeepEachCallUnderItsProviderAndRefuseTheMalformed)
{
    std::string calls = "/services/collect/appAnalytics/v1/calls";
    EXPECT_EQ(
        post(calls,
            R"({"app":"k","device":"d","calls":[{"call":"tagEvent","name":"Article","attributes":{"url":"u","n":3}},)"
            R"({"call":"openSession"}]})",
            "application/json"),
        200);
    EXPECT_EQ(
        post("/services/collect/tagManager/v1/calls",
            R"({"app":"k","device":"d","calls":[{"call":"dataLayer.push","name":"GTM-1","attributes":{"event":"screen"}}]})",
            "application/json"),
        200);
    // A malformed batch for a known provider gets 400, while an unknown provider gets 404 even
    // with a well-formed body.
    for (auto const& [path, body, status] : std::vector<std::tuple<std::string, std::string, int>> {
             { calls, "not json", 400 },
             { calls, R"({"device":"d","calls":[]})", 400 },
             { calls, R"({"app":"k","device":"d","calls":[{"name":"x"}]})", 400 },
             { calls, R"({"app":"k","device":"d","calls":[{"call":"x","attributes":[1]}]})", 400 },
             { "/services/collect/unknown/v1/calls", R"({"app":"k","device":"d","calls":[]})", 404 },
         }) {
        EXPECT_EQ(post(path, body, "application/json"), status) << body;
    }
    auto& collector = *backend->eventCollector();
    auto analytics = collector.eventsOf("appAnalytics");
    ASSERT_EQ(analytics.size(), 2u) << "a refused batch keeps none of its calls";
    EXPECT_EQ(analytics[0].subject, "tagEvent");
    EXPECT_EQ(analytics[0].eventName, "Article");
    EXPECT_EQ(analytics[0].field("url"), "u");
    // A number is accepted here and kept as text, whereas the audience service answers a numeric
    // attribute with 400.
    EXPECT_EQ(analytics[0].field("n"), "3");
    EXPECT_EQ(analytics[1].subject, "openSession");
    ASSERT_EQ(collector.eventsOf("tagManager").size(), 1u);
    EXPECT_TRUE(collector.eventsOf("eventTracker").empty());
    auto listing = demo::EventCollector::describe(collector.events());
    EXPECT_NE(listing.find(" appAnalytics tagEvent Article [no session] url=u n=3\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" tagManager dataLayer.push GTM-1 "), std::string::npos) << listing;

    httplib::SSLClient c("127.0.0.1", backend->accountService()->port());
    c.set_ca_cert_path(backend->accountService()->certificateAuthorityPath().c_str());
    c.enable_server_certificate_verification(true);
    auto container = c.Get("/services/collect/tagManager/v1/container/GTM-HVQPROD");
    ASSERT_TRUE(container);
    EXPECT_EQ(container->status, 200);
    EXPECT_NE(container->body.find("\"id\":\"GTM-HVQPROD\""), std::string::npos);
    auto bad = c.Get("/services/collect/tagManager/v1/container/a%2Fb");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}
