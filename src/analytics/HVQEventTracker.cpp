/*
 * Turns app events into form-encoded POSTs to the in-house tracker and keeps the failed ones for
 * another try. A new event is posted at once and joins the queue, and its file, only on failure;
 * the next start or the next direct success sends the queue again. Settings, session counter and
 * running-post count sit behind one mutex, while the queue of unsent events belongs to the serial
 * m_queue. Code holding the mutex must neither call methods that take it nor wait for m_queue,
 * whose blocks take it too.
 */
#include "analytics/HVQEventTracker.h"

#include "analytics/HVQAnalyticsSettings.h"

#include "foundation/DeviceAdditions.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/Bundle.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/QueueCheck.h"
#include "platform/core/UserDefaults.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/ui/Device.h"

#include <fmt/format.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Indexed by subject number, so the order is fixed: 2 gives "mobileApp". A new string belongs at
// the end, or existing numbers change their meaning.
constexpr std::string_view subjectStrings[] = {
    "module-interactions",
    "page",
    "mobileApp",
    "mobileAppLogin",
    "module-impressions",
    "video-hvqv",
};

std::int64_t secondsSince1970()
{
    return static_cast<std::int64_t>(std::floor(core::Date::now().timeIntervalSince1970()));
}

// Property keys become form field names, so "Referring Source" is sent as "ReferringSource".
std::string keyWithoutSpaces(std::string_view key)
{
    std::string out;
    for (char c : key) {
        if (c != ' ')
            out += c;
    }
    return out;
}

// A property value as text: strings as they are, numbers in decimal,
// dictionaries and arrays as compact JSON.
std::string textOf(core::Value const& value)
{
    if (auto const* string = value.asString())
        return std::string(*string);
    if (value.isNumber()) {
        double d = value.doubleValue();
        // Whole numbers print without a fraction: 3.0 gives "3", 2.5 gives "2.5". The limit lies
        // just under 2^53, about 9.007e15, up to which a double holds every integer exactly;
        // larger values take the general format.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return fmt::format("{}", value.integerValue());
        return fmt::format("{}", d);
    }
    if (value.isDictionary() || value.isArray())
        return core::Json::write(value);
    if (value.isNull())
        return {};
    return core::Json::write(value);
}

std::string appVersion()
{
    auto const& version = core::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    // A missing, empty or non-text version falls through to "Unknown", so the field is never sent
    // blank.
    if (auto const* text = version.asString(); text && !text->empty())
        return std::string(*text);
    return "Unknown";
}

}

// MARK: - HVQEvent

void HVQEvent::registerArchiveClass()
{
    static std::once_flag once;
    // The registry ties the archive name to this class, so this has to run before a queue file is
    // decoded. Repeated calls do nothing.
    std::call_once(once, [] { core::ArchiveClassRegistry::registerClass<HVQEvent>(std::string(archiveName)); });
}

std::optional<std::string> HVQEvent::stringFromSubject(unsigned subject)
{
    // Numbers 0 to 5 have a string. For 6 and above the numeric constructor falls back to an empty
    // subject, and the event is still built.
    if (subject >= std::size(subjectStrings))
        return std::nullopt;
    return std::string(subjectStrings[subject]);
}

HVQEvent::HVQEvent(unsigned subject, std::string const& name, core::Value const& properties)
    : HVQEvent(stringFromSubject(subject).value_or(std::string()), name, properties)
{
}

HVQEvent::HVQEvent(std::string subject, std::string const& name, core::Value const& properties)
    : m_subject(std::move(subject))
{
    if (auto const* dictionary = properties.asDictionary())
        m_properties = *dictionary;
    // One reading serves both stamps, so they are equal. They and the name are set after the copy,
    // so properties of the same names from the caller are overwritten.
    auto now = core::Value(secondsSince1970());
    m_properties.set("lastUpdate", now);
    m_properties.set("appDatumStarted", now);
    m_properties.set("eventName", core::Value(name));
}

