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

// A keep-alive server on 127.0.0.1 answering a small body.
class Server {
public:
    Server()
    {
        m_server.set_keep_alive_max_count(1'000'000);
        // Headers and body go out in two writes; without this, delayed ACKs
        // stall every answer and hide both clients' own costs.
        m_server.set_tcp_nodelay(true);
        m_server.Get("/small.json", [](httplib::Request const&, httplib::Response& response) {
            // A type the server does not compress: its brotli encoder would
            // otherwise cost more than either client and hide the difference.
            response.set_content(R"({"ok":true,"n":1})", "application/octet-stream");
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

// The same request the client sends: its identity headers, and compressed
// answers accepted (the platform offers every encoding curl decodes).
curl_slist* identityHeaders()
{
    curl_slist* list = nullptr;
    net::HTTPHeaders const identity = HVQAppIdentityHeaders();
    for (auto const& [name, value] : identity.fields())
        list = curl_slist_append(list, (name + ": " + value).c_str());
    return list;
}

void BM_BareCurlReusedHandle(benchmark::State& state)
{
    std::string const url = server().url();
    CURL* easy = curl_easy_init();
    curl_slist* headers = identityHeaders();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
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
    curl_slist_free_all(headers);
    state.SetItemsProcessed(state.iterations() * requestCount);
}

// A fresh easy handle per request on one multi handle (its connection cache
// keeps the connection), as the platform's engine drives curl.
void BM_CurlMultiFreshHandles(benchmark::State& state)
{
    std::string const url = server().url();
    CURLM* multi = curl_multi_init();
    curl_slist* headers = identityHeaders();
    std::string body;
    for (auto _ : state) {
        for (int i = 0; i < requestCount; ++i) {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_multi_add_handle(multi, easy);
            int running = 1;
            while (running) {
                curl_multi_perform(multi, &running);
                if (running)
                    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
    }
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    state.SetItemsProcessed(state.iterations() * requestCount);
}

// The platform session alone, one at a time: what the client builds on.
void BM_URLSessionOneAtATime(benchmark::State& state)
{
    auto session = net::URLSession::make(net::URLSessionConfiguration::defaultConfiguration());
    net::URLRequest const request = HVQURLRequestWithURL(*core::URL::parse(server().url()));
    std::mutex mutex;
    std::condition_variable changed;
    for (auto _ : state) {
        for (int i = 0; i < requestCount; ++i) {
            bool done = false;
            session
                ->dataTaskWithRequest(request,
                    [&](auto, auto, auto) {
                        std::lock_guard lock(mutex);
                        done = true;
                        changed.notify_one();
                    })
                ->resume();
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done; });
        }
    }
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
            client->enqueueRequest(
                HVQNetworkRequestItem::requestItemWithURLRequest(request), [&](auto const& response) {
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

BENCHMARK(BM_BareCurlReusedHandle)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_CurlMultiFreshHandles)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_URLSessionOneAtATime)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_NetworkClientOneAtATime)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_NetworkClientAllEnqueued)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
