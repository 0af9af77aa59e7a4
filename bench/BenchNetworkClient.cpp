// 1,000 small GET requests on loopback through HVQNetworkClient beside the
// same requests through a bare libcurl easy handle that is reused (so its
// connection is kept), against the same in-process server, in the same run.
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int requestCount = 1000;

// A keep-alive server on 127.0.0.1 answering a small JSON body.
class Server {
public:
    Server()
    {
        m_server.set_keep_alive_max_count(1'000'000);
        m_server.Get("/small.json", [](httplib::Request const&, httplib::Response& response) {
            response.set_content(R"({"ok":true,"n":1})", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~Server()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/small.json"; }

private:
    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
};

Server& server()
{
    static Server instance;
    return instance;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(size * count, '\0');
    return size * count;
}

void BM_BareCurlReusedHandle(benchmark::State& state)
{
    std::string const url = server().url();
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    for (auto _ : state) {
        for (int i = 0; i < requestCount; ++i) {
            body.clear();
            if (curl_easy_perform(easy) != CURLE_OK) {
                state.SkipWithError("curl failed");
                break;
            }
        }
        benchmark::DoNotOptimize(body);
    }
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations() * requestCount);
}

// One request at a time: the client's cost per request, as the bare loop pays it.
void BM_NetworkClientOneAtATime(benchmark::State& state)
{
    auto client = std::make_shared<HVQNetworkClient>();
    net::URLRequest const request = HVQURLRequestWithURL(*core::URL::parse(server().url()));
    std::mutex mutex;
    std::condition_variable changed;
    for (auto _ : state) {
        for (int i = 0; i < requestCount; ++i) {
            bool done = false;
            bool failed = false;
            client->enqueueRequest(HVQNetworkRequestItem::requestItemWithURLRequest(request), [&](auto const& response) {
                std::lock_guard lock(mutex);
                failed = response->error() != nullptr;
                done = true;
                changed.notify_one();
            });
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done; });
            if (failed) {
                state.SkipWithError("request failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * requestCount);
}

// All at once, as a feed update enqueues them: the queue runs four at a time.
void BM_NetworkClientAllEnqueued(benchmark::State& state)
{
    auto client = std::make_shared<HVQNetworkClient>();
    net::URLRequest const request = HVQURLRequestWithURL(*core::URL::parse(server().url()));
    std::mutex mutex;
    std::condition_variable changed;
    for (auto _ : state) {
        std::vector<std::shared_ptr<HVQNetworkRequestItem>> items;
        for (int i = 0; i < requestCount; ++i) {
            // Distinct URLs, so equal requests are not merged into one.
            net::URLRequest distinct = request;
            distinct.setURL(*core::URL::parse(server().url() + "?i=" + std::to_string(i)));
            items.push_back(HVQNetworkRequestItem::requestItemWithURLRequest(distinct));
        }
        bool done = false;
        std::size_t failures = 0;
        client->enqueueRequestItems(items, nullptr, [&](auto const& responses, core::Error const*) {
            std::lock_guard lock(mutex);
            for (auto const& response : responses)
                failures += response->error() ? 1 : 0;
            done = true;
            changed.notify_one();
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return done; });
        if (failures) {
            state.SkipWithError("requests failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * requestCount);
}

}

BENCHMARK(BM_BareCurlReusedHandle)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_NetworkClientOneAtATime)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_NetworkClientAllEnqueued)->Unit(benchmark::kMillisecond)->MinTime(2);
