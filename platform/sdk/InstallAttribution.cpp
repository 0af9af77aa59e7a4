/*
 * Queues measurements in memory, mirrors them to a JSON file and posts them one by one. A measure
 * call adds an entry under the State mutex, then queues a save and a flush; the answer to a post
 * removes its entry and starts the next flush. State is shared with the queued blocks and the
 * completions, so it outlives whatever still uses it. The file is read lazily, and that has to
 * happen before the queue is changed or written, or the kept entries would be lost.
 */
#include "platform/sdk/InstallAttribution.h"

#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/URL.h"
#include "platform/core/UUID.h"
#include "platform/core/Value.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

namespace sdk {

namespace {

    // Separate from the State mutex because the base is static: it can be set before an instance
    // exists.
    std::mutex baseMutex;
    std::string serviceBase; // guarded by baseMutex

    std::string escape(std::string_view text) { return core::escapeURIComponent(text); }

    std::string storePath() { return core::Container::applicationSupportPath() + "/InstallAttribution.json"; }

    // One queued event. The id is made once and stays the same through retries and relaunches; it
    // is also how a completion finds its entry again.
    struct Measurement {
        std::string id;
        std::string kind; // "install", "session" or "action"
        std::string action;
        std::optional<std::string> userID;
        // Taken at the first attempt to send, then kept: the install ping
        // of a new reader stays one when it is retried after a relaunch.
        std::optional<bool> existing;
    };

}

// Methods ending in "Locked" expect the caller to hold the mutex; save and flush take it
// themselves on the queue, so they are called without it.
struct InstallAttribution::State {
    std::shared_ptr<core::DispatchQueue> queue = core::DispatchQueue::make("sdk.install-attribution");

    mutable std::mutex mutex; // guards everything below
    bool loaded = false;
    // Stored apart from the queue, because the install entry leaves pending once it is sent and
    // its absence must not cause a second one.
    bool installQueued = false; // kept: the install ping was made once for this install
    std::deque<Measurement> pending; // kept
    bool initialized = false;
    std::string advertiserID;
    std::string conversionKey;
    std::optional<std::string> advertisingIdentifier; // only while tracking is allowed
    bool existingUser = false;
    std::optional<std::string> userID;
    // True from the moment a post is prepared until its answer is handled, so that two flushes
    // cannot send the same entry twice.
    bool sending = false;

    // Fills the state from the file on the first call and does nothing after that.
    void loadLocked()
    {
        if (loaded)
            return;
        // Set before reading, so a missing or unreadable file is tried once and cannot later
        // overwrite entries made in memory.
        loaded = true;
        auto bytes = core::readFile(storePath(), 1 << 20);
        if (!bytes)
            return;
        auto parsed = core::Json::parse(bytes.value());
        if (!parsed || !parsed.value().isDictionary()) {
            core::log::warning("install attribution: {} does not read; starting afresh", storePath());
            return;
        }
        auto const& stored = parsed.value();
        installQueued = stored["installQueued"].boolValue();
        if (auto const* list = stored["pending"].asArray()) {
            for (auto const& item : *list) {
                auto const* id = item["id"].asString();
                auto const* kind = item["kind"].asString();
                // An entry without an id or a kind is skipped alone; the rest of the list still
                // loads.
                if (!id || !kind)
                    continue;
                Measurement m { std::string(*id), std::string(*kind), std::string(item["action"].stringView()), {},
                    {} };
                if (auto const* user = item["user"].asString())
                    m.userID = std::string(*user);
                // Left unset when the file has no value, which tells flush that this measurement
                // has never been tried.
                if (item["existing"].isNumber())
                    m.existing = item["existing"].boolValue();
                pending.push_back(std::move(m));
            }
        }
    }

    // The counterpart of loadLocked. Empty and unset fields are left out, and loading reads a
    // left-out field back as empty or unset, so a round trip keeps the difference between "not
    // tried" and "false".
    std::string snapshotLocked() const
    {
        core::Array list;
        for (auto const& m : pending) {
            core::Dictionary item { { "id", core::Value(m.id) }, { "kind", core::Value(m.kind) } };
            if (!m.action.empty())
                item.set("action", core::Value(m.action));
            if (m.userID)
                item.set("user", core::Value(*m.userID));
            if (m.existing)
                item.set("existing", core::Value(*m.existing));
            list.push_back(core::Value(std::move(item)));
        }
        return core::Json::write(core::Value::dictionary(
            { { "installQueued", core::Value(installQueued) }, { "pending", core::Value(std::move(list)) } }));
    }

