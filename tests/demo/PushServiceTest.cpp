// The push subscription service and push channel of the demo backend, over
// TLS on 127.0.0.1.

#include "DemoTestSupport.h"

#include "demo/PushService.h"
#include "support/TempContainer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Drives the push service from both sides: HTTP requests over TLS to the account service's port,
// and direct calls on the service object to look at stored devices or send alerts. Each test has
// its own backend and temporary folder. The stream test adds a reader thread with a client of its
// own, and it must see the stream open before it sends anything.
class PushServiceTest : public ::testing::Test {
protected:
    PushServiceTest()
    {
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = container.root() + "/demo" });
        auto started = backend->start(0);
        EXPECT_TRUE(started.ok());
        push = backend->pushService();
    }

    // Gives each caller a separate client, so a request can be made while another thread is still
    // reading its stream.
    std::unique_ptr<httplib::SSLClient> client() const
    {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", backend->accountService()->port());
        c->set_ca_cert_path(backend->accountService()->certificateAuthorityPath().c_str());
        c->enable_server_certificate_verification(true);
        return c;
    }

    // Sends any method other than GET and POST as a DELETE, and ignores the body for GET. Returns
    // 0 when there was no response and leaves lastBody as it was.
    int call(std::string const& method, std::string const& path, std::string const& body = {})
    {
        auto c = client();
        httplib::Result r = method == "GET" ? c->Get(path)
            : method == "POST"              ? c->Post(path, body, "application/json")
                                            : c->Delete(path, body, "application/json");
        if (!r)
            return 0;
        lastBody = r->body;
        return r->status;
    }

    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    // Owned by the backend, and null when the service could not open its database. The stream test
    // still uses it after the stop.
    demo::PushService* push = nullptr;
    std::string lastBody;
};

constexpr char const* devicePath = "/services/pushmobile/v1/device/newsipad/a0a1.json";
constexpr char const* tagsPath = "/services/pushmobile/v1/device/tags/newsipad/a0a1.json";

}

TEST_F(PushServiceTest, RegistersReadsChangesTagsAndDeletesADevice)
{
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(call("GET", devicePath), 404);
    EXPECT_EQ(core::Json::parse(lastBody).value()["status"].stringView(), "Not Found");

    EXPECT_EQ(
        call("POST", devicePath,
            R"({"tags":["breaking-news"],"os_version":"12","timezone":"3600","regi_id":null,"hvqs_cookie":null})"),
        200);
    auto answer = core::Json::parse(lastBody).value();
    EXPECT_EQ(answer["status"].stringView(), "OK");
    EXPECT_EQ(answer["results"][0]["tags"][0].stringView(), "breaking-news");
    EXPECT_EQ(answer["results"][0]["timezone"].stringView(), "3600");

    // Adds to the stored tags instead of replacing them: breaking-news is already there and is not
    // doubled.
    EXPECT_EQ(call("POST", tagsPath, R"({"tags":["sports-bna","breaking-news"],"hvqs_cookie":null})"), 200);
    EXPECT_EQ(push->device("newsipad", "a0a1")->tags, (std::vector<std::string> { "breaking-news", "sports-bna" }));
    // Removes just the tags named in the body; the device itself stays until its own path is
    // deleted.
    EXPECT_EQ(call("DELETE", tagsPath, R"({"tags":["breaking-news"]})"), 200);
    EXPECT_EQ(push->device("newsipad", "a0a1")->tags, (std::vector<std::string> { "sports-bna" }));

    EXPECT_EQ(call("GET", devicePath), 200);
    EXPECT_EQ(core::Json::parse(lastBody).value()["results"][0]["tags"][0].stringView(), "sports-bna");
    EXPECT_EQ(call("DELETE", devicePath), 200);
    EXPECT_FALSE(push->device("newsipad", "a0a1"));
}

