/*
 * Sends analytics calls to a measurement service in JSON batches, for three front ends that each
 * have their own uplink. send appends to a bounded queue and posts at once when no request is out;
 * calls made meanwhile go together in the next batch. A failed batch returns to the front of the
 * queue and is retried after a growing delay. The queue lives in memory only, and requests and
 * timers hold it weakly, so waiting calls go when their uplink is destroyed.
 */
#include "platform/sdk/Measurement.h"

#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/URL.h"
#include "platform/core/UUID.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace sdk {

namespace {

    std::mutex baseMutex;
    std::string serviceBase; // guarded by baseMutex

    // Accepts 1 to 64 letters, digits or hyphens, so a damaged file leads to a new id instead of
    // being sent. The unsigned char matters: isalnum is undefined for negative values.
    bool isDeviceID(std::string_view text)
    {
        return !text.empty() && text.size() <= 64
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
    }

    // The install's id at the measurement services, made once and kept.
    std::string deviceID()
    {
        // A static initializer runs once even with several threads calling, so they all get the
        // same id. If it cannot be written, it still holds for this run and the next one makes
        // another.
        static std::string const id = [] {
            std::string path = core::Container::applicationSupportPath() + "/MeasurementDevice";
            if (auto stored = core::readFile(path, 128); stored && isDeviceID(stored.value()))
                return stored.value();
            std::string made = core::UUID::make().string();
            if (auto written = core::writeFileAtomically(path, made); !written)
                core::log::warning(
                    "measurement: the install id is not kept: {}", written.error().localizedDescription());
            return made;
        }();
        return id;
    }

    // Two lower-case digits per byte, zero-padded: the bytes 10 and 255 give "0aff".
    std::string hexOf(core::Data const& data)
    {
        std::string hex;
        for (auto byte : data)
            hex += fmt::format("{:02x}", byte);
        return hex;
    }

}

// The part of an uplink that requests and timers refer to. It has to be owned by a shared_ptr,
// because weak_from_this supplies their weak references.
struct MeasurementUplink::Shared : std::enable_shared_from_this<Shared> {
    std::string service;
    std::string appKey;
    mutable std::mutex mutex; // guards what follows
    std::deque<core::Value> pending;
    // Allows one request at a time, which keeps batches in order when one fails and is put back.
    bool inFlight = false;
    // Zero after a success. Repeated failures give 5, 10, 20, 40, 80, 160 and then 300 seconds, as
    // 320 is over the cap.
    double retryDelay = 0; // seconds; grows with every failure in a row

    // With the lock held: sends everything waiting, when nothing is under way.
    void postIfIdle(std::unique_lock<std::mutex>& lock)
    {
        if (inFlight || pending.empty())
            return;
        auto base = serviceBaseURL();
        auto url = core::URL::parse(base + "/" + service + "/v1/calls");
        // Without a usable service the waiting calls are thrown away, not kept for later.
        if (base.empty() || !url) {
            pending.clear();
            return;
        }
        core::Array calls;
        for (auto& call : pending)
            calls.push_back(std::move(call));
        pending.clear();
        inFlight = true;
        // Made before calls is moved into the body, so that finished has something to put back if
        // the post fails.
        auto batch = std::make_shared<core::Array>(calls);
        auto body = core::Json::write(core::Value::dictionary({ { "app", core::Value(appKey) },
            { "device", core::Value(deviceID()) }, { "calls", core::Value(std::move(calls)) } }));
        // Released while the request is set up and started, because the completion needs the same
        // mutex. inFlight is already true, so another thread cannot start a second post. The lock
        // is taken again at the end, as the caller expects to hold it.
        lock.unlock();
        net::URLRequest request(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30);
        request.setHTTPMethod("POST");
        request.setValue("application/json", "Content-Type");
        request.setHTTPBody(std::move(body));
        auto work = std::make_shared<std::optional<core::WorkTracker::Scope>>(std::in_place);
        // Weak, so a request under way does not keep a discarded uplink alive; its outcome is then
        // ignored.
        std::weak_ptr<Shared> weak = weak_from_this();
        auto task = net::URLSession::shared()->dataTaskWithRequest(std::move(request),
            [weak, batch, work](std::optional<std::string>, std::shared_ptr<net::HTTPURLResponse const> response,
                std::optional<core::Error> error) {
                // Only 200 counts as success; another 2xx status puts the batch back and sends it
                // again.
                if (auto self = weak.lock())
                    self->finished(*batch, !error && response && response->statusCode() == 200);
                work->reset();
            });
        task->resume();
        lock.lock();
    }

