#include "analytics/HVQAnalyticsProvider.h"

#include "analytics/HVQEventTracker.h"

#include "platform/sdk/CallObserver.h"

namespace {

void record(std::string_view call, core::Value args = {}) { sdk::notifyCall("analytics", call, std::move(args)); }

}

void HVQRecordingAnalyticsProvider::activate() { record("activate"); }

void HVQRecordingAnalyticsProvider::logEvent(std::string const& name, core::Value const& parameters)
{
    record("logEvent", core::Value::dictionary({ { "name", core::Value(name) }, { "parameters", parameters } }));
}

void HVQRecordingAnalyticsProvider::logScreen(std::string const& name, core::Value const& properties)
{
    record("logScreen", core::Value::dictionary({ { "name", core::Value(name) }, { "properties", properties } }));
}

void HVQRecordingAnalyticsProvider::setDimension(std::string const& name, std::string const& value)
{
    record("setDimension", core::Value::dictionary({ { "name", core::Value(name) }, { "value", core::Value(value) } }));
}

void HVQRecordingAnalyticsProvider::handlePushNotificationUserInfo(core::Value const& payload)
{
    record("handlePushNotificationUserInfo", payload);
}

void HVQRecordingAnalyticsProvider::incrementValueBy(std::int64_t value, std::string const& profileAttribute)
{
    record("incrementValueBy",
        core::Value::dictionary({ { "value", core::Value(value) }, { "attribute", core::Value(profileAttribute) } }));
}

void HVQRecordingAnalyticsProvider::setDevicePushToken(core::Data const& token)
{
    record("setDevicePushToken", core::Value(static_cast<std::int64_t>(token.size())));
}

HVQAnalyticsEventTrackerProvider::HVQAnalyticsEventTrackerProvider(std::string appID)
{
    HVQEventTracker::sharedTracker().setEventTrackerID(std::move(appID));
}

void HVQAnalyticsEventTrackerProvider::activate() { HVQEventTracker::sharedTracker().start(); }

void HVQAnalyticsEventTrackerProvider::deactivate() { HVQEventTracker::sharedTracker().stop(); }

void HVQAnalyticsEventTrackerProvider::didBecomeActive()
{
    HVQEventTracker::sharedTracker().start();
    logEvent("appLaunched", core::Value());
}

void HVQAnalyticsEventTrackerProvider::didEnterBackground()
{
    logEvent("appClosed", core::Value());
    HVQEventTracker::sharedTracker().stop();
}

void HVQAnalyticsEventTrackerProvider::logEvent(std::string const& name, core::Value const& parameters)
{
    core::Dictionary merged;
    if (auto const* given = parameters.asDictionary())
        merged = *given;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& [key, value] : m_recurringProperties)
            merged.set(key, value);
        for (auto const& [key, value] : m_userInfo)
            merged.set(key, value);
    }
    HVQEventTracker::sharedTracker().logEvent(name, core::Value(std::move(merged)));
}

void HVQAnalyticsEventTrackerProvider::logScreen(std::string const& name, core::Value const&)
{
    std::lock_guard lock(m_mutex);
    m_recurringProperties.set("module", core::Value(name));
}

void HVQAnalyticsEventTrackerProvider::setRecurringProperties(core::Value properties)
{
    std::lock_guard lock(m_mutex);
    auto const* dictionary = properties.asDictionary();
    m_recurringProperties = dictionary ? *dictionary : core::Dictionary();
}

core::Value HVQAnalyticsEventTrackerProvider::recurringProperties() const
{
    std::lock_guard lock(m_mutex);
    return core::Value(m_recurringProperties);
}

void HVQAnalyticsEventTrackerProvider::setUserInfo(core::Value userInfo)
{
    std::lock_guard lock(m_mutex);
    auto const* dictionary = userInfo.asDictionary();
    m_userInfo = dictionary ? *dictionary : core::Dictionary();
}
