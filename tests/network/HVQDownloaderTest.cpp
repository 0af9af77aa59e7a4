/*
 * Drives HVQDownloader against a loopback HTTP server and checks how it reports results. The first
 * test queues seven downloads, holds the server's handlers on a gate to measure how many run
 * together, then compares the per-item callbacks with the list given to the completion. The second
 * test covers an empty list and a configuration that brings its own session.
 */
#include "NetworkTestSupport.h"

#include "network/HVQDownloader.h"

using namespace networktest;

class Downloader : public NetworkTest { };

TEST_F(Downloader, DownloadsEveryItemAndCompletesOnceWithAllResponses)
{
    LoopbackServer server;
    Gate gate;
    std::atomic<int> running { 0 }, most { 0 };
    server.server.Get(R"(/file/(\d+))", [&](httplib::Request const& request, httplib::Response& response) {
        int now = ++running;
        // Raises the recorded peak without a lock. If the exchange fails, seen is reloaded: with
        // now 3 and seen 2, another handler storing 4 first makes 3 > 4 false and the loop ends.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) { }
        gate.wait();
        --running;
        // Item 3 still gets its body, so its response must hold data and no error despite the 404.
        if (request.matches[1] == "3")
            response.status = 404;
        response.set_content("file " + std::string(request.matches[1]), "text/plain");
    });
    HVQDownloader downloader(*HVQDownloaderConfiguration::defaultDownloaderConfiguration());
    EXPECT_EQ(downloader.session(), net::URLSession::shared());
    std::vector<std::shared_ptr<HVQDownloadRequestItem>> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(std::make_shared<HVQDownloadRequestItem>(server.makeURL("/file/" + std::to_string(i))));
    items.push_back(std::make_shared<HVQDownloadRequestItem>(*core::URL::parse("http://127.0.0.1:1/down")));

    std::mutex mutex;
    std::vector<std::string> each;
    Signal done;
    std::vector<std::shared_ptr<HVQDownloadResponse const>> all;
    downloader.downloadRequests(
        items,
        [&](auto const& response) {
            std::lock_guard lock(mutex);
            each.push_back(response->originalRequest().URL().absoluteString());
        },
        [&](auto const& responses, core::Error const* error) {
            EXPECT_EQ(error, nullptr);
            std::lock_guard lock(mutex);
            all = responses;
            done.fire();
        });
    // Opening only after four handlers are held lets the peak reach the limit.
    gate.waitForWaiters(4);
    gate.open();
    ASSERT_TRUE(done.waitFor());
    EXPECT_LE(most.load(), 4) << "at most four downloads at once";
    // The completion fires done while still holding this mutex, so locking here waits until all is
    // assigned and the callback has let go.
    std::lock_guard lock(mutex);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(each.size(), 7u);
    int failed = 0;
    for (auto const& response : all) {
        EXPECT_EQ(response->originalRequest().valueForHTTPHeaderField("HVQ-App-Type"), "1");
        if (response->error()) {
            ++failed;
            EXPECT_FALSE(response->data());
        } else {
            EXPECT_EQ(*response->data(), "file " + response->originalRequest().URL().lastPathComponent());
        }
    }
    EXPECT_EQ(failed, 1) << "an HTTP error status is an answer, only the server that is down fails";
    EXPECT_EQ(done.count(), 1);
}

TEST_F(Downloader, AnEmptyListCompletesWithNoResponsesOnItsOwnSession)
{
    HVQDownloaderConfiguration configuration;
    configuration.setSessionConfiguration(net::URLSessionConfiguration::defaultConfiguration());
    HVQDownloader downloader(configuration);
    EXPECT_NE(downloader.session(), net::URLSession::shared());
    Signal done;
    downloader.downloadRequests({}, nullptr, [&](auto const& responses, core::Error const* error) {
        EXPECT_TRUE(responses.empty());
        EXPECT_EQ(error, nullptr);
        done.fire();
    });
    EXPECT_TRUE(done.waitFor());
}
