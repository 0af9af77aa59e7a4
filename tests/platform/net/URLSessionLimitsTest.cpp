/*
 * Loads bodies that never end, or that inflate far past their size on the wire, and checks that
 * the session's total deadline and its body limit each end the load with an error that names the
 * cause. Both tests install the same endless handlers, which run until the client goes or the test
 * raises its stop flag. Each test builds its own session from a changed configuration, passes it
 * to the fixture's load and examines the answer that comes back.
 */
#include "SessionTestSupport.h"

#include "platform/core/Gzip.h"
#include "platform/net/URLError.h"

#include <atomic>

using namespace net;
using nettest::SessionTest;

namespace {

using LoadLimits = SessionTest;

// Bytes without end: one at a time, each sent once the one before has gone
// out (never idle, however slow the machine), or 64 KiB blocks as fast as
// they are taken, until the client goes or the server stops.
void serveEndless(nettest::LoopbackServer& server, std::atomic<bool>& stop)
{
    server.server.Get("/drip", [&](httplib::Request const&, httplib::Response& response) {
        // A provider that returns false ends its response, so a raised stop flag and a failed
        // write (the client has hung up) both break the drip.
        response.set_chunked_content_provider(
            "application/json", [&](size_t, httplib::DataSink& sink) { return !stop && sink.write(" ", 1); });
    });
    server.server.Get("/flood", [&](httplib::Request const&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
            // Sixteen of these 65536-byte blocks make exactly 1 MiB, so the seventeenth is the
            // first to pass the limit used below.
            static std::string const block(64u << 10, 'x');
            return !stop && sink.write(block.data(), block.size());
        });
    });
}

}

TEST_F(LoadLimits, ADrippingServerIsCutOffAtTheLoadsTotalDeadline)
{
    std::atomic<bool> stop { false };
    serveEndless(server, stop);
    auto configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.setTimeoutIntervalForResource(0.5);
    auto bounded = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
    URLRequest request(server.makeURL("/drip"));
    // Far longer than the whole deadline: only the total can end it.
    request.setTimeoutInterval(20);
    auto answer = load(request, bounded);
    // Raised before the assertions, because a failed ASSERT returns at once and would leave the
    // handler dripping.
    stop = true;
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain(), URLErrorDomain);
    EXPECT_EQ(answer.error->code(), URLError::TimedOut);
    // An idle time-out carries the same TimedOut code, so only the debug text tells which of the
    // two limits fired.
    auto const* detail = answer.error->userInfo()["NSDebugDescription"].asString();
    ASSERT_TRUE(detail);
    EXPECT_NE(detail->find("total time limit"), std::string::npos) << *detail;
}

TEST_F(LoadLimits, BodiesBeyondTheLimitFailWithTheirOwnError)
{
    std::atomic<bool> stop { false };
    serveEndless(server, stop);
    // 4 MiB of zeros compress to a few KiB: the limit counts what they inflate to.
    std::string bomb = core::gzip::deflate(std::string(4u << 20, '\0'));
    // Keeps the test meaningful: with under 65536 bytes on the wire, a count of compressed bytes
    // could never reach 1 MiB.
    ASSERT_LT(bomb.size(), 64u << 10);
    server.server.Get("/bomb", [&](httplib::Request const&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(bomb, "application/json");
    });
    server.server.Get("/small", [](httplib::Request const&, httplib::Response& response) {
        response.set_content(std::string(1000, 'y'), "application/json");
    });

    struct Case {
        char const* path;
        std::uint64_t sessionLimit;
        std::uint64_t requestLimit;
    };
    // A zero request limit leaves the session's in force. In the last case 4 MiB would fit the
    // session's 256 MiB, so the failure at 1 MiB shows that the request's own limit wins.
    for (auto const& one : { Case { "/flood", 1u << 20, 0 }, Case { "/flood", 0, 1u << 20 },
             Case { "/bomb", 1u << 20, 0 }, Case { "/bomb", std::uint64_t(256) << 20, 1u << 20 } }) {
        SCOPED_TRACE(std::string(one.path) + " session " + std::to_string(one.sessionLimit) + " request "
            + std::to_string(one.requestLimit));
        auto configuration = URLSessionConfiguration::defaultConfiguration();
        if (one.sessionLimit)
            configuration.setMaximumResponseBodyBytes(one.sessionLimit);
        auto bounded = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
        URLRequest request(server.makeURL(one.path));
        request.setMaximumResponseBodyBytes(one.requestLimit);
        auto answer = load(request, bounded);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->code(), URLError::DataLengthExceedsMaximum);
        EXPECT_EQ(answer.error->localizedDescription(), "The resource exceeds the maximum size.");
        auto const* detail = answer.error->userInfo()["NSDebugDescription"].asString();
        ASSERT_TRUE(detail);
        // 1 << 20 is 1048576, the limit in force in every case, whichever side set it.
        EXPECT_NE(detail->find("larger than the 1048576 bytes"), std::string::npos) << *detail;
        EXPECT_FALSE(answer.data && answer.data->size() > (1u << 20));

        // Within the limit, the same session answers as ever.
        auto small = load(URLRequest(server.makeURL("/small")), bounded);
        EXPECT_FALSE(small.error);
        ASSERT_TRUE(small.data);
        EXPECT_EQ(small.data->size(), 1000u);
    }
    stop = true;
}