    // Handles the outcome of one batch. On failure the calls are put back from last to first: with
    // 1 and 2 in the batch and 3 waiting, 2 and then 1 go to the front, giving 1, 2, 3.
    void finished(core::Array& batch, bool succeeded)
    {
        std::unique_lock lock(mutex);
        inFlight = false;
        if (!succeeded) {
            // Older calls go first again; the oldest are dropped past the bound.
            for (auto it = batch.rbegin(); it != batch.rend(); ++it)
                pending.push_front(std::move(*it));
            while (pending.size() > maximumPending)
                pending.pop_front();
            // Tried again later, waiting longer after each failure (5 s to 5 min).
            retryDelay = std::min(retryDelay == 0 ? 5.0 : retryDelay * 2, 300.0);
            // The timer does not block other posts: a send or flush before it fires tries at once,
            // and the timer then posts whatever is left, or nothing.
            std::weak_ptr<Shared> weak = weak_from_this();
            core::DispatchQueue::main().after(retryDelay, [weak] {
                if (auto self = weak.lock()) {
                    std::unique_lock again(self->mutex);
                    self->postIfIdle(again);
                }
            });
            return;
        }
        retryDelay = 0;
        // Calls that gathered during the request go out now, without waiting for another send.
        postIfIdle(lock);
    }
};

// Trailing slashes are removed because "/" and the service name are appended. An empty base turns
// sending off.
void MeasurementUplink::setServiceBaseURL(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::lock_guard lock(baseMutex);
    serviceBase = std::move(base);
}

std::string MeasurementUplink::serviceBaseURL()
{
    std::lock_guard lock(baseMutex);
    return serviceBase;
}

void MeasurementUplink::resetForTesting()
{
    setServiceBaseURL({});
    AppAnalytics::resetForTesting();
    TagManager::resetForTesting();
}

// service is copied into m_service first and moved in the body afterwards; member initializers run
// before the body, so both get the full name.
MeasurementUplink::MeasurementUplink(std::string service, std::string appKey)
    : m_service(service)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->service = std::move(service);
    m_shared->appKey = std::move(appKey);
}

MeasurementUplink::~MeasurementUplink() = default;

// Queues one call and posts if idle. Of three quick calls, the first goes alone and the other two
// share the next batch. An empty name or attributes that are not a dictionary are left out of the
// entry.
void MeasurementUplink::send(std::string call, std::string name, core::Value attributes)
{
    core::Dictionary entry;
    entry.set("call", core::Value(std::move(call)));
    if (!name.empty())
        entry.set("name", core::Value(std::move(name)));
    if (attributes.isDictionary())
        entry.set("attributes", attributes.detached());
    std::unique_lock lock(m_shared->mutex);
    m_shared->pending.emplace_back(std::move(entry));
    // Trims from the front, so when the service is away for long the newest calls are the ones
    // kept.
    while (m_shared->pending.size() > maximumPending)
        m_shared->pending.pop_front();
    m_shared->postIfIdle(lock);
}

// Starts a post without waiting for a retry delay; it does nothing while one is out and does not
// wait for the result.
void MeasurementUplink::flush()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->postIfIdle(lock);
}

// Calls in the batch being sent are not counted; they come back into the count only if it fails.
std::size_t MeasurementUplink::pendingCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->pending.size();
}

AppEvents& AppEvents::shared()
{
    static AppEvents sdk;
    return sdk;
}

AppEvents::AppEvents()
    : m_uplink("appEvents", "hovaquin")
{
}

void AppEvents::activateApp() { m_uplink.send("activateApp"); }

void AppEvents::logEvent(std::string const& name, core::Value const& parameters)
{
    m_uplink.send("logEvent", name, parameters);
}

AppAnalytics& AppAnalytics::shared()
{
    static AppAnalytics sdk;
    return sdk;
}

void AppAnalytics::resetForTesting()
{
    auto& sdk = shared();
    std::lock_guard lock(sdk.m_mutex);
    sdk.m_uplink.reset();
    sdk.m_dismissButtonImage.clear();
}

// Creates the uplink the other methods need. A second call replaces it, and calls still waiting in
// the old one are lost.
void AppAnalytics::integrate(std::string const& appKey)
{
    std::lock_guard lock(m_mutex);
    m_uplink = std::make_unique<MeasurementUplink>("appAnalytics", appKey);
}

namespace {

    // Before `integrate` the SDK has nowhere to send.
    template<typename Send> void withUplink(std::mutex& mutex, std::unique_ptr<MeasurementUplink>& uplink, Send send)
    {
        // Held for the whole call, so integrate or resetForTesting on another thread cannot
        // destroy the uplink while it is in use. A call made before integrate is dropped, not
        // saved up.
        std::lock_guard lock(mutex);
        if (uplink)
            send(*uplink);
    }

}

void AppAnalytics::openSession()
{
    withUplink(m_mutex, m_uplink, [](MeasurementUplink& u) { u.send("openSession"); });
}

void AppAnalytics::closeSession()
{
    withUplink(m_mutex, m_uplink, [](MeasurementUplink& u) { u.send("closeSession"); });
}

