// 1,000 small GET requests on loopback through HVQNetworkClient beside the
// same requests through a bare libcurl easy handle that is reused (so its
// connection is kept), against the same in-process server, in the same run.
// Each client pass is followed by a bare pass, untimed, and the counter
// "vs_bare" is the client's time over the bare one's, so a machine busy with
// other work slows both sides alike. "sleeps" counts the process's
// voluntary context switches per request in the client's passes (a thread
// that waits for the next hand-off) and "cpu_us" the process's processor
// time per request in them, which load changes little. The client's "all
// enqueued" pass, four requests at a time, is compared with bare libcurl
// four at a time too (one multi handle, four reused easy handles).
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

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

// A reused easy handle with the client's headers, for the bare passes.
class BareCurl {
public:
    BareCurl()
        : m_url(server().url())
        , m_easy(curl_easy_init())
        , m_headers(identityHeaders())
    {
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_body);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    }
    ~BareCurl()
    {
        curl_easy_cleanup(m_easy);
        curl_slist_free_all(m_headers);
    }
    BareCurl(BareCurl const&) = delete;
    BareCurl& operator=(BareCurl const&) = delete;

    bool pass()
    {
        for (int i = 0; i < requestCount; ++i) {
            m_body.clear();
            if (curl_easy_perform(m_easy) != CURLE_OK)
                return false;
        }
        benchmark::DoNotOptimize(m_body);
        return true;
    }

private:
    std::string m_url;
    CURL* m_easy;
    curl_slist* m_headers;
    std::string m_body;
};

// Four reused easy handles on one multi handle, each taking the next
// request as soon as its last one is done: bare libcurl four at a time,
// with distinct URLs as the client's pass has them.
class BareCurlFourAtATime {
public:
    static constexpr int width = 4;

    BareCurlFourAtATime()
        : m_multi(curl_multi_init())
        , m_headers(identityHeaders())
    {
        for (int i = 0; i < requestCount; ++i)
            m_urls.push_back(server().url() + "?i=" + std::to_string(i));
        for (auto& easy : m_easy) {
            easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &m_body);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        }
    }
    ~BareCurlFourAtATime()
    {
        for (auto* easy : m_easy)
            curl_easy_cleanup(easy);
        curl_multi_cleanup(m_multi);
        curl_slist_free_all(m_headers);
    }
    BareCurlFourAtATime(BareCurlFourAtATime const&) = delete;
    BareCurlFourAtATime& operator=(BareCurlFourAtATime const&) = delete;

    bool pass()
    {
        int next = 0;
        int running = 0;
        bool ok = true;
        auto start = [&](CURL* easy) {
            curl_easy_setopt(easy, CURLOPT_URL, m_urls[static_cast<std::size_t>(next++)].c_str());
            curl_multi_add_handle(m_multi, easy);
            ++running;
        };
        for (auto* easy : m_easy) {
            if (next < requestCount)
                start(easy);
        }
        while (running > 0) {
            int active = 0;
            curl_multi_perform(m_multi, &active);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                ok = ok && message->data.result == CURLE_OK;
                CURL* easy = message->easy_handle;
                curl_multi_remove_handle(m_multi, easy);
                --running;
                if (next < requestCount)
                    start(easy);
            }
            if (running > 0)
                curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
        benchmark::DoNotOptimize(m_body);
        m_body.clear();
        return ok;
    }

private:
    CURLM* m_multi;
    curl_slist* m_headers;
    CURL* m_easy[width] {};
    std::vector<std::string> m_urls;
    std::string m_body;
};

using Seconds = std::chrono::duration<double>;

struct Usage {
    long switches;
    double cpuSeconds;
};

Usage usage()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds
        = [](timeval time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; };
    return { usage.ru_nvcsw, seconds(usage.ru_utime) + seconds(usage.ru_stime) };
}

void reportUsage(benchmark::State& state, long switches, double cpuSeconds)
{
    auto requests = static_cast<double>(std::max<std::int64_t>(1, state.iterations() * requestCount));
    state.counters["sleeps"] = static_cast<double>(switches) / requests;
    state.counters["cpu_us"] = cpuSeconds * 1e6 / requests;
}

// Times one client pass, then a bare pass outside the benchmark's clock.
class Comparison {
public:
    explicit Comparison(benchmark::State& state)
        : m_state(state)
    {
    }
    ~Comparison()
    {
        if (m_bare > 0)
            m_state.counters["vs_bare"] = m_client / m_bare;
        if (m_bareFour > 0)
            m_state.counters["vs_bare_four_at_a_time"] = m_client / m_bareFour;
        reportUsage(m_state, m_switches, m_cpu);
        m_state.SetItemsProcessed(m_state.iterations() * requestCount);
    }
    Comparison(Comparison const&) = delete;
    Comparison& operator=(Comparison const&) = delete;