    // Writes what is kept, on the queue; each write takes the latest state.
    void save(std::shared_ptr<State> const& self)
    {
        queue->async([self] {
            std::string bytes;
            {
                // The lock covers only the snapshot, so callers adding measurements do not wait
                // for the disk.
                std::lock_guard lock(self->mutex);
                bytes = self->snapshotLocked();
            }
            if (auto written = core::writeFileAtomically(storePath(), bytes); !written)
                core::log::warning(
                    "install attribution: measurements not kept: {}", written.error().localizedDescription());
        });
    }

    // Appends and then trims to maximumPending. With the install ping first and 99 sessions behind
    // it, one more makes 101... the entry at index 1, the oldest session, is erased and the ping
    // stays.
    void addLocked(Measurement m)
    {
        pending.push_back(std::move(m));
        // The oldest sessions and actions give way; the install ping never does.
        while (pending.size() > maximumPending) {
            auto victim = std::find_if(
                pending.begin(), pending.end(), [](Measurement const& p) { return p.kind != "install"; });
            // With nothing but install pings left the bound gives way, since none of them may be
            // dropped.
            if (victim == pending.end())
                break;
            pending.erase(victim);
        }
    }

    // Builds the form body. The ids, the key and the advertising identifier come from the current
    // state; the user and, once fixed, the existing flag come from the measurement. Each value is
    // escaped, so an "&" in an action name cannot start a new field.
    std::string bodyLocked(Measurement const& m) const
    {
        std::string body = "advertiser=" + escape(advertiserID) + "&key=" + escape(conversionKey)
            + "&id=" + escape(m.id) + "&kind=" + escape(m.kind);
        if (!m.action.empty())
            body += "&action=" + escape(m.action);
        body += m.existing.value_or(existingUser) ? "&existing=1" : "&existing=0";
        if (m.userID)
            body += "&user=" + escape(*m.userID);
        if (advertisingIdentifier)
            body += "&ifa=" + escape(*advertisingIdentifier);
        return body;
    }

    // Posts the oldest measurement, then the next once it is taken; stops
    // at the first failure until the next measurement or launch.
    void flush(std::shared_ptr<State> const& self)
    {
        queue->async([self] {
            std::string body;
            std::string id;
            bool firstAttempt = false;
            {
                std::lock_guard lock(self->mutex);
                self->loadLocked();
                // Before initialize there is no advertiser id to send, so entries just wait. While
                // a post is out its completion carries on with the queue.
                if (!self->initialized || self->sending || self->pending.empty())
                    return;
                auto& next = self->pending.front();
                // An unset flag marks the first attempt. Fixing it here and saving it means that a
                // retry reports the same answer even if setExistingUser changes in between.
                firstAttempt = !next.existing;
                if (firstAttempt)
                    next.existing = self->existingUser;
                id = next.id;
                // The body is built while the lock is held, because next refers into the deque and
                // other threads may change it once the lock is released.
                body = self->bodyLocked(next);
                self->sending = true;
            }
            if (firstAttempt)
                self->save(self);
            auto url = core::URL::parse(serviceBaseURL() + "/v1/measure");
            // With no usable base the entry stays pending; sending is cleared so that a later
            // flush can try again.
            if (serviceBaseURL().empty() || !url) {
                std::lock_guard lock(self->mutex);
                self->sending = false;
                return;
            }
            net::URLRequest request(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30);
            request.setHTTPMethod("POST");
            request.setValue("application/x-www-form-urlencoded", "Content-Type");
            request.setHTTPBody(std::move(body));
            // Shared so that the completion can end the tracked work itself, after it has queued
            // the follow-up.
            auto work = std::make_shared<std::optional<core::WorkTracker::Scope>>(std::in_place);
            auto task = net::URLSession::shared()->dataTaskWithRequest(std::move(request),
                [self, id, work](std::optional<std::string>, std::shared_ptr<net::HTTPURLResponse const> response,
                    std::optional<core::Error> error) {
                    // A transport error or a missing response becomes 0, which counts as neither
                    // taken nor refused and so keeps the entry for another try.
                    int status = !error && response ? static_cast<int>(response->statusCode()) : 0;
                    bool taken = status >= 200 && status < 300;
                    // A 4xx would fail the same way again, except 408 (timeout) and 429 (too many
                    // requests), which may pass later. So 204 and 404 remove the entry, while 429
                    // and 503 keep it.
                    bool refused = status >= 400 && status < 500 && status != 408 && status != 429;
                    if (refused)
                        core::log::warning("install attribution: the service refused measurement {} ({})", id, status);
                    {
                        std::lock_guard lock(self->mutex);
                        self->sending = false;
                        if (taken || refused) {
                            // Looked up by id, not taken from the front: during the post
                            // initialize may have put the install ping ahead of it, or addLocked
                            // may have dropped it.
                            auto done = std::find_if(self->pending.begin(), self->pending.end(),
                                [&](Measurement const& m) { return m.id == id; });
                            if (done != self->pending.end())
                                self->pending.erase(done);
                        }
                    }
                    // Saving and moving on happen only when the entry is gone; after a failure no
                    // flush is queued here, so an unreachable service is not called in a loop.
                    if (taken || refused) {
                        self->save(self);
                        self->flush(self);
                    }
                    work->reset();
                });
            task->resume();
        });
    }
};

InstallAttribution& InstallAttribution::shared()
{
    static InstallAttribution instance;
    return instance;
}

InstallAttribution::InstallAttribution()
    : m_state(std::make_shared<State>())
{
}

// Trailing slashes go because "/v1/measure" is appended. An empty base is accepted and turns
// sending off, while measurements are still kept.
void InstallAttribution::setServiceBaseURL(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!base.empty() && !base.starts_with("https://")) {
        core::log::warning("install attribution: the service {} is not HTTPS; it is not used", base);
        return;
    }
    std::lock_guard lock(baseMutex);
    serviceBase = std::move(base);
}