HVQEvent::HVQEvent(core::KeyedUnarchiver& coder)
    : m_subject(coder.decodeString("subject").value_or(std::string()))
{
    // The stored stamps are kept as they were, so an event sent in a later run still reports when
    // it happened.
    if (auto const* dictionary = coder.decodeValue("mutableProperties").asDictionary())
        m_properties = *dictionary;
}

void HVQEvent::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString("subject", m_subject);
    coder.encodeValue("mutableProperties", core::Value(m_properties));
}

core::Value HVQEvent::properties() const { return core::Value(m_properties); }

void HVQEvent::setProperty(core::Value const& value, std::string const& key)
{
    if (key.empty())
        return;
    // Null means removal, so the field is missing from the body instead of being sent empty.
    if (value.isNull())
        m_properties.remove(key);
    else
        m_properties.set(key, value);
}

std::string HVQEvent::escapeForForm(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works on bytes as unsigned char: the shift below would otherwise give a negative index for
    // bytes above 127.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: '/' is 0x2F and becomes "%2F", a space
            // "%20", and "é" in UTF-8 "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string const& HVQEvent::agentJSON()
{
    // Built on first use and kept for the process, since it describes the device and system.
    static std::string const agent = [] {
        auto& device = ui::Device::current();
        std::vector<std::string> parts;
        std::string version = device.systemVersion();
        std::size_t start = 0;
        // Always yields three parts: "17.4.1" gives "17", "4", "1", and "17.4" gives "17", "4" and
        // an empty one. Once no dot is left, start moves past the end, so the remaining rounds add
        // empty strings and substr is never called out of range.
        while (parts.size() < 3) {
            auto dot = version.find('.', start);
            parts.push_back(start <= version.size() ? version.substr(start, dot - start) : std::string());
            if (dot == std::string::npos)
                start = version.size() + 1;
            else
                start = dot + 1;
        }
        bool tablet = isiPadUserInterface();
        core::Value agent = core::Value::dictionary({
            { "os", core::Value("iOS") },
            { "osMajor", core::Value(parts[0]) },
            { "osMinor", core::Value(parts[1]) },
            { "osBuild", core::Value(parts[2]) },
            { "device", core::Value(device.model()) },
            { "isMobile", core::Value(tablet ? "false" : "true") },
            { "isMobileDevice", core::Value("true") },
            { "isTablet", core::Value(tablet ? "true" : "false") },
            { "isComputer", core::Value("false") },
        });
        return core::Json::write(agent);
    }();
    return agent;
}

std::string HVQEvent::sharedRequestBody(Context const& context) const
{
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("subject", m_subject);
    // These are the event's own data, fixed when it was created. The context fields further down
    // are read for each post, so a queued event goes out with the session of the time it is sent.
    for (auto const& [key, value] : m_properties)
        parts.emplace_back(keyWithoutSpaces(key), textOf(value));
    parts.emplace_back("mobileDirect", "true");
    parts.emplace_back("instant", "1");
    parts.emplace_back("agent", agentJSON());
    parts.emplace_back("agentId", context.agentID);
    // Left out altogether when the context has no advertising id.
    if (context.advertisingID)
        parts.emplace_back("advertisingId", *context.advertisingID);
    parts.emplace_back("appVersion", context.appVersion);
    parts.emplace_back("appSessionIndex", fmt::format("{}", context.sessionIndex));
    std::int64_t started = context.sessionStarted
        ? static_cast<std::int64_t>(std::floor(context.sessionStarted->timeIntervalSince1970() * 1000))
        : 0;
    parts.emplace_back("appSessionStarted", fmt::format("{}", started));
    std::string body;
    for (auto const& [key, value] : parts) {
        // Only a missing key drops a pair; an empty value is still sent as "key=". A key made up
        // of spaces alone is empty by now.
        if (key.empty())
            continue;
        if (!body.empty())
            body += '&';
        body += escapeForForm(key);
        body += '=';
        body += escapeForForm(value);
    }
    return body;
}

std::optional<net::URLRequest> HVQEvent::POSTURLRequest(std::string const& urlString, Context const& context) const
{
    auto url = core::URL::parse(urlString);
    if (!url)
        return std::nullopt;
    // An event post has to reach the server each time, so caches are bypassed.
    net::URLRequest request(std::move(*url), net::URLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 10);
    request.setHTTPMethod("POST");
    request.setValue(std::string("application/x-www-form-urlencoded"), "Content-Type");
    request.setHTTPBody(sharedRequestBody(context));
    return request;
}

// MARK: - ETSessionCounter

ETSessionCounter::ETSessionCounter()
    : m_lastSessionClosed(core::Date::distantPast())
{
}

// Starts from the default state, so a field that is absent or unfit keeps its default and does not
// spoil the whole counter.
ETSessionCounter::ETSessionCounter(core::KeyedUnarchiver& coder)
    : ETSessionCounter()
{
    auto index = coder.decodeValue("et_sessionIndex");
    // Checked before the cast, which would otherwise wrap: 4294967296 would become 0.
    if (index.isNumber() && index.integerValue() >= 0 && index.integerValue() <= 0xffffffffLL)
        m_sessionIndex = static_cast<std::uint32_t>(index.integerValue());
    if (auto closed = coder.decodeDate("et_lastSessionClosed"))
        m_lastSessionClosed = *closed;
    m_currentSessionStartDate = coder.decodeDate("et_currentSessionStartDate");
}

void ETSessionCounter::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // Whether a session is running is not archived; a loaded counter takes that flag from the
    // default constructor.
    coder.encodeInt64("et_sessionIndex", m_sessionIndex);
    coder.encodeDate("et_lastSessionClosed", m_lastSessionClosed);
    if (m_currentSessionStartDate)
        coder.encodeDate("et_currentSessionStartDate", *m_currentSessionStartDate);
}

