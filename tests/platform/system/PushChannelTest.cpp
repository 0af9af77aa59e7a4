// The push channel against a stream server of the test's own on 127.0.0.1.

#include "platform/system/PushChannel.h"

#include "platform/core/RunLoop.h"
#include "platform/net/URLSession.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Serves /token and /stream/<token>: each stream sends the chunks queued
// for it, then ends when told to (or holds on).
class StreamServer {
public:
    StreamServer()
    {
        server.Post("/token", [](httplib::Request const&, httplib::Response& res) {
            res.set_content(R"({"token":"a0b1c2"})", "application/json");
        });
        // The body is a well-formed push event, so a channel that read the stream without looking
        // at the status would deliver it.
        server.Get("/refuse/.*", [](httplib::Request const&, httplib::Response& res) {
            res.status = 503;
            res.set_content("event: push\ndata: {\"aps\":{}}\n\n", "text/event-stream");
        });
        server.Get("/stream/.*", [this](httplib::Request const&, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                ++opened;
                changed.notify_all();
            }
            // The library calls this again and again for the same response until it is done. One
            // call blocks until there is something to do, then sends one chunk or ends the stream.
            res.set_chunked_content_provider("text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || endStream || !chunks.empty(); });
                if (stopping || endStream) {
                    // Cleared so that one end() closes one stream and the connection that follows
                    // stays open. The end is checked before the queue, so chunks still waiting go
                    // to the next stream.
                    endStream = false;
                    sink.done();
                    return true;
                }
                std::string chunk = chunks.front();
                chunks.pop_front();
                // Released before writing, which may block on the network, so that send() and
                // end() on the test's thread are not held up.
                lock.unlock();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Tests may connect as soon as the constructor returns, and the stop in the destructor
        // needs a server that is running.
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~StreamServer()
    {
        {
            // The waiting streams are woken first. A handler left asleep on the condition would
            // keep the server's threads, and so the join, from ending.
            std::lock_guard lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        server.stop();
        thread.join();
    }
    void send(std::string chunk)
    {
        std::lock_guard lock(mutex);
        chunks.push_back(std::move(chunk));
        changed.notify_all();
    }
    void end()
    {
        std::lock_guard lock(mutex);
        endStream = true;
        changed.notify_all();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> chunks;
    bool endStream = false;
    bool stopping = false;
    int opened = 0;
};

bool runUntil(std::function<bool()> const& predicate) { return core::RunLoop::main().runUntil(predicate, 20, 20); }

class PushChannelTest : public ::testing::Test {
protected:
    ~PushChannelTest() override
    {
        // The channel goes while the server still runs and while the received vector, which its
        // callback fills, still exists.
        channel.reset();
        net::URLSession::resetForTesting();
        core::RunLoop::resetForTesting();
    }
    std::shared_ptr<sys::PushChannel> make(std::string streamPath = "/stream/")
    {
        sys::PushChannel::Options options;
        options.tokenURL = server.base() + "/token";
        options.streamBaseURL = server.base() + streamPath;
        // Waits of milliseconds keep the reconnects well inside the 20 given to runUntil.
        options.initialBackoffSeconds = 0.01;
        options.maximumBackoffSeconds = 0.04;
        options.maximumEventBytes = 1024;
        // The path is the same for each channel a test makes, so a second one finds the token the
        // first one kept.
        options.tokenPath = container.home() + "/push-token";
        channel = sys::PushChannel::make(options);
        return channel;
    }

    hvq::testing::TempContainer container;
    StreamServer server;
    std::shared_ptr<sys::PushChannel> channel;
    std::vector<core::Value> received;
};

}

TEST_F(PushChannelTest, HandsOutAKeptTokenAndDeliversEachAlertOfTheStream)
{
    make();
    std::optional<std::vector<std::uint8_t>> token;
    // A failure becomes an empty token, so the wait ends at once and the comparison below fails,
    // instead of the test running into its time limit.
    channel->requestToken([&](auto result) { token = result ? result.value() : std::vector<std::uint8_t> {}; });
    ASSERT_TRUE(runUntil([&] { return token.has_value(); }));
    // The answer's text is read as hex, two digits to a byte: "a0b1c2" is three bytes.
    EXPECT_EQ(*token, (std::vector<std::uint8_t> { 0xa0, 0xb1, 0xc2 }));
    // The next run gets the same token without asking.
    server.server.Post("/token", [](httplib::Request const&, httplib::Response& res) { res.status = 500; });
    std::optional<std::vector<std::uint8_t>> again;
    make()->requestToken([&](auto result) { again = result ? result.value() : std::vector<std::uint8_t> {}; });
    ASSERT_TRUE(runUntil([&] { return again.has_value(); }));
    EXPECT_EQ(*again, *token);

    channel->start(*token, [&](core::Value const& payload) { received.push_back(payload); });
    ASSERT_TRUE(runUntil([&] { return channel->isConnected(); }));
    // Split anywhere, with comments, CRLF and an event of another name.
    server.send(": open\n\nevent: push\ndata: {\"aps\":{\"alert\":");
    // Completes the JSON begun in the chunk before, so an event has to be put together across
    // reads. A blank line in CRLF ends it like a plain one, and the event named "other" is passed
    // over.
    server.send("\"One\"}}\r\n\r\nevent: other\ndata: {}\n\n");
    // Two data lines of one event are joined by a newline, which JSON takes as white space;
    // neither line could be parsed alone.
    server.send("event: push\ndata: {\"aps\":\ndata: {\"alert\":\"Two\"}}\n\n");
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0]["aps"]["alert"].stringView(), "One");
    EXPECT_EQ(received[1]["aps"]["alert"].stringView(), "Two");
}

TEST_F(PushChannelTest, RefusesBadAlertsAndReconnectsAfterTheStreamEnds)
{
    // A token can be handed straight to start; requestToken is not needed first.
    make()->start({ 0xa0 }, [&](core::Value const& payload) { received.push_back(payload); });
    ASSERT_TRUE(runUntil([&] { return channel->isConnected(); }));
    std::string huge(5000, 'x');
    // Valid JSON, but an array where a payload has to be an object.
    server.send("event: push\ndata: [1,2]\n\n");
    // Over 5000 bytes against a limit of 1024 for one event. It must be dropped without losing the
    // events behind it.
    server.send("event: push\ndata: {\"a\":\"" + huge + "\"}\n\n");
    server.send("event: push\ndata: " + std::string(2000, '[') + "\n\n");
    server.send("event: push\ndata: {\"aps\":{\"alert\":5}}\n\n");
    ASSERT_TRUE(runUntil([&] { return received.size() == 1; }));
    // The good alert was sent last on the same stream, so the three before it have been dealt with
    // by the time it is received.
    EXPECT_EQ(channel->refusedEventCount(), 3u);
    EXPECT_TRUE(received[0]["aps"]["alert"].isNumber()); // the app decides what a wrong type means

    server.end();
    // Both parts are needed: isConnected may still be true from the first stream until its end is
    // noticed, and the count tells the new connection from the old.
    ASSERT_TRUE(runUntil([&] { return channel->connectionCount() == 2 && channel->isConnected(); }));
    server.send("event: push\ndata: {\"after\":1}\n\n");
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }));
    channel->stop();
    // Takes effect within the call; the loop does not run in between.
    EXPECT_FALSE(channel->isConnected());
}

TEST_F(PushChannelTest, AnErrorAnswerIsNoStreamAndTheWaitGrowsToItsLimit)
{
    make("/refuse/")->start({ 0xa0 }, [&](core::Value const& payload) { received.push_back(payload); });
    // The wait starts at 0.01 and grows with the refused attempts, so reaching 0.04 takes more
    // than one of them.
    ASSERT_TRUE(runUntil([&] { return channel->currentBackoffSeconds() >= 0.04; }));
    EXPECT_TRUE(received.empty());
    // An attempt answered with 503 does not count as a connection.
    EXPECT_EQ(channel->connectionCount(), 0u);
    // The wait above would also accept a value beyond the limit; this one holds it to exactly
    // 0.04.
    EXPECT_DOUBLE_EQ(channel->currentBackoffSeconds(), 0.04);
}