std::string InstallAttribution::serviceBaseURL()
{
    std::lock_guard lock(baseMutex);
    return serviceBase;
}

void InstallAttribution::resetForTesting()
{
    auto& instance = shared();
    // Running an empty block synchronously waits for its turn on the queue, behind the saves and
    // flushes already there, before the state is swapped.
    instance.m_state->queue->sync([] {});
    instance.m_state = std::make_shared<State>();
    setServiceBaseURL({});
}

// May be called again: the ids are replaced, but installQueued prevents a second install ping.
void InstallAttribution::initialize(std::string advertiserID, std::string conversionKey)
{
    auto state = m_state;
    {
        std::lock_guard lock(state->mutex);
        // Has to run before installQueued is tested; without the file's value each launch would
        // look like a new install.
        state->loadLocked();
        state->advertiserID = std::move(advertiserID);
        state->conversionKey = std::move(conversionKey);
        state->initialized = true;
        if (!state->installQueued) {
            state->installQueued = true;
            // Goes to the front so that the install is posted ahead of sessions and actions
            // measured before initialization.
            state->pending.push_front({ core::UUID::make().string(), "install", {}, state->userID, {} });
        }
    }
    state->save(state);
    core::DispatchQueue::main().async([state] { state->flush(state); });
}

bool InstallAttribution::isInitialized() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->initialized;
}

// Turning tracking off, or passing an empty identifier, clears the stored one, so posts built from
// then on leave it out, also those for older measurements.
void InstallAttribution::setAdvertisingIdentifier(std::string identifier, bool trackingEnabled)
{
    std::lock_guard lock(m_state->mutex);
    if (trackingEnabled && !identifier.empty())
        m_state->advertisingIdentifier = std::move(identifier);
    else
        m_state->advertisingIdentifier.reset();
}

// Affects measurements that have not been tried yet; one already tried keeps the flag it was first
// sent with.
void InstallAttribution::setExistingUser(bool existing)
{
    std::lock_guard lock(m_state->mutex);
    m_state->existingUser = existing;
}

// Applies to measurements made afterwards; those already queued keep the user they were made with.
void InstallAttribution::setUserID(std::string userID)
{
    std::lock_guard lock(m_state->mutex);
    m_state->userID = std::move(userID);
}

void InstallAttribution::measureSession()
{
    auto state = m_state;
    {
        std::lock_guard lock(state->mutex);
        state->loadLocked();
        state->addLocked({ core::UUID::make().string(), "session", {}, state->userID, {} });
    }
    state->save(state);
    state->flush(state);
}

void InstallAttribution::measureAction(std::string const& name)
{
    // Ignored because an empty action is left out of both the file and the form, so the service
    // would get an action without a name.
    if (name.empty())
        return;
    auto state = m_state;
    {
        std::lock_guard lock(state->mutex);
        state->loadLocked();
        state->addLocked({ core::UUID::make().string(), "action", name, state->userID, {} });
    }
    state->save(state);
    state->flush(state);
}

// Loads the file if needed, so the count includes entries from earlier runs. A measurement being
// posted still counts until it is taken or refused.
std::size_t InstallAttribution::pendingCount() const
{
    std::lock_guard lock(m_state->mutex);
    m_state->loadLocked();
    return m_state->pending.size();
}

}