std::shared_ptr<ETSessionCounter> ETSessionCounter::loadSession()
{
    static std::once_flag once;
    // The class must be registered before the archive is decoded below.
    std::call_once(once, [] {
        core::ArchiveClassRegistry::registerClass<ETSessionCounter>(std::string(ETSessionCounter::archiveName));
    });
    if (auto data = core::UserDefaults::standard().dataForKey(defaultsKey)) {
        std::string bytes(data->begin(), data->end());
        // Unreadable data is treated like no data, and a fresh counter is returned.
        if (auto counter = core::KeyedUnarchiver::unarchiveObject<ETSessionCounter>(bytes); counter && *counter)
            return *counter;
    }
    return std::make_shared<ETSessionCounter>();
}

bool ETSessionCounter::shouldStartNewSession() const
{
    // A short absence continues the old session. After a close at 100 s, a start at 110 s is only
    // 10 s later and keeps index and start date; a start at 116 s opens a new session. The initial
    // distant past lets a fresh counter start at once.
    return !m_inCurrentSession && core::Date::now().timeIntervalSince(m_lastSessionClosed) > 15.0;
}

void ETSessionCounter::startSession()
{
    if (!shouldStartNewSession())
        return;
    m_inCurrentSession = true;
    // Index and start date change together and are saved at once, so a crash later in the session
    // does not lead to the index being given out again.
    ++m_sessionIndex;
    m_currentSessionStartDate = core::Date::now();
    save();
}

void ETSessionCounter::stopSession()
{
    m_inCurrentSession = false;
    // Set on every stop, also when the last start only continued a session, so the 15 seconds
    // count from the latest close.
    m_lastSessionClosed = core::Date::now();
    save();
}

void ETSessionCounter::save() const
{
    core::KeyedArchiver archiver;
    // The archiver takes a shared object, so a copy of this counter is encoded. If encoding fails,
    // the previously stored counter stays.
    archiver.encodeObject(core::KeyedArchiver::rootKey, std::make_shared<ETSessionCounter>(*this));
    if (auto bytes = archiver.finishEncoding())
        core::UserDefaults::standard().set(defaultsKey, core::Value(core::Data(bytes->begin(), bytes->end())));
}