void AppAnalytics::upload()
{
    withUplink(m_mutex, m_uplink, [](MeasurementUplink& u) { u.flush(); });
}

void AppAnalytics::tagEvent(std::string const& name, core::Value const& attributes)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) { u.send("tagEvent", name, attributes); });
}

void AppAnalytics::tagScreen(std::string const& name)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) { u.send("tagScreen", name); });
}

// The dimension number travels as the entry's name, so dimension 3 is sent as "3" with the value
// among the attributes.
void AppAnalytics::setCustomDimension(std::string const& value, unsigned dimension)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) {
        u.send("setCustomDimension", std::to_string(dimension),
            core::Value::dictionary({ { "value", core::Value(value) } }));
    });
}

void AppAnalytics::setProfileAttribute(core::Value const& value, std::string const& attribute)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) {
        u.send("setProfileAttribute", attribute, core::Value::dictionary({ { "value", value.detached() } }));
    });
}

void AppAnalytics::incrementProfileAttribute(std::int64_t value, std::string const& attribute)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) {
        u.send("incrementProfileAttribute", attribute, core::Value::dictionary({ { "by", core::Value(value) } }));
    });
}

// JSON has no byte type, so the token goes as a hexadecimal string.
void AppAnalytics::setPushToken(core::Data const& token)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) {
        u.send("setPushToken", {}, core::Value::dictionary({ { "token", core::Value(hexOf(token)) } }));
    });
}

void AppAnalytics::handleNotification(core::Value const& payload)
{
    withUplink(m_mutex, m_uplink, [&](MeasurementUplink& u) {
        u.send("handleNotification", {}, core::Value::dictionary({ { "payload", payload.detached() } }));
    });
}

// Kept locally and never sent, so it works before integrate too.
void AppAnalytics::setInAppMessageDismissButtonImageWithName(std::string const& name)
{
    std::lock_guard lock(m_mutex);
    m_dismissButtonImage = name;
}

// Returns a copy, because a reference could be read after the lock is released.
std::string AppAnalytics::inAppMessageDismissButtonImageName() const
{
    std::lock_guard lock(m_mutex);
    return m_dismissButtonImage;
}

TagManager& TagManager::shared()
{
    static TagManager sdk;
    return sdk;
}

void TagManager::resetForTesting()
{
    auto& sdk = shared();
    std::lock_guard lock(sdk.m_mutex);
    sdk.m_uplink.reset();
    sdk.m_level = LogLevel::None;
}

// Made on first use, so no set-up call is needed. The lock ends on return; the reference stays
// valid until resetForTesting drops the uplink.
MeasurementUplink& TagManager::uplink()
{
    std::lock_guard lock(m_mutex);
    if (!m_uplink)
        m_uplink = std::make_unique<MeasurementUplink>("tagManager", "hovaquin");
    return *m_uplink;
}

// Fetches the container description directly, outside the uplink's queue and retries. available
// runs only on success: with no base, an empty id or a failed request it is not called, so callers
// must not count on hearing back.
void TagManager::openContainer(std::string const& containerID, ContainerAvailable available)
{
    auto base = MeasurementUplink::serviceBaseURL();
    auto url = core::URL::parse(base + "/tagManager/v1/container/" + containerID);
    if (base.empty() || !url || containerID.empty())
        return;
    net::URLRequest request(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30);
    auto work = std::make_shared<std::optional<core::WorkTracker::Scope>>(std::in_place);
    auto task = net::URLSession::shared()->dataTaskWithRequest(std::move(request),
        [containerID, available = std::move(available), work](std::optional<std::string> data,
            std::shared_ptr<net::HTTPURLResponse const> response, std::optional<core::Error> error) {
            bool ok = !error && response && response->statusCode() == 200 && data;
            if (ok) {
                auto parsed = core::Json::parse(*data);
                auto const* id = parsed ? parsed.value()["id"].asString() : nullptr;
                // The answer has to name the same container; a 200 with other content, or one that
                // does not parse, counts as not available.
                ok = id && std::string_view(*id) == containerID;
            }
            if (ok && available)
                available(containerID);
            else if (!ok)
                core::log::warning("tag manager: container {} not available", containerID);
            work->reset();
        });
    task->resume();
}

void TagManager::closeContainer(std::string const& containerID) { uplink().send("closeContainer", containerID); }

// The container id travels as the entry's name and the pushed values as its attributes.
void TagManager::pushDataLayer(std::string const& containerID, core::Value const& dictionary)
{
    uplink().send("dataLayer.push", containerID, dictionary);
}

TagManager::LogLevel TagManager::logLevel() const
{
    std::lock_guard lock(m_mutex);
    return m_level;
}

void TagManager::setLogLevel(LogLevel level)
{
    std::lock_guard lock(m_mutex);
    m_level = level;
}

}
