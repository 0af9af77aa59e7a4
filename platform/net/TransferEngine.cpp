#include "platform/net/TransferEngine.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/net/TLSTrust.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace net::detail {

using SteadyClock = std::chrono::steady_clock;

class Transfer {
public:
    HopRequest request;
    std::shared_ptr<TransferClient> client;

    // Engine thread only.
    CURL* easy { nullptr };
    curl_slist* headerList { nullptr };
    bool started { false };
    bool finished { false };
    SteadyClock::time_point lastActivity;
    curl_off_t lastUp { 0 };
    curl_off_t lastDown { 0 };
    int status { 0 };
    std::string httpVersion;
    HTTPHeaders headers;
    bool headersDelivered { false };
    bool aborted { false };
    char errorBuffer[CURL_ERROR_SIZE] {};
    std::optional<std::string> trustedCertificatesFile;
};

namespace {

    // libcurl and the twenty-odd libraries it brings (TLS, Kerberos, LDAP,
    // SSH, RTMP) load with the first engine rather than with the program:
    // linked, they cost every start some 14 million instructions of symbol
    // lookups before main(), headless runs and every test included.
    struct Curl {
        decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
        decltype(&::curl_easy_init) easyInit = nullptr;
        decltype(&::curl_easy_reset) easyReset = nullptr;
        decltype(&::curl_easy_setopt) easySetopt = nullptr;
        decltype(&::curl_easy_strerror) easyStrerror = nullptr;
        decltype(&::curl_global_init) globalInit = nullptr;
        decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
        decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
        decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
        decltype(&::curl_multi_init) multiInit = nullptr;
        decltype(&::curl_multi_perform) multiPerform = nullptr;
        decltype(&::curl_multi_poll) multiPoll = nullptr;
        decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
        decltype(&::curl_multi_timeout) multiTimeout = nullptr;
        decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
        decltype(&::curl_slist_append) slistAppend = nullptr;
        decltype(&::curl_slist_free_all) slistFreeAll = nullptr;

        template<typename F> static bool resolve(void* library, char const* name, F& function)
        {
            function = reinterpret_cast<F>(::dlsym(library, name));
            return function != nullptr;
        }
    };

    Curl const& curl()
    {
        static Curl const functions = [] {
            Curl made;
            // Kept for the life of the process, as the engine is.
            void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
            bool loaded = library && Curl::resolve(library, "curl_easy_cleanup", made.easyCleanup)
                && Curl::resolve(library, "curl_easy_init", made.easyInit)
                && Curl::resolve(library, "curl_easy_reset", made.easyReset)
                && Curl::resolve(library, "curl_easy_setopt", made.easySetopt)
                && Curl::resolve(library, "curl_easy_strerror", made.easyStrerror)
                && Curl::resolve(library, "curl_global_init", made.globalInit)
                && Curl::resolve(library, "curl_multi_add_handle", made.multiAddHandle)
                && Curl::resolve(library, "curl_multi_cleanup", made.multiCleanup)
                && Curl::resolve(library, "curl_multi_info_read", made.multiInfoRead)
                && Curl::resolve(library, "curl_multi_init", made.multiInit)
                && Curl::resolve(library, "curl_multi_perform", made.multiPerform)
                && Curl::resolve(library, "curl_multi_poll", made.multiPoll)
                && Curl::resolve(library, "curl_multi_remove_handle", made.multiRemoveHandle)
                && Curl::resolve(library, "curl_multi_timeout", made.multiTimeout)
                && Curl::resolve(library, "curl_multi_wakeup", made.multiWakeup)
                && Curl::resolve(library, "curl_slist_append", made.slistAppend)
                && Curl::resolve(library, "curl_slist_free_all", made.slistFreeAll);
            if (!loaded) {
                // As when a linked library is missing: the program cannot go on.
                char const* why = library ? "a function of the library is missing" : ::dlerror();
                std::fprintf(stderr, "net: the network library libcurl.so.4 could not be loaded: %s\n", why);
                std::_Exit(127);
            }
            // Once, before any engine: safe on any thread in this libcurl.
            made.globalInit(CURL_GLOBAL_DEFAULT);
            return made;
        }();
        return functions;
    }

