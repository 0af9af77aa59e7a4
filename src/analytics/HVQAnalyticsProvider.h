#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One routed event: the name a provider receives and the parameters merged
// for it. Fixed at creation.
class HVQAnalyticsEvent {
public:
    HVQAnalyticsEvent() = default;
    HVQAnalyticsEvent(std::string name, core::Value parameters);
    virtual ~HVQAnalyticsEvent() = default;

    std::string const& name() const { return m_name; }
    core::Value const& parameters() const { return m_parameters; }

private:
    std::string m_name;
    core::Value m_parameters;
};

// The name the app logs and the name one provider shall receive.
class HVQEventMapping {
public:
    explicit HVQEventMapping(std::string eventName);
    HVQEventMapping(std::string eventName, std::optional<std::string> mappedEventName);

    std::string const& eventName() const { return m_eventName; }
    std::optional<std::string> const& mappedEventName() const { return m_mappedEventName; }

private:
    std::string m_eventName;
    std::optional<std::string> m_mappedEventName;
};

// Makes the records a provider wants; nullptr stands for a class that is no
// event record, whose events the provider then never gets.
using HVQAnalyticsEventClass = std::function<std::shared_ptr<HVQAnalyticsEvent>(std::string, core::Value)>;

// The account handed to providers that authenticate with it: nullopt when
// nobody is logged in.
struct HVQAnalyticsUser {
    std::string registrationID;
};

// One measurement service behind the analytics facade. The facade calls it
// on its serial queue only, but for `setup`, which runs on the thread that
// adds it. The four routing fields are replaced as a whole, under a lock,
// since the app's set-up also writes them from its own thread.
class HVQAnalyticsProvider {
public:
    // The optional operations, which the facade looks up before it calls
    // one; a provider answers the set it implements.
    enum Operation : unsigned {
        LogRawEvent = 1u << 0, // logEvent(name, parameters)
        LogScreenName = 1u << 1, // logScreen(name)
        LogScreenWithProperties = 1u << 2, // logScreen(name, properties)
        SetDimension = 1u << 3,
        SetProfileAttribute = 1u << 4,
        IncrementProfileAttribute = 1u << 5,
        SetAnalyticsUser = 1u << 6,
        SetDevicePushToken = 1u << 7,
        HandlePushNotification = 1u << 8,
    };

    virtual ~HVQAnalyticsProvider() = default;
    virtual std::string name() const = 0;
    virtual unsigned optionalOperations() const { return 0; }
    bool implements(Operation operation) const { return (optionalOperations() & operation) != 0; }

    virtual void setup() { }
    virtual void didBecomeActive() { }
    virtual void activate() { }
    virtual void didEnterBackground() { }
    virtual void deactivate() { }
    // A routed record; the default hands its name and parameters to the raw
    // event operation.
    virtual void logRecord(HVQAnalyticsEvent const& event);
    virtual void setUserInfoProperty(core::Value const& value, std::string const& key);
    virtual void setRecurringProperty(core::Value const& value, std::string const& key);

    core::Value recurringProperties() const;
    void setRecurringProperties(core::Value properties);
    core::Value userInfo() const;
    void setUserInfo(core::Value userInfo);
    // nullopt lets every event through; an empty list none.
    std::optional<std::vector<std::string>> registeredEventNames() const;
    void setRegisteredEventNames(std::optional<std::vector<std::string>> names);
    std::vector<HVQEventMapping> eventMappings() const;
    void setEventMappings(std::vector<HVQEventMapping> mappings);

    // Optional: each only called when `optionalOperations` names it.
    virtual void logEvent(std::string const& /*name*/, core::Value const& /*parameters*/) { }
    virtual void logScreen(std::string const& /*name*/) { }
    virtual void logScreen(std::string const& /*name*/, core::Value const& /*properties*/) { }
    virtual void setValueForDimension(std::string const& /*value*/, unsigned /*dimension*/) { }
    virtual void setValueForProfileAttribute(core::Value const& /*value*/, std::string const& /*attribute*/) { }
    virtual void incrementValueBy(std::int64_t /*value*/, std::string const& /*attribute*/) { }
    virtual void setAnalyticsUser(std::optional<HVQAnalyticsUser> const& /*user*/) { }
    virtual void setDevicePushToken(core::Data const& /*token*/) { }
    virtual void handlePushNotificationUserInfo(core::Value const& /*payload*/) { }
    // The class of records this provider wants; nullopt for the plain one.
    virtual std::optional<HVQAnalyticsEventClass> eventClass() const { return std::nullopt; }

private:
    // Guards the members below.
    mutable std::mutex m_mutex;
    core::Value m_recurringProperties;
    core::Value m_userInfo;
    std::optional<std::vector<std::string>> m_registeredEventNames;
    std::vector<HVQEventMapping> m_eventMappings;
};

// Turns a raw event into the record one provider receives.
namespace HVQAnalyticsEventProvider {

// The caller's parameters, then the provider's recurring properties, then
// its user info (later ones win); renamed by its mapping; nullptr when the
// provider has not registered the name the app logged, or wants a record
// class that is none.
std::shared_ptr<HVQAnalyticsEvent> eventForProvider(
    HVQAnalyticsProvider const& provider, std::string const& name, core::Value const& additionalParameters);
HVQEventMapping const* eventMappingFromMappedEvents(
    std::vector<HVQEventMapping> const& mappings, std::string const& eventName);
bool eventIsRegisteredForProvider(HVQAnalyticsProvider const& provider, std::string const& eventName);

}

// A copy of the dictionary (empty for a non-dictionary) with the value set
// under the key; a null value removes it; an empty key changes nothing.
core::Value dictionaryByUpdatingDictionary(
    core::Value const& dictionary, core::Value const& value, std::string const& key);
