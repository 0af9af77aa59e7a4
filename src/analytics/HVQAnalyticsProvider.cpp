#include "analytics/HVQAnalyticsProvider.h"

#include "platform/sdk/CallLog.h"

namespace {

void record(std::string_view call, core::Value args = {})
{
    sdk::CallLog::shared().record("analytics", call, std::move(args));
}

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