    constexpr std::size_t maximumIdleHandles = 16;

    // The holder and one standby: the standby takes the role when the holder
    // goes off to run a delivery, and the holder, back from it, is the next
    // standby. With neither free, deliveries go to their queues' workers.
    // BenchNetworkClient pinned to two cores, seven interleaved runs at load
    // 27-34 on 15 cores: one request at a time takes 1.6-2.2x (median 1.9x)
    // bare libcurl's time with the hand-off, 2.1-3.4x (median 2.4x) with
    // every delivery queued, and 4.6-4.9 thread sleeps a request against
    // 5.2-5.9; four at a time gains nothing measurable.
    constexpr int engineThreads = 2;

    // The engine whose role this thread holds.
    thread_local TransferEngine* currentEngine = nullptr;

    std::string_view trim(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (
            !text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        return text;
    }

    size_t headerCallback(char* buffer, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        std::string_view line(buffer, size * count);
        transfer->lastActivity = SteadyClock::now();
        std::string_view text = trim(line);
        if (text.substr(0, 5) == "HTTP/") {
            // A new status line: a 1xx answer went before, or this is the hop's answer.
            transfer->headers = HTTPHeaders();
            auto space = text.find(' ');
            transfer->httpVersion = std::string(text.substr(0, space));
            transfer->status = 0;
            if (space != std::string_view::npos) {
                auto code = text.substr(space + 1, 3);
                int value = 0;
                for (char c : code) {
                    if (c < '0' || c > '9') {
                        value = 0;
                        break;
                    }
                    value = value * 10 + (c - '0');
                }
                transfer->status = value;
            }
            return line.size();
        }
        if (text.empty()) {
            if (transfer->status >= 200 && !transfer->headersDelivered) {
                transfer->headersDelivered = true;
                transfer->client->hopDidReceiveHeaders(transfer->status, transfer->httpVersion, transfer->headers);
            }
            return line.size();
        }
        auto colon = text.find(':');
        if (colon != std::string_view::npos)
            transfer->headers.add(trim(text.substr(0, colon)), std::string(trim(text.substr(colon + 1))));
        return line.size();
    }

    size_t writeCallback(char* buffer, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        transfer->lastActivity = SteadyClock::now();
        if (!transfer->headersDelivered) {
            // A body without a header block end (HTTP/0.9-like): report what we have.
            transfer->headersDelivered = true;
            transfer->client->hopDidReceiveHeaders(transfer->status, transfer->httpVersion, transfer->headers);
        }
        if (!transfer->client->hopDidReceiveData(std::string_view(buffer, size * count))) {
            transfer->aborted = true;
            return 0;
        }
        return size * count;
    }

    int progressCallback(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* transfer = static_cast<Transfer*>(user);
        // Upload progress counts as activity for the idle time-out too.
        if (uploaded != transfer->lastUp || downloaded != transfer->lastDown) {
            transfer->lastUp = uploaded;
            transfer->lastDown = downloaded;
            transfer->lastActivity = SteadyClock::now();
        }
        return 0;
    }

}

// Who holds the engine role. The threads keep it alive, as a thread back
// from a delivery may find the engine gone at exit.
struct TransferEngine::Control {
    std::mutex mutex; // guards everything below
    std::condition_variable roleFree;
    std::condition_variable settled;
    bool roleHeld { false };
    // Given up by a holder with nothing in flight: no standby is woken for
    // it until a command comes, and mostly the holder, back from its
    // delivery, takes it again first. Read by commands without the lock.
    std::atomic<bool> vacant { false };
    bool stopping { false };
    int standbys { 0 };
    int alive { 0 };
    // Running a delivery, outside the role.
    int delivering { 0 };
};

TransferEngine& TransferEngine::shared()
{
    static TransferEngine engine;
    return engine;
}

void TransferEngine::loadLibraryAhead()
{
    core::DispatchQueue::global().async([] { (void)curl(); });
}

TransferEngine* TransferEngine::current() { return currentEngine; }

TransferEngine::TransferEngine()
    : m_control(std::make_shared<Control>())
{
    m_multi = curl().multiInit();
    m_control->alive = engineThreads;
    for (int i = 0; i < engineThreads; ++i)
        std::thread(serve, this, m_control).detach();
}

TransferEngine::~TransferEngine()
{
    {
        std::lock_guard lock(m_control->mutex);
        m_control->stopping = true;
        m_stopping = true;
    }
    m_control->roleFree.notify_all();
    curl().multiWakeup(static_cast<CURLM*>(m_multi));
    {
        // The role's state is ours once no thread holds it. A thread running
        // a delivery leaves on its own when the delivery returns.
        std::unique_lock lock(m_control->mutex);
        m_control->settled.wait(
            lock, [&] { return !m_control->roleHeld && m_control->alive == m_control->delivering; });
    }
    for (auto& [easy, transfer] : m_running) {
        curl().multiRemoveHandle(static_cast<CURLM*>(m_multi), transfer->easy);
        curl().easyCleanup(transfer->easy);
        curl().slistFreeAll(transfer->headerList);
    }
    m_running.clear();
    for (void* easy : m_idleHandles)
        curl().easyCleanup(static_cast<CURL*>(easy));
    m_idleHandles.clear();
    curl().multiCleanup(static_cast<CURLM*>(m_multi));
}

bool TransferEngine::isEngineThread() const { return currentEngine == this; }

void TransferEngine::serve(TransferEngine* engine, std::shared_ptr<Control> control)
{
    bool backFromDelivery = false;
    for (;;) {
        {
            std::unique_lock lock(control->mutex);
            if (backFromDelivery)
                --control->delivering;
            // Back from a delivery, a thread takes a free role at once; a
            // standby waits until the role is handed on or a command needs it.
            if (!backFromDelivery || control->roleHeld) {
                ++control->standbys;
                control->roleFree.wait(
                    lock, [&] { return control->stopping || (!control->roleHeld && !control->vacant.load()); });
                --control->standbys;
            }
            if (control->stopping) {
                --control->alive;
                control->settled.notify_all();
                return;
            }
            control->roleHeld = true;
            control->vacant = false;
        }
        // The engine is only touched while holding the role: the destructor
        // waits for the role to be free.
        if (!engine->holdRole())
            return;
        backFromDelivery = true;
    }
}

void TransferEngine::callStandbyIfVacant()
{
    if (!m_control->vacant.load())
        return;
    {
        std::lock_guard lock(m_control->mutex);
        if (!m_control->vacant.load())
            return;
        m_control->vacant = false;
    }
    m_control->roleFree.notify_one();
}

std::shared_ptr<Transfer> TransferEngine::start(HopRequest request, std::shared_ptr<TransferClient> client)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->client = std::move(client);
    {
        std::lock_guard lock(m_mutex);
        m_startCommands.push_back(transfer);
        // Ordered with the vacant role's flag: a holder giving the role up
        // sees this command, or this sees the role vacant.
        m_commandsWaiting.store(true);
    }
    curl().multiWakeup(static_cast<CURLM*>(m_multi));
    callStandbyIfVacant();
    return transfer;
}

