#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace sdk {

// The uplink of the measurement SDKs below: every call goes to the SDK's
// collector as part of a JSON batch, one post in flight at a time, so the
// collector stores the calls in the order they were made:
//
// POST <base>/<service>/v1/calls {"app": the app's key at the service,
//   "device": the SDK's own id of the install, "calls": [{"call", "name",
//   "attributes": {string: string or number}}]}, answered 200.
//
// A batch that fails waits (at most `maximumPending` calls, the oldest
// dropped first) and goes out with the next call or `flush`. Without a
// service address the calls are dropped.
class MeasurementUplink {
public:
    static constexpr std::size_t maximumPending = 500;

    // Where the collectors are, for every SDK of the process
    // ("https://host/services/collect"); empty: nowhere.
    static void setServiceBaseURL(std::string base);
    static std::string serviceBaseURL();
    static void resetForTesting();

    MeasurementUplink(std::string service, std::string appKey);
    ~MeasurementUplink();
    MeasurementUplink(MeasurementUplink const&) = delete;
    MeasurementUplink& operator=(MeasurementUplink const&) = delete;

    std::string const& service() const { return m_service; }
    void send(std::string call, std::string name = {}, core::Value attributes = {});
    void flush();
    std::size_t pendingCount() const;

    struct Shared;

private:
    std::string m_service;
    std::shared_ptr<Shared> m_shared;
};

// The app-events SDK of the social network: activations and the events the
// app forwards, service "appEvents".
class AppEvents {
public:
    static AppEvents& shared();
    void activateApp();
    void logEvent(std::string const& name, core::Value const& parameters);
    MeasurementUplink& uplink() { return m_uplink; }

private:
    AppEvents();
    MeasurementUplink m_uplink;
};

// The analytics service's SDK (sessions, tagged events and screens, custom
// dimensions, the reader's profile, push), service "appAnalytics".
class AppAnalytics {
public:
    static AppAnalytics& shared();
    // Sets the application key the calls are sent under.
    void integrate(std::string const& appKey);
    void openSession();
    void closeSession();
    // Sends whatever waits.
    void upload();
    void tagEvent(std::string const& name, core::Value const& attributes);
    void tagScreen(std::string const& name);
    void setCustomDimension(std::string const& value, unsigned dimension);
    void setProfileAttribute(core::Value const& value, std::string const& attribute);
    void incrementProfileAttribute(std::int64_t value, std::string const& attribute);
    void setPushToken(core::Data const& token);
    void handleNotification(core::Value const& payload);
    void setInAppMessageDismissButtonImageWithName(std::string const& name);
    std::string inAppMessageDismissButtonImageName() const;
    static void resetForTesting();

private:
    AppAnalytics() = default;
    mutable std::mutex m_mutex;
    std::unique_ptr<MeasurementUplink> m_uplink; // made by integrate
    std::string m_dismissButtonImage;
};

// The tag manager's SDK: containers fetched from the service and a data
// layer that takes pushed dictionaries, service "tagManager".
class TagManager {
public:
    enum class LogLevel { None, Verbose };
    using ContainerAvailable = std::function<void(std::string const& containerID)>;

    static TagManager& shared();
    // Fetches the container (GET <base>/tagManager/v1/container/<id>); the
    // callback runs on the network thread once the service answered 200. No
    // answer, no callback.
    void openContainer(std::string const& containerID, ContainerAvailable available);
    void closeContainer(std::string const& containerID);
    void pushDataLayer(std::string const& containerID, core::Value const& dictionary);
    LogLevel logLevel() const;
    void setLogLevel(LogLevel level);
    static void resetForTesting();

private:
    TagManager() = default;
    MeasurementUplink& uplink();
    mutable std::mutex m_mutex;
    std::unique_ptr<MeasurementUplink> m_uplink;
    LogLevel m_level = LogLevel::None;
};

}
