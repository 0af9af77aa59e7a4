#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <mutex>
#include <string>

// One measurement service behind the analytics facade. Called on the
// facade's serial queue only.
class HVQAnalyticsProvider {
public:
    virtual ~HVQAnalyticsProvider() = default;
    virtual std::string name() const = 0;
    virtual void activate() { }
    virtual void deactivate() { }
    virtual void didBecomeActive() { }
    virtual void didEnterBackground() { }
    virtual void logEvent(std::string const& name, core::Value const& parameters) = 0;
    virtual void logScreen(std::string const& name, core::Value const& properties) = 0;
    virtual void setDimension(std::string const& /*name*/, std::string const& /*value*/) { }
    virtual void handlePushNotificationUserInfo(core::Value const& /*payload*/) { }
    virtual void setDevicePushToken(core::Data const& /*token*/) { }
    // Adds to a numeric attribute of the reader's profile.
    virtual void incrementValueBy(std::int64_t /*value*/, std::string const& /*profileAttribute*/) { }
};

// Stands in for the vendor services until their SDKs exist: every call is
// written to sdk::CallLog under "analytics" with its name and arguments.
class HVQRecordingAnalyticsProvider : public HVQAnalyticsProvider {
public:
    std::string name() const override { return "recorder"; }
    void activate() override;
    void logEvent(std::string const& name, core::Value const& parameters) override;
    void logScreen(std::string const& name, core::Value const& properties) override;
    void setDimension(std::string const& name, std::string const& value) override;
    void handlePushNotificationUserInfo(core::Value const& payload) override;
    void setDevicePushToken(core::Data const& token) override;
    void incrementValueBy(std::int64_t value, std::string const& profileAttribute) override;
};

// Feeds the in-house event tracker (HVQEventTracker): events with the
// provider's recurring properties and user info, screens as the recurring
// property "module"; the tracker runs between activation and deactivation.
class HVQAnalyticsEventTrackerProvider : public HVQAnalyticsProvider {
public:
    explicit HVQAnalyticsEventTrackerProvider(std::string appID);

    std::string name() const override { return "eventTracker"; }
    void activate() override;
    void deactivate() override;
    void didBecomeActive() override;
    void didEnterBackground() override;
    void logEvent(std::string const& name, core::Value const& parameters) override;
    void logScreen(std::string const& name, core::Value const& properties) override;

    // Replaced as a whole; guarded, since the set-up writes them from its
    // own thread while the facade's queue reads them.
    void setRecurringProperties(core::Value properties);
    core::Value recurringProperties() const;
    void setUserInfo(core::Value userInfo);

private:
    mutable std::mutex m_mutex;
    core::Dictionary m_recurringProperties;
    core::Dictionary m_userInfo;
};