void TransferEngine::cancel(std::shared_ptr<Transfer> const& transfer)
{
    if (!transfer)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_cancelCommands.push_back(transfer);
        m_commandsWaiting.store(true);
    }
    curl().multiWakeup(static_cast<CURLM*>(m_multi));
    callStandbyIfVacant();
}

void TransferEngine::cancelAll()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancellingAll = true;
        m_commandsWaiting.store(true);
    }
    curl().multiWakeup(static_cast<CURLM*>(m_multi));
    callStandbyIfVacant();
}

void TransferEngine::deliver(std::shared_ptr<core::OperationQueue> queue, std::function<void()> block, bool endsTask)
{
    auto operation = core::BlockOperation::make(std::move(block));
    if (!isEngineThread()) {
        queue->addOperation(std::move(operation));
        return;
    }
    m_deliveries.push_back({ std::move(queue), std::move(operation), endsTask });
}

bool TransferEngine::deliverTurn()
{
    auto deliveries = std::move(m_deliveries);
    m_deliveries.clear();
    // Kept here: once the role is handed on, this thread must not touch the engine.
    auto control = m_control;
    bool mayRunOne = !m_stopping;
    // With nothing in flight the role need not pass on at once.
    bool idle = m_running.empty() && m_pending.empty();
    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        auto& delivery = deliveries[i];
        if (mayRunOne && delivery.endsTask) {
            mayRunOne = false;
            bool standby = false;
            {
                // A standby only leaves its wait when the role is handed on
                // or the engine stops, so one counted now is there for it.
                std::lock_guard lock(control->mutex);
                standby = control->standbys > 0;
            }
            bool ran = standby && delivery.queue->runOnCallingThreadIfIdle(delivery.operation, [&] {
                currentEngine = nullptr;
                bool vacant = false;
                {
                    std::lock_guard lock(control->mutex);
                    if (idle) {
                        control->vacant = true;
                        // Read while the role is still ours, after the flag is up.
                        control->vacant = !m_commandsWaiting.load();
                    }
                    vacant = control->vacant.load();
                    control->roleHeld = false;
                    ++control->delivering;
                }
                if (!vacant)
                    control->roleFree.notify_one();
                // The rest of the turn's deliveries go behind this one.
                for (std::size_t j = i + 1; j < deliveries.size(); ++j)
                    deliveries[j].queue->addOperation(std::move(deliveries[j].operation));
            });
            if (ran)
                return true;
        }
        delivery.queue->addOperation(std::move(delivery.operation));
    }
    return false;
}

