#pragma once

// Test support: a provider that writes every call it gets to sdk::CallLog
// under "analytics" ("logEvent" {name, parameters}, "logScreen" {name,
// properties}, "setDimension", "setProfileAttribute", "incrementValueBy",
// "setDevicePushToken", "handlePushNotificationUserInfo", "activate"), for
// tests that read what the providers received.

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsProvider.h"

#include "support/CallLog.h"

#include <algorithm>
#include <memory>

namespace hvq::testing {

class RecordingAnalyticsProvider : public HVQAnalyticsProvider {
public:
    std::string name() const override { return "recorder"; }
    unsigned optionalOperations() const override
    {
        return LogScreenWithProperties | SetDimension | SetProfileAttribute | IncrementProfileAttribute
            | SetDevicePushToken | HandlePushNotification;
    }
    void activate() override { record("activate"); }
    void logRecord(HVQAnalyticsEvent const& event) override
    {
        record("logEvent",
            core::Value::dictionary({ { "name", core::Value(event.name()) }, { "parameters", event.parameters() } }));
    }
    void logScreen(std::string const& name, core::Value const& properties) override
    {
        record("logScreen", core::Value::dictionary({ { "name", core::Value(name) }, { "properties", properties } }));
    }
    void setValueForDimension(std::string const& value, unsigned dimension) override
    {
        record("setDimension",
            core::Value::dictionary(
                { { "dimension", core::Value(std::int64_t(dimension)) }, { "value", core::Value(value) } }));
    }
    void setValueForProfileAttribute(core::Value const& value, std::string const& attribute) override
    {
        record("setProfileAttribute",
            core::Value::dictionary({ { "attribute", core::Value(attribute) }, { "value", value } }));
    }
    void incrementValueBy(std::int64_t value, std::string const& attribute) override
    {
        record("incrementValueBy",
            core::Value::dictionary({ { "value", core::Value(value) }, { "attribute", core::Value(attribute) } }));
    }
    void setDevicePushToken(core::Data const& token) override
    {
        record("setDevicePushToken", core::Value(static_cast<std::int64_t>(token.size())));
    }
    void handlePushNotificationUserInfo(core::Value const& payload) override
    {
        record("handlePushNotificationUserInfo", payload);
    }

private:
    static void record(std::string_view call, core::Value args = {})
    {
        sdk::CallLog::shared().record("analytics", call, std::move(args));
    }
};

// The recorder joins the providers first (once), then analytics is set up
// as the app does it, so events kept before the set-up reach it too.
inline void setupAnalyticsWithRecorder()
{
    auto& analytics = HVQAnalytics::sharedInstance();
    auto providers = analytics.registeredProviders();
    bool present = std::any_of(providers.begin(), providers.end(),
        [](auto const& p) { return std::dynamic_pointer_cast<RecordingAnalyticsProvider>(p) != nullptr; });
    if (!present)
        analytics.addProviders({ std::make_shared<RecordingAnalyticsProvider>() });
    HVQAnalytics::setupAnalytics();
}

}
