// The audience-data SDK against answers a service should not give: each
// page view ends with a clear error, and the segments stay as they were.

#include "platform/sdk/AudienceData.h"

#include "platform/core/Json.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

// Runs the page-view service on a thread of its own and points the tracker at it. A test sets
// status and answer, calls track, then reads what the handler stored in lastBody.
class AudienceDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Post("/audience/v1/pageview", [this](httplib::Request const& req, httplib::Response& res) {
            lastBody = req.body;
            res.status = status;
            res.set_content(answer, "application/json");
        });
        // Binding comes before the thread starts, so the port is known here without waiting for
        // the thread.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Without this wait, a short test could call stop() before the server's loop is running.
        while (!server.is_running())
            std::this_thread::yield();
        sdk::AudienceTracker::setServiceBaseURL("http://127.0.0.1:" + std::to_string(port) + "/audience/");
    }
    void TearDown() override
    {
        // Stopping makes listen_after_bind() return, and only then can the join finish.
        server.stop();
        thread.join();
        // The service URL is set by a static call and outlives any one tracker, so it must not
        // carry over into the next test.
        sdk::AudienceTracker::resetForTesting();
    }

    // The page view's error code, 0 for none.
    std::int64_t track(sdk::AudienceTracker& tracker)
    {
        std::atomic<bool> done { false };
        // Starts at -1, so a callback that never came can't be mistaken for 0, which means
        // success.
        std::atomic<std::int64_t> code { -1 };
        tracker.trackPageView("article", { { "section", "world" } }, [&](std::optional<core::Error> error) {
            code = error ? error->code() : 0;
            done = true;
        });
        EXPECT_TRUE(harness.runUntil([&] { return done.load(); }));
        return code;
    }

    ui::testing::Harness harness;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    int status = 200;
    std::string answer;
    std::string lastBody;
};

}

TEST_F(AudienceDataTest, BadAnswersEndWithAnErrorAndKeepTheSegments)
{
    sdk::AudienceTracker tracker("Hq7aD2kx");
    std::vector<std::vector<std::string>> heard;
    tracker.addSegmentsObserver([&](auto const& segments) { heard.push_back(segments); });
    answer = R"({"segments":["a","",7,"b"]})";
    // The empty text and the number 7 are skipped without failing the answer, which leaves "a" and
    // "b".
    EXPECT_EQ(track(tracker), 0);
    EXPECT_EQ(tracker.segments(), (std::vector<std::string> { "a", "b" })) << "only non-empty texts are segments";
    auto sent = core::Json::parse(lastBody);
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent.value()["configuration"].stringView(), "Hq7aD2kx");
    EXPECT_EQ(sent.value()["device"].stringView(), tracker.deviceID());
    EXPECT_EQ(sent.value()["attributes"]["section"].stringView(), "world");

    struct Case {
        int status;
        std::string answer;
        std::int64_t code;
    };
    // The 500 case has a well-formed body, so its "x" would turn up among the segments if the
    // status were not checked first.
    for (auto const& c : std::vector<Case> {
             { 200, "not json", sdk::AudienceDataErrorInvalidResponse },
             { 200, R"({"segments":"a,b"})", sdk::AudienceDataErrorInvalidResponse },
             { 200, "[]", sdk::AudienceDataErrorInvalidResponse },
             { 500, R"({"segments":["x"]})", sdk::AudienceDataErrorNetwork },
             { 404, "", sdk::AudienceDataErrorNetwork },
         }) {
        SCOPED_TRACE(c.answer);
        status = c.status;
        answer = c.answer;
        EXPECT_EQ(track(tracker), c.code);
        EXPECT_EQ(tracker.segments(), (std::vector<std::string> { "a", "b" }));
    }
    // Observers heard only the first, good answer; none of the five failures called them.
    EXPECT_EQ(heard.size(), 1u);

    server.stop();
    EXPECT_EQ(track(tracker), sdk::AudienceDataErrorNetwork);
    sdk::AudienceTracker::setServiceBaseURL("");
    EXPECT_EQ(track(tracker), sdk::AudienceDataErrorNoService);
}