bool TransferEngine::admitPending()
{
    bool admitted = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        auto transfer = *it;
        auto key = std::make_pair(transfer->request.limitGroup, transfer->request.hostKey);
        if (m_runningPerHost[key] < transfer->request.maxConnectionsPerHost) {
            it = m_pending.erase(it);
            ++m_runningPerHost[key];
            begin(transfer);
            admitted = true;
        } else {
            ++it;
        }
    }
    return admitted;
}

namespace {

    // Adds the extra authorities to the store of a new TLS context, beside the
    // system's; the verification itself stays curl's.
    CURLcode addTrustedCertificates(CURL*, void* context, void* file)
    {
        auto const* path = static_cast<std::string const*>(file);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
        if (FILE* in = std::fopen(path->c_str(), "r")) {
            while (X509* certificate = PEM_read_X509(in, nullptr, nullptr, nullptr)) {
                X509_STORE_add_cert(store, certificate);
                X509_free(certificate);
            }
            std::fclose(in);
        } else {
            core::log::warning("TLS: the trusted certificates file {} could not be read", *path);
        }
        return CURLE_OK;
    }

}

void TransferEngine::begin(std::shared_ptr<Transfer> const& transfer)
{
    auto const& request = transfer->request;
    CURL* easy = nullptr;
    if (!m_idleHandles.empty()) {
        easy = static_cast<CURL*>(m_idleHandles.back());
        m_idleHandles.pop_back();
    } else {
        easy = curl().easyInit();
    }
    transfer->easy = easy;
    transfer->started = true;
    transfer->lastActivity = SteadyClock::now();

    curl().easySetopt(easy, CURLOPT_URL, request.url.c_str());
    curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are the task's, one hop at a time, so every hop's cookies
    // are seen and the hop count is ours.
    curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // TLS is always verified; there is deliberately no way to switch it off.
    curl().easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    transfer->trustedCertificatesFile = additionalTrustedCertificatesFile();
    if (transfer->trustedCertificatesFile) {
        curl().easySetopt(easy, CURLOPT_SSL_CTX_FUNCTION, addTrustedCertificates);
        curl().easySetopt(easy, CURLOPT_SSL_CTX_DATA, &*transfer->trustedCertificatesFile);
        // The extra authorities go into this connection's own store, never
        // into the store curl shares between handles.
        curl().easySetopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    } else {
        curl().easySetopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 86400L);
        curl().easySetopt(easy, CURLOPT_SSL_CTX_FUNCTION, nullptr);
        curl().easySetopt(easy, CURLOPT_SSL_CTX_DATA, nullptr);
    }
    auto idleMilliseconds = static_cast<long>(std::max(1.0, request.idleTimeout * 1000.0));
    curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, idleMilliseconds);
    curl().easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl().easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl().easySetopt(easy, CURLOPT_HEADERFUNCTION, headerCallback);
    curl().easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, writeCallback);
    curl().easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl().easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easySetopt(easy, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl().easySetopt(easy, CURLOPT_XFERINFODATA, transfer.get());

    // Compressed answers are always accepted and decoded; a request naming
    // its own encodings gets exactly those.
    std::string acceptEncoding = request.headers.value("Accept-Encoding").value_or("");
    curl().easySetopt(easy, CURLOPT_ACCEPT_ENCODING, acceptEncoding.c_str());

    std::string const& method = request.method;
    if (method == "GET") {
        curl().easySetopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl().easySetopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST")
            curl().easySetopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || !request.body.empty()) {
            curl().easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl().easySetopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    curl_slist* list = nullptr;
    for (auto const& [name, value] : request.headers.joinedFields()) {
        if (equalsIgnoringCase(name, "Accept-Encoding"))
            continue;
        // A line break in a field would let outside text (a URL from a feed
        // put in a header) add fields or a whole request of its own.
        if (name.empty() || name.find_first_of("\r\n:\0", 0, 4) != std::string::npos
            || value.find_first_of("\r\n\0", 0, 3) != std::string::npos) {
            core::log::warning("net: dropped the header field \"{}\" of {}: it holds a line break", name, request.url);
            continue;
        }
        // "Name;" is curl's way of sending a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl().slistAppend(list, line.c_str());
    }
    if (!request.headers.contains("Expect"))
        list = curl().slistAppend(list, "Expect:");
    if (method == "POST" && !request.headers.contains("Content-Type") && request.body.empty())
        list = curl().slistAppend(list, "Content-Type:");
    // A PUT or PATCH says its body is empty, as servers require of these methods.
    if ((method == "PUT" || method == "PATCH") && request.body.empty() && !request.headers.contains("Content-Length"))
        list = curl().slistAppend(list, "Content-Length: 0");
    transfer->headerList = list;
    curl().easySetopt(easy, CURLOPT_HTTPHEADER, list);

    m_running[easy] = transfer;
    curl().multiAddHandle(static_cast<CURLM*>(m_multi), easy);
}

void TransferEngine::finish(std::shared_ptr<Transfer> const& transfer, HopOutcome outcome)
{
    if (transfer->finished)
        return;
    transfer->finished = true;
    if (transfer->started) {
        m_running.erase(transfer->easy);
        curl().multiRemoveHandle(static_cast<CURLM*>(m_multi), transfer->easy);
        if (m_idleHandles.size() < maximumIdleHandles) {
            // Reset drops every option and pointer into this transfer.
            curl().easyReset(transfer->easy);
            m_idleHandles.push_back(transfer->easy);
        } else {
            curl().easyCleanup(transfer->easy);
        }
        curl().slistFreeAll(transfer->headerList);
        transfer->easy = nullptr;
        transfer->headerList = nullptr;
        auto key = std::make_pair(transfer->request.limitGroup, transfer->request.hostKey);
        if (--m_runningPerHost[key] <= 0)
            m_runningPerHost.erase(key);
    } else {
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), transfer), m_pending.end());
    }
    auto client = std::move(transfer->client);
    if (client)
        client->hopDidFinish(outcome);
}