    template<typename Pass> bool measure(Pass const& clientPass)
    {
        auto before = usage();
        auto start = std::chrono::steady_clock::now();
        bool ok = clientPass();
        m_client += Seconds(std::chrono::steady_clock::now() - start).count();
        auto after = usage();
        m_switches += after.switches - before.switches;
        m_cpu += after.cpuSeconds - before.cpuSeconds;
        m_state.PauseTiming();
        start = std::chrono::steady_clock::now();
        ok = m_curl.pass() && ok;
        m_bare += Seconds(std::chrono::steady_clock::now() - start).count();
        if (m_curlFour) {
            start = std::chrono::steady_clock::now();
            ok = m_curlFour->pass() && ok;
            m_bareFour += Seconds(std::chrono::steady_clock::now() - start).count();
        }
        m_state.ResumeTiming();
        return ok;
    }

    // Also a bare pass four at a time after each client pass.
    void alsoFourAtATime() { m_curlFour = std::make_unique<BareCurlFourAtATime>(); }

private:
    benchmark::State& m_state;
    BareCurl m_curl;
    std::unique_ptr<BareCurlFourAtATime> m_curlFour;
    double m_client { 0 };
    double m_bare { 0 };
    double m_bareFour { 0 };
    long m_switches { 0 };
    double m_cpu { 0 };
};

// Bare libcurl passes alone: one at a time, or four at a time.
template<typename Bare> void BM_BareCurl(benchmark::State& state)
{
    Bare curl;
    auto before = usage();
    for (auto _ : state) {
        if (!curl.pass()) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    auto after = usage();
    reportUsage(state, after.switches - before.switches, after.cpuSeconds - before.cpuSeconds);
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
    Comparison comparison(state);
    for (auto _ : state) {
        comparison.measure([&] {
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
            return true;
        });
    }
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
}

// Waits on the benchmark's thread for a count of answers from other threads.
class Answers {
public:
    void expect(std::size_t count)
    {
        std::lock_guard lock(m_mutex);
        m_remaining = count;
    }
    void arrived(bool failed)
    {
        std::lock_guard lock(m_mutex);
        m_failures += failed ? 1 : 0;
        if (--m_remaining == 0)
            m_changed.notify_one();
    }
    // False when any failed.
    bool wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_remaining == 0; });
        return m_failures == 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_remaining { 0 };
    std::size_t m_failures { 0 };
};

// The platform session alone, one at a time: what the client builds on.
void BM_URLSessionOneAtATime(benchmark::State& state)
{
    auto session = net::URLSession::make(net::URLSessionConfiguration::defaultConfiguration());
    net::URLRequest const request = HVQURLRequestWithURL(*core::URL::parse(server().url()));
    Answers answers;
    Comparison comparison(state);
    for (auto _ : state) {
        bool ok = comparison.measure([&] {
            for (int i = 0; i < requestCount; ++i) {
                answers.expect(1);
                session
                    ->dataTaskWithRequest(request, [&](auto, auto, auto error) { answers.arrived(error.has_value()); })
                    ->resume();
                if (!answers.wait())
                    return false;
            }
            return true;
        });
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

// One request at a time: the client's cost per request, as the bare loop pays it.
void BM_NetworkClientOneAtATime(benchmark::State& state)
{
    auto client = std::make_shared<HVQNetworkClient>();
    net::URLRequest const request = HVQURLRequestWithURL(*core::URL::parse(server().url()));
    Answers answers;
    Comparison comparison(state);
    for (auto _ : state) {
        bool ok = comparison.measure([&] {
            for (int i = 0; i < requestCount; ++i) {
                answers.expect(1);
                client->enqueueRequest(HVQNetworkRequestItem::requestItemWithURLRequest(request),
                    [&](auto const& response) { answers.arrived(response->error() != nullptr); });
                if (!answers.wait())
                    return false;
            }
            return true;
        });
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

// All at once, as a feed update enqueues them: the queue runs four at a time.
void BM_NetworkClientAllEnqueued(benchmark::State& state)
{
    auto client = std::make_shared<HVQNetworkClient>();
    net::URLRequest const request = HVQURLRequestWithURL(*core::URL::parse(server().url()));
    Answers answers;
    Comparison comparison(state);
    comparison.alsoFourAtATime();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::shared_ptr<HVQNetworkRequestItem>> items;
        for (int i = 0; i < requestCount; ++i) {
            // Distinct URLs, so equal requests are not merged into one.
            net::URLRequest distinct = request;
            distinct.setURL(*core::URL::parse(server().url() + "?i=" + std::to_string(i)));
            items.push_back(HVQNetworkRequestItem::requestItemWithURLRequest(distinct));
        }
        state.ResumeTiming();
        bool ok = comparison.measure([&] {
            answers.expect(requestCount);
            client->enqueueRequestItems(
                items, [&](auto const& response) { answers.arrived(response->error() != nullptr); }, nullptr);
            return answers.wait();
        });
        if (!ok) {
            state.SkipWithError("requests failed");
            break;
        }
    }
}

}

BENCHMARK_TEMPLATE(BM_BareCurl, BareCurl)
    ->Name("BM_BareCurlReusedHandle")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_BareCurl, BareCurlFourAtATime)
    ->Name("BM_BareCurlFourAtATime")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(BM_CurlMultiFreshHandles)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_URLSessionOneAtATime)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_NetworkClientOneAtATime)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_NetworkClientAllEnqueued)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
