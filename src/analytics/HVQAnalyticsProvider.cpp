/*
 * Keeps the settings of a provider under m_mutex and turns a raw event into the record for that
 * provider. The getters return copies, so eventForProvider merges and looks up without holding the
 * lock; a setter on another thread may therefore land between two of its reads. Registration and
 * renaming both go by the event's original name.
 */
#include "analytics/HVQAnalyticsProvider.h"

#include <algorithm>

HVQAnalyticsEvent::HVQAnalyticsEvent(std::string name, core::Value parameters)
    : m_name(std::move(name))
    , m_parameters(std::move(parameters))
{
}

// Maps the event to itself. Members initialise in declaration order, so m_eventName has to stay
// declared first: it copies the argument that m_mappedEventName then moves from.
HVQEventMapping::HVQEventMapping(std::string eventName)
    : m_eventName(eventName)
    , m_mappedEventName(std::move(eventName))
{
}

HVQEventMapping::HVQEventMapping(std::string eventName, std::optional<std::string> mappedEventName)
    : m_eventName(std::move(eventName))
    , m_mappedEventName(std::move(mappedEventName))
{
}

// Builds a new dictionary and leaves the given one alone; anything but a dictionary counts as
// empty. A null value removes the key: {"a": 1} with null for "a" gives {}, with 2 for "b" gives
// {"a": 1, "b": 2}.
core::Value dictionaryByUpdatingDictionary(
    core::Value const& dictionary, core::Value const& value, std::string const& key)
{
    if (key.empty())
        return dictionary.isDictionary() ? dictionary.detached() : core::Value(core::Dictionary());
    core::Dictionary updated;
    if (auto const* given = dictionary.asDictionary())
        updated = *given;
    if (value.isNull())
        updated.remove(key);
    else
        updated.set(key, value.detached());
    return core::Value(std::move(updated));
}

void HVQAnalyticsProvider::logRecord(HVQAnalyticsEvent const& event) { logEvent(event.name(), event.parameters()); }

void HVQAnalyticsProvider::setUserInfoProperty(core::Value const& value, std::string const& key)
{
    // Held across both the read and the write back, so that two threads setting different keys
    // cannot lose one of the changes.
    std::lock_guard lock(m_mutex);
    m_userInfo = dictionaryByUpdatingDictionary(m_userInfo, value, key);
}

void HVQAnalyticsProvider::setRecurringProperty(core::Value const& value, std::string const& key)
{
    std::lock_guard lock(m_mutex);
    m_recurringProperties = dictionaryByUpdatingDictionary(m_recurringProperties, value, key);
}

core::Value HVQAnalyticsProvider::recurringProperties() const
{
    std::lock_guard lock(m_mutex);
    return m_recurringProperties;
}

void HVQAnalyticsProvider::setRecurringProperties(core::Value properties)
{
    // Replaces the whole set; anything but a dictionary is stored as null. The copy is made before
    // the lock is taken, to hold it briefly.
    auto copy = properties.isDictionary() ? properties.detached() : core::Value();
    std::lock_guard lock(m_mutex);
    m_recurringProperties = std::move(copy);
}

core::Value HVQAnalyticsProvider::userInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_userInfo;
}

void HVQAnalyticsProvider::setUserInfo(core::Value userInfo)
{
    auto copy = userInfo.isDictionary() ? userInfo.detached() : core::Value();
    std::lock_guard lock(m_mutex);
    m_userInfo = std::move(copy);
}

std::optional<std::vector<std::string>> HVQAnalyticsProvider::registeredEventNames() const
{
    std::lock_guard lock(m_mutex);
    return m_registeredEventNames;
}

void HVQAnalyticsProvider::setRegisteredEventNames(std::optional<std::vector<std::string>> names)
{
    std::lock_guard lock(m_mutex);
    m_registeredEventNames = std::move(names);
}

std::vector<HVQEventMapping> HVQAnalyticsProvider::eventMappings() const
{
    std::lock_guard lock(m_mutex);
    return m_eventMappings;
}

void HVQAnalyticsProvider::setEventMappings(std::vector<HVQEventMapping> mappings)
{
    std::lock_guard lock(m_mutex);
    m_eventMappings = std::move(mappings);
}

namespace HVQAnalyticsEventProvider {

std::shared_ptr<HVQAnalyticsEvent> eventForProvider(
    HVQAnalyticsProvider const& provider, std::string const& name, core::Value const& additionalParameters)
{
    core::Dictionary merged;
    if (auto const* given = additionalParameters.asDictionary())
        merged = *given;
    // Later sources overwrite earlier ones: with "k" as 1 in the event, 2 in the recurring
    // properties and 3 in the user info, the record carries 3.
    for (auto const& source : { provider.recurringProperties(), provider.userInfo() }) {
        if (auto const* dictionary = source.asDictionary())
            for (auto const& [key, value] : *dictionary)
                merged.set(key, value);
    }
    // Has to outlive the mapping pointer below, which points into this vector.
    auto mappings = provider.eventMappings();
    auto const* mapping = eventMappingFromMappedEvents(mappings, name);
    if (!eventIsRegisteredForProvider(provider, name))
        return nullptr;
    std::string recordName = mapping && mapping->mappedEventName() ? *mapping->mappedEventName() : name;
    // An event class that is present but empty yields null, the same result as for an unregistered
    // event.
    if (auto eventClass = provider.eventClass())
        return *eventClass ? (*eventClass)(std::move(recordName), core::Value(std::move(merged))) : nullptr;
    return std::make_shared<HVQAnalyticsEvent>(std::move(recordName), core::Value(std::move(merged)));
}

// The first match wins when a name is mapped twice. The result is valid only as long as the
// caller's vector is unchanged.
HVQEventMapping const* eventMappingFromMappedEvents(
    std::vector<HVQEventMapping> const& mappings, std::string const& eventName)
{
    auto found = std::find_if(
        mappings.begin(), mappings.end(), [&](HVQEventMapping const& m) { return m.eventName() == eventName; });
    return found == mappings.end() ? nullptr : &*found;
}

bool eventIsRegisteredForProvider(HVQAnalyticsProvider const& provider, std::string const& eventName)
{
    // No list at all lets every event through, while an empty list lets none through.
    auto names = provider.registeredEventNames();
    return !names || std::find(names->begin(), names->end(), eventName) != names->end();
}

}