void TransferEngine::checkIdleTimeouts()
{
    auto now = SteadyClock::now();
    std::vector<std::pair<std::shared_ptr<Transfer>, char const*>> expired;
    for (auto const& [easy, transfer] : m_running) {
        auto idle = std::chrono::duration<double>(now - transfer->lastActivity).count();
        if (idle >= transfer->request.idleTimeout)
            expired.emplace_back(transfer, "no bytes within the time-out interval");
        else if (now >= transfer->request.deadline)
            // A server that drips bytes is never idle, but the load must end.
            expired.emplace_back(transfer, "the load did not finish within its total time limit");
    }
    for (auto const& [transfer, reason] : expired)
        finish(transfer, { HopEnd::TimedOut, CURLE_OPERATION_TIMEDOUT, reason });
}

long TransferEngine::pollTimeoutMilliseconds()
{
    long timeout = 1000;
    long curlTimeout = -1;
    curl().multiTimeout(static_cast<CURLM*>(m_multi), &curlTimeout);
    if (curlTimeout >= 0)
        timeout = std::min(timeout, curlTimeout);
    auto now = SteadyClock::now();
    for (auto const& [easy, transfer] : m_running) {
        auto deadline = std::min(transfer->request.deadline,
            transfer->lastActivity
                + std::chrono::duration_cast<SteadyClock::duration>(
                    std::chrono::duration<double>(transfer->request.idleTimeout)));
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        timeout = std::min(timeout, std::max<long>(0, static_cast<long>(remaining) + 1));
    }
    return timeout;
}

