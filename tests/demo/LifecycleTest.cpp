// Starting, stopping and restarting the backend.

#include "DemoTestSupport.h"

TEST(LifecycleTest, StartsStopsAndStartsAgainOnItsPort)
{
    demo::Backend backend({ .seed = 2 });
    EXPECT_FALSE(backend.isRunning());
    auto port = backend.start(0);
    ASSERT_TRUE(port.ok());
    EXPECT_GT(port.value(), 0);
    EXPECT_TRUE(backend.isRunning());
    EXPECT_EQ(backend.baseURL(), "http://127.0.0.1:" + std::to_string(port.value()));
    EXPECT_EQ(backend.sectionListURL(), backend.baseURL() + "/cms/mobile/v5/json/ipad/latestfeed.json");
    EXPECT_EQ(backend.articleAPIBaseURL(), backend.baseURL() + "/services/asset/v1/batch/publish");
    // A second start keeps the running server.
    EXPECT_EQ(backend.start(0).value(), port.value());

    // Another server cannot take the port.
    demo::Backend other({ .seed = 2 });
    EXPECT_FALSE(other.start(port.value()).ok());

    backend.stop();
    EXPECT_FALSE(backend.isRunning());
    httplib::Client client("127.0.0.1", port.value());
    EXPECT_FALSE(client.Get("/cms/mobile/v5/json/ipad/latestfeed.json"));

    auto again = backend.start(port.value());
    ASSERT_TRUE(again.ok()) << again.error().localizedDescription();
    EXPECT_EQ(again.value(), port.value());
    auto res = client.Get("/cms/mobile/v5/json/ipad/latestfeed.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    backend.stop();
    backend.stop();
}

TEST(LifecycleTest, StoppingReleasesHeldRequests)
{
    demo::Backend backend({});
    auto port = backend.start(0);
    ASSERT_TRUE(port.ok());
    backend.setFault(demo::Fault::Hold);
    int status = -1;
    std::thread waiting([&] {
        auto res = httplib::Client("127.0.0.1", port.value()).Get("/cms/mobile/v5/json/ipad/world.json");
        status = res ? res->status : 0;
    });
    ASSERT_TRUE(backend.waitForHeldRequests(1, 60));
    backend.stop();
    waiting.join();
    EXPECT_FALSE(backend.isRunning());
    EXPECT_NE(status, -1);
}
