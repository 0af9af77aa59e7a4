#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Date.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/URLRequest.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HVQNetworkClient;

// One event for the in-house event tracker: its subject and properties.
// Keyed-archivable ("subject", "mutableProperties") so unsent events
// survive relaunches.
class HVQEvent : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQEvent";
    static void registerArchiveClass();

    // The subject string of a number 0-5, nullopt for any other.
    static std::optional<std::string> stringFromSubject(unsigned subject);

    // A subject number outside 0-5 gives an empty subject.
    HVQEvent(unsigned subject, std::string const& name, core::Value const& properties);
    HVQEvent(std::string subject, std::string const& name, core::Value const& properties);
    explicit HVQEvent(core::KeyedUnarchiver& coder);

    std::string const& subject() const { return m_subject; }
    core::Value properties() const;
    // A null value removes the key; an empty key is ignored.
    void setProperty(core::Value const& value, std::string const& key);

    // What goes to the tracker at the moment it is sent: the session and
    // the app version as they are then, the properties as they were made.
    struct Context {
        std::string agentID;
        // Absent while the reader limits ad tracking: the post leaves it out.
        std::optional<std::string> advertisingID;
        std::string appVersion;
        std::uint32_t sessionIndex = 0;
        std::optional<core::Date> sessionStarted;
    };
    // A form body (application/x-www-form-urlencoded): every key and value
    // percent-encoded but for the unreserved characters, keys without their
    // spaces, dictionaries and arrays as compact JSON.
    std::string sharedRequestBody(Context const& context) const;
    // Nullopt when the URL does not read.
    std::optional<net::URLRequest> POSTURLRequest(std::string const& urlString, Context const& context) const;

    // Percent-encoding of one form component: all but A-Z a-z 0-9 - . _ ~.
    static std::string escapeForForm(std::string_view text);
    // The device description sent as "agent", computed once.
    static std::string const& agentJSON();

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::string m_subject;
    core::Dictionary m_properties;
};

// The tracker's own count of app sessions: a start more than 15 s after the
// last stop opens a new one. Stored in user defaults as a keyed archive.
class ETSessionCounter : public core::Coding {
public:
    static constexpr std::string_view defaultsKey = "com.hovaquin.event-tracker.session";
    static constexpr std::string_view archiveName = "ETSessionCounter";

    ETSessionCounter();
    explicit ETSessionCounter(core::KeyedUnarchiver& coder);
    // The counter stored in user defaults, or a new one.
    static std::shared_ptr<ETSessionCounter> loadSession();

    std::uint32_t sessionIndex() const { return m_sessionIndex; }
    core::Date lastSessionClosed() const { return m_lastSessionClosed; }
    std::optional<core::Date> currentSessionStartDate() const { return m_currentSessionStartDate; }
    bool inCurrentSession() const { return m_inCurrentSession; }

    bool shouldStartNewSession() const;
    void startSession();
    void stopSession();
    void save() const;

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::uint32_t m_sessionIndex = 0;
    core::Date m_lastSessionClosed;
    std::optional<core::Date> m_currentSessionStartDate;
    bool m_inCurrentSession = false;
};

// Sends the app's events to the in-house event tracker, one POST each, with
// the reader's account cookies; every event whose post failed is queued
// (at most 200, in a file in Caches) and sent again after the next
// successful post or start. An event leaves the queue only when its post
// succeeds.
class HVQEventTracker {
public:
    using Success = std::function<void(core::Value const&)>;
    using Failure = std::function<void(core::Error const&)>;
    static constexpr std::size_t maximumQueuedEvents = 200;
    static constexpr std::string_view queueFileName = "com.hovaquin.event-tracker.event-queue";

    static HVQEventTracker& sharedTracker();
    static void resetForTesting();

    HVQEventTracker();
    ~HVQEventTracker();

    void setEventTrackerID(std::string identifier);
    void setEnvironment(unsigned environment);
    unsigned environment() const;
    void setAppSubject(std::string subject);
    void setSubjectForEventName(unsigned subject, std::string const& name);
    // Adds the account cookies to a request (none when nobody is logged in).
    void setAuthenticator(std::function<net::URLRequest(net::URLRequest const&)> authenticator);
    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client);
    // The account whose cookies go with the posts (by its registration id);
    // nullopt when nobody is logged in, and the posts go without cookies.
    void setAnalyticsUser(std::optional<std::string> registrationID);
    std::optional<std::string> analyticsUser() const;

    // Starts a session, then (on the tracker's queue) loads the stored
    // queue once per process and sends everything queued.
    void start();
    // Writes the queue to its file and closes the session.
    void stop();

    void logEvent(std::string const& name, core::Value const& properties, Success success = {}, Failure failure = {});
    void logEvent(std::shared_ptr<HVQEvent> const& event, Success success = {}, Failure failure = {});

    // The endpoint of the current environment; nullopt for an unknown one
    // or a placeholder host, so the event waits in the queue.
    std::optional<std::string> eventTrackerURLString() const;
    std::string pathForQueueFile() const;
    // The stored queue; empty when the file is missing or unreadable.
    std::vector<std::shared_ptr<HVQEvent>> retrieveEventQueue() const;

    std::size_t queuedEventCountForTesting();
    std::shared_ptr<ETSessionCounter> counter() const;
    // Lets the tracker's queue and its posts run dry.
    void waitUntilIdleForTesting();

private:
    struct State;
    using PostResult = std::function<void(core::Value const* answer, core::Error const* error)>;
    void post(std::shared_ptr<HVQEvent> const& event, PostResult result);
    // On m_queue.
    void enqueueEvent(std::shared_ptr<HVQEvent> const& event);
    void logQueuedEventsIfPossible();
    void persistEventQueue();
    HVQEvent::Context context() const;

    // Serial: the one owner of m_state.
    std::shared_ptr<core::DispatchQueue> m_queue;
    std::shared_ptr<State> m_state;
};