// MARK: - HVQEventTracker

// Everything the tracker's queue and the analytics queue share; the mutex
// guards all of it. The event queue itself is touched only on the tracker's
// queue.
struct HVQEventTracker::State {
    // Guards the members below.
    std::mutex mutex;
    // Sent with each named event as "sourceApp".
    std::string eventTrackerID;
    unsigned environment = 0;
    std::string appSubject;
    std::map<std::string, unsigned> subjectForEventName;
    std::function<net::URLRequest(net::URLRequest const&)> authenticator;
    std::optional<std::string> analyticsUser;
    std::shared_ptr<HVQNetworkClient> networkClient;
    // Loaded on first need by whichever method gets there first, always under the mutex.
    std::shared_ptr<ETSessionCounter> counter;
    bool storedQueueLoaded = false;
    // Counts requests handed to the network client whose result handling has not finished;
    // waitUntilIdleForTesting waits for 0.
    std::size_t postsInFlight = 0;
    std::condition_variable postsFinished;

    // Tracker queue only: every unsent event, oldest first, with whether
    // its post is under way.
    struct Entry {
        std::shared_ptr<HVQEvent> event;
        bool posting = false;
    };
    std::deque<Entry> eventQueue;
};

namespace {

HVQEventTracker* sharedTrackerInstance = nullptr;
// Guards sharedTrackerInstance.
std::mutex sharedTrackerMutex;

}

HVQEventTracker& HVQEventTracker::sharedTracker()
{
    std::lock_guard lock(sharedTrackerMutex);
    // Created under the lock, so two threads asking at the same moment get the same tracker.
    if (!sharedTrackerInstance)
        sharedTrackerInstance = new HVQEventTracker();
    return *sharedTrackerInstance;
}

void HVQEventTracker::resetForTesting()
{
    HVQEventTracker* tracker = nullptr;
    {
        std::lock_guard lock(sharedTrackerMutex);
        // Taken out under the lock but waited for outside it, so callbacks that ask for the shared
        // tracker are not blocked.
        tracker = std::exchange(sharedTrackerInstance, nullptr);
    }
    if (tracker) {
        // Pending blocks and post results use a raw pointer to the tracker, so they have to run
        // out before the delete.
        tracker->waitUntilIdleForTesting();
        delete tracker;
    }
}

HVQEventTracker::HVQEventTracker()
    : m_queue(core::DispatchQueue::make("com.hovaquin.event-tracker.background"))
    , m_state(std::make_shared<State>())
{
    HVQEvent::registerArchiveClass();
}

// Writes the queue file and closes the session, as an explicit stop does.
HVQEventTracker::~HVQEventTracker() { stop(); }

void HVQEventTracker::setEventTrackerID(std::string identifier)
{
    std::lock_guard lock(m_state->mutex);
    m_state->eventTrackerID = std::move(identifier);
}

void HVQEventTracker::setEnvironment(unsigned environment)
{
    std::lock_guard lock(m_state->mutex);
    m_state->environment = environment;
}

unsigned HVQEventTracker::environment() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->environment;
}

void HVQEventTracker::setAppSubject(std::string subject)
{
    std::lock_guard lock(m_state->mutex);
    m_state->appSubject = std::move(subject);
}

void HVQEventTracker::setSubjectForEventName(unsigned subject, std::string const& name)
{
    if (name.empty())
        return;
    std::lock_guard lock(m_state->mutex);
    // A later call for the same name replaces the subject.
    m_state->subjectForEventName[name] = subject;
}

void HVQEventTracker::setAuthenticator(std::function<net::URLRequest(net::URLRequest const&)> authenticator)
{
    std::lock_guard lock(m_state->mutex);
    m_state->authenticator = std::move(authenticator);
}

void HVQEventTracker::setAnalyticsUser(std::optional<std::string> registrationID)
{
    std::lock_guard lock(m_state->mutex);
    m_state->analyticsUser = std::move(registrationID);
}