bool TransferEngine::holdRole()
{
    currentEngine = this;
    auto* multi = static_cast<CURLM*>(m_multi);
    while (!m_stopping) {
        std::vector<std::shared_ptr<Transfer>> starts;
        std::vector<std::shared_ptr<Transfer>> cancels;
        bool cancellingAll = false;
        {
            std::lock_guard lock(m_mutex);
            starts.swap(m_startCommands);
            cancels.swap(m_cancelCommands);
            cancellingAll = m_cancellingAll;
            m_commandsWaiting.store(false, std::memory_order_relaxed);
        }
        for (auto& transfer : starts)
            m_pending.push_back(std::move(transfer));
        if (cancellingAll) {
            cancels.insert(cancels.end(), m_pending.begin(), m_pending.end());
            for (auto const& [easy, transfer] : m_running)
                cancels.push_back(transfer);
        }
        for (auto const& transfer : cancels)
            finish(transfer, { HopEnd::Cancelled, 0, "cancelled" });
        admitPending();

        int running = 0;
        curl().multiPerform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl().multiInfoRead(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto found = m_running.find(message->easy_handle);
            if (found == m_running.end())
                continue;
            auto transfer = found->second;
            CURLcode code = message->data.result;
            HopOutcome outcome;
            outcome.curlCode = code;
            if (code == CURLE_OK) {
                if (!transfer->headersDelivered) {
                    transfer->headersDelivered = true;
                    transfer->client->hopDidReceiveHeaders(transfer->status, transfer->httpVersion, transfer->headers);
                }
                outcome.end = HopEnd::Completed;
            } else if (transfer->aborted) {
                outcome.end = HopEnd::ClientAborted;
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                outcome.end = HopEnd::TimedOut;
            } else {
                outcome.end = HopEnd::TransportFailed;
            }
            outcome.detail = transfer->errorBuffer[0] ? transfer->errorBuffer : curl().easyStrerror(code);
            finish(transfer, std::move(outcome));
        }
        checkIdleTimeouts();
        if (!m_deliveries.empty() && deliverTurn())
            return true;
        if (m_stopping)
            break;
        // A finished hop may have freed a slot for a waiting one.
        if (admitPending())
            continue;
        if (m_commandsWaiting.load(std::memory_order_acquire))
            continue;
        // Blocks: polling without blocking first cost a core that loopback's
        // peer then lacked (BenchNetworkClient pinned to two cores: 3.1-4.2x
        // bare libcurl one at a time with a 100 us spin, 1.6-2.0x without).
        curl().multiPoll(multi, nullptr, 0, static_cast<int>(pollTimeoutMilliseconds()), nullptr);
    }
    deliverTurn();
    currentEngine = nullptr;
    auto control = m_control;
    {
        std::lock_guard lock(control->mutex);
        control->roleHeld = false;
        --control->alive;
    }
    control->settled.notify_all();
    return false;
}

}