TEST_F(PushServiceTest, RefusesBadRequestsWithoutChangingTheStoredDevice)
{
    ASSERT_EQ(call("POST", devicePath, R"({"tags":["breaking-news"],"os_version":"12","timezone":"0"})"), 200);
    struct Case {
        char const* method;
        std::string path;
        std::string body;
        int status;
    };
    std::string huge(1000, 'x');
    // Broken bodies, an app name that decodes to a path with "../" in it, and an id that is not
    // hex all get 400. The last case is well formed but names a device that was never registered,
    // hence 404.
    Case const cases[] = {
        { "POST", devicePath, "not json", 400 },
        { "POST", devicePath, "[1,2]", 400 },
        { "POST", devicePath, R"({"tags":[5]})", 400 },
        { "POST", devicePath, R"({"tags":"breaking-news"})", 400 },
        { "POST", tagsPath, R"({"tags":[")" + huge + R"("]})", 400 },
        { "POST", tagsPath, R"({})", 400 },
        { "POST", "/services/pushmobile/v1/device/NEWS%2F..%2F/a0a1.json", "{}", 400 },
        { "POST", "/services/pushmobile/v1/device/newsipad/not-hex.json", "{}", 400 },
        { "POST", "/services/pushmobile/v1/device/tags/newsipad/ffff.json", R"({"tags":["x"]})", 404 },
    };
    for (auto const& c : cases) {
        // Cuts the body to 40 characters so that the thousand-character tag does not flood the
        // trace.
        SCOPED_TRACE(c.path + " " + c.body.substr(0, 40));
        EXPECT_EQ(call(c.method, c.path, c.body), c.status);
    }
    EXPECT_EQ(push->device("newsipad", "a0a1")->tags, (std::vector<std::string> { "breaking-news" }));
}

TEST_F(PushServiceTest, AStreamCarriesEachAlertAndEndsPromptlyOnStop)
{
    ASSERT_EQ(call("POST", "/services/pushmobile/v1/token"), 200);
    // Copied into a string at once, because the parsed document behind the view is gone at the end
    // of this statement.
    std::string token(core::Json::parse(lastBody).value()["token"].stringView());
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(call("GET", "/services/pushmobile/v1/stream/ffff"), 404);

    std::string received;
    std::mutex mutex;
    std::condition_variable arrived;
    // The request lasts as long as the stream is open, so it needs its own thread. The callback
    // runs there, which is why received is touched under the mutex while the reader lives.
    std::thread reader([&] {
        auto c = client();
        c->set_read_timeout(30);
        c->Get("/services/pushmobile/v1/stream/" + token, [&](char const* data, std::size_t length) {
            std::lock_guard lock(mutex);
            received.append(data, length);
            arrived.notify_all();
            return true;
        });
    });
    // An alert sent before the stream is open would have no reader to reach.
    ASSERT_TRUE(push->waitForStreams(token, 1, 10));
    // A payload has to be a JSON object and the token a known one; otherwise send reports false.
    EXPECT_FALSE(push->send(token, "[1]"));
    EXPECT_FALSE(push->send("ffff", "{}"));
    EXPECT_TRUE(push->send(token, "{\"aps\":{\"alert\":\"Hello\\nworld\"}}"));
    {
        std::unique_lock lock(mutex);
        // A blank line ends an event. The search starts at offset 10, so a blank line in the first
        // few characters is not taken for the end of the alert.
        EXPECT_TRUE(arrived.wait_for(
            lock, std::chrono::seconds(10), [&] { return received.find("\n\n", 10) != std::string::npos; }));
        EXPECT_NE(received.find("event: push\ndata: {\"aps\":{\"alert\":\"Hello\\nworld\"}}\n\n"), std::string::npos)
            << received;
    }
    // The admin path of the plain server reaches the same stream.
    httplib::Client plain("127.0.0.1", backend->port());
    auto admin = plain.Post("/demo/push/" + token, R"({"aps":{"alert":"Second"}})", "application/json");
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->status, 200);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(arrived.wait_for(
            lock, std::chrono::seconds(10), [&] { return received.find("Second") != std::string::npos; }));
    }
    // With no heartbeat due, only the stop itself can end the stream.
    push->setHeartbeatSeconds(100000);
    backend->stop();
    // Returns only once the stream has ended, so a stop that left it open would show as a long
    // wait here.
    reader.join();
    EXPECT_EQ(push->openStreamCount(token), 0u);
}