std::optional<std::string> HVQEventTracker::analyticsUser() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->analyticsUser;
}

void HVQEventTracker::setNetworkClient(std::shared_ptr<HVQNetworkClient> client)
{
    std::lock_guard lock(m_state->mutex);
    m_state->networkClient = std::move(client);
}

std::shared_ptr<ETSessionCounter> HVQEventTracker::counter() const
{
    std::lock_guard lock(m_state->mutex);
    if (!m_state->counter)
        m_state->counter = ETSessionCounter::loadSession();
    // Hands out a copy, because the tracker's own counter may only be read under the mutex.
    return std::make_shared<ETSessionCounter>(*m_state->counter);
}

std::optional<std::string> HVQEventTracker::eventTrackerURLString() const
{
    unsigned environment = this->environment();
    auto values = HVQAnalyticsSettings::values();
    // An environment outside 0 to 2 or a placeholder host gives nullopt. Posts then fail at once
    // and the events are kept in the queue.
    if (environment >= std::size(values.eventTrackerBaseURLs)
        || HVQAnalyticsSettings::isPlaceholderBase(values.eventTrackerBaseURLs[environment]))
        return std::nullopt;
    // The settings strip trailing slashes, so exactly one is added here.
    return values.eventTrackerBaseURLs[environment] + "/";
}

std::string HVQEventTracker::pathForQueueFile() const
{
    return core::Container::cachesPath() + "/" + std::string(queueFileName);
}

HVQEvent::Context HVQEventTracker::context() const
{
    HVQEvent::Context context;
    context.agentID = ui::Device::current().identifierForVendor();
    auto& advertising = sys::AdvertisingIdentifierManager::shared();
    // The id is read only while the user allows ad tracking; otherwise it stays empty and the body
    // omits it.
    if (advertising.isAdvertisingTrackingEnabled())
        context.advertisingID = advertising.advertisingIdentifier();
    context.appVersion = appVersion();
    // Taken only for the counter, after the device has been asked, so other threads do not wait
    // for those calls.
    std::lock_guard lock(m_state->mutex);
    if (!m_state->counter)
        m_state->counter = ETSessionCounter::loadSession();
    context.sessionIndex = m_state->counter->sessionIndex();
    context.sessionStarted = m_state->counter->currentSessionStartDate();
    return context;
}

void HVQEventTracker::start()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->counter)
            m_state->counter = ETSessionCounter::loadSession();
        // Before the block below is queued, so that events it resends carry the new session's
        // index.
        m_state->counter->startSession();
    }
    auto state = m_state;
    m_queue->async([this, state] {
        // The stored file joins the queue once per process: a second start
        // before the flush has written the file would send it twice.
        bool load = false;
        {
            std::lock_guard lock(state->mutex);
            // exchange returns the old flag, so only the first block to get here sees false and
            // loads the file.
            load = !std::exchange(state->storedQueueLoaded, true);
        }
        if (load) {
            auto stored = retrieveEventQueue();
            // Walked backwards because each event goes to the front: stored A, B and a waiting C
            // end up as A, B, C, oldest first.
            for (auto it = stored.rbegin(); it != stored.rend(); ++it)
                state->eventQueue.push_front({ *it, false });
            while (state->eventQueue.size() > maximumQueuedEvents)
                state->eventQueue.pop_front();
        }
        logQueuedEventsIfPossible();
    });
}

void HVQEventTracker::stop()
{
    // Waits for the write, so the file is complete on return. The mutex is taken only afterwards,
    // since blocks already queued need it and holding it here would deadlock. For the same reason
    // this must not be called on m_queue.
    m_queue->sync([this] { persistEventQueue(); });
    std::lock_guard lock(m_state->mutex);
    if (m_state->counter)
        m_state->counter->stopSession();
}

void HVQEventTracker::logEvent(std::string const& name, core::Value const& properties, Success success, Failure failure)
{
    // An event name without a registered subject uses 0, "module-interactions".
    unsigned subject = 0;
    std::string sourceApp;
    std::string appSubject;
    {
        std::lock_guard lock(m_state->mutex);
        if (auto found = m_state->subjectForEventName.find(name); found != m_state->subjectForEventName.end())
            subject = found->second;
        // Copied out so the mutex is free again before posting, which takes it several times.
        sourceApp = m_state->eventTrackerID;
        appSubject = m_state->appSubject;
    }
    auto event = std::make_shared<HVQEvent>(subject, name, properties);
    event->setProperty(core::Value(sourceApp), "sourceApp");
    logEvent(event, success, failure);
    // With an app subject set, the same event goes out a second time under that subject. The two
    // posts are independent, so success or failure may be called twice for one logged event.
    if (!appSubject.empty()) {
        auto second = std::make_shared<HVQEvent>(appSubject, name, properties);
        second->setProperty(core::Value(sourceApp), "sourceApp");
        logEvent(second, success, failure);
    }
}

void HVQEventTracker::logEvent(std::shared_ptr<HVQEvent> const& event, Success success, Failure failure)
{
    if (!event)
        return;
    post(event, [this, event, success, failure](core::Value const* answer, core::Error const* error) {
        if (answer) {
            // A success shows that the tracker can be reached, so the waiting events get another
            // try.
            m_queue->async([this] { logQueuedEventsIfPossible(); });
            if (success)
                success(*answer);
        } else {
            // Runs on the tracker queue because eventQueue has no lock. The dereference of error
            // below relies on post, which passes an error whenever there is no answer.
            m_queue->async([this, event] { enqueueEvent(event); });
            if (failure)
                failure(*error);
        }
    });
}

// Calls result exactly once for each post it completes, with either an answer or an error and
// never with the mutex held. Without a usable URL that happens before post returns; otherwise when
// the client delivers the response.
void HVQEventTracker::post(std::shared_ptr<HVQEvent> const& event, PostResult result)
{
    auto state = m_state;
    auto url = eventTrackerURLString();
    std::shared_ptr<HVQNetworkClient> client;
    std::function<net::URLRequest(net::URLRequest const&)> authenticator;
    {
        std::lock_guard lock(state->mutex);
        client = state->networkClient ? state->networkClient : HVQNetworkClient::sharedClient();
        // Requests are authenticated only while a user is set; after logout they go out as built.
        if (state->analyticsUser)
            authenticator = state->authenticator;
    }
    // Must stay outside the locked block above, because context() takes the same mutex, which is
    // not recursive.
    auto built = url ? event->POSTURLRequest(*url, context()) : std::nullopt;
    if (!built) {
        core::Error error("HVQEventTracker", 1, "The event tracker has no endpoint for this environment.");
        result(nullptr, &error);
        return;
    }
    auto request = authenticator ? authenticator(*built) : *built;
    auto item = std::make_shared<HVQNetworkRequestItem>(request, HVQNetworkRequestItem::backgroundPriority);
    item->setResponseDeserializer(std::make_shared<HVQJSONResponseDeserializer>());
    {
        std::lock_guard lock(state->mutex);
        // Counted before the request is handed over. A response arriving first would take the
        // unsigned count below 0 and wrap it.
        ++state->postsInFlight;
    }
    client->enqueueRequest(item, [state, result](std::shared_ptr<HVQNetworkResponse const> const& response) {
        if (response && !response->error()) {
            result(&response->responseObject(), nullptr);
        } else {
            core::Error error = response && response->error()
                ? *response->error()
                : core::Error("HVQEventTracker", 2, "The event was not posted.");
            result(nullptr, &error);
        }
        // Lowered only after result has run, so whatever result put on the tracker queue is
        // already there when a waiter wakes.
        std::lock_guard lock(state->mutex);
        --state->postsInFlight;
        state->postsFinished.notify_all();
    });
}

void HVQEventTracker::enqueueEvent(std::shared_ptr<HVQEvent> const& event)
{
    CORE_ON_QUEUE(*m_queue);
    // Added as not posting, so the next flush picks it up. When the queue is full the oldest
    // events give way to the new one.
    m_state->eventQueue.push_back({ event, false });
    while (m_state->eventQueue.size() > maximumQueuedEvents)
        m_state->eventQueue.pop_front();
    persistEventQueue();
}

void HVQEventTracker::logQueuedEventsIfPossible()
{
    CORE_ON_QUEUE(*m_queue);
    // A queued event stays in the queue, and so in the file, while its post
    // is under way: it leaves only when the post succeeded.
    for (auto& entry : m_state->eventQueue) {
        if (entry.posting)
            continue;
        // Marks the entry before posting, so a second flush during the request does not send it
        // again.
        entry.posting = true;
        auto event = entry.event;
        post(event, [this, event](core::Value const* answer, core::Error const*) {
            // post may answer before it returns, while the loop above is still going over the
            // queue. Going through m_queue delays the erase until the loop has ended.
            m_queue->async([this, event, sent = answer != nullptr] {
                auto& queue = m_state->eventQueue;
                // Looked up by pointer, since entries may have moved since the post began.
                auto found = std::find_if(queue.begin(), queue.end(), [&](auto const& e) { return e.event == event; });
                // The entry may be gone because a full queue pushed it out in the meantime.
                if (found == queue.end())
                    return;
                if (sent) {
                    queue.erase(found);
                    persistEventQueue();
                } else {
                    // Free for the next flush. There is no retry from here, so an unreachable
                    // tracker does not cause a loop of posts.
                    found->posting = false;
                }
            });
        });
    }
}

void HVQEventTracker::persistEventQueue()
{
    CORE_ON_QUEUE(*m_queue);
    // Only the events are stored, not their posting marks: a post cut off by the end of the
    // process is tried again in the next run. An empty queue is written too, which removes sent
    // events from the file.
    std::vector<std::shared_ptr<HVQEvent>> events;
    for (auto const& entry : m_state->eventQueue)
        events.push_back(entry.event);
    std::error_code ignored;
    std::filesystem::create_directories(core::Container::cachesPath(), ignored);
    auto data = core::KeyedArchiver::archivedDataWithRootObjects(events);
    // On failure the earlier file stays and the queue in memory is unchanged, so the next change
    // tries again.
    if (!data) {
        core::log::error("Error persisting EventTracker queue.");
        return;
    }
    if (auto written = core::writeFileAtomically(pathForQueueFile(), *data); !written)
        core::log::error("Error persisting EventTracker queue.");
}

std::vector<std::shared_ptr<HVQEvent>> HVQEventTracker::retrieveEventQueue() const
{
    HVQEvent::registerArchiveClass();
    std::error_code error;
    // No file is the normal case on a first run and is not logged.
    if (!std::filesystem::exists(pathForQueueFile(), error))
        return {};
    std::ifstream in(pathForQueueFile(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto events = core::KeyedUnarchiver::unarchiveObjects<HVQEvent>(bytes);
    // The damaged file is not deleted here; the next persistEventQueue replaces it.
    if (!events) {
        core::log::warning("the event tracker's queue file could not be read; it is dropped");
        return {};
    }
    return *events;
}

std::size_t HVQEventTracker::queuedEventCountForTesting()
{
    std::size_t count = 0;
    m_queue->sync([&] { count = m_state->eventQueue.size(); });
    return count;
}

void HVQEventTracker::waitUntilIdleForTesting()
{
    // Results put new work on the queue, and that work may start new posts, so queue and post
    // count are checked in turn until no post is running.
    for (;;) {
        m_queue->sync([] {});
        std::unique_lock lock(m_state->mutex);
        if (m_state->postsInFlight == 0)
            break;
        m_state->postsFinished.wait(lock, [&] { return m_state->postsInFlight == 0; });
    }
    // Runs what the last results left on the queue, now that the mutex has been released.
    m_queue->sync([] {});
}
