#pragma once

#include "analytics/HVQAnalyticsProvider.h"

#include <functional>
#include <map>
#include <string>

// Feeds the in-house event tracker (HVQEventTracker): routed events with
// the provider's recurring properties and user info; a screen only becomes
// the recurring property "module" of later events. The tracker runs
// between activation and deactivation; "appLaunched" follows each start on
// becoming active, "appClosed" precedes each stop on backgrounding.
class HVQAnalyticsEventTrackerProvider : public HVQAnalyticsProvider {
public:
    // Answers whether the production tracker is meant; gone (empty) means
    // staging.
    using ProductionConfiguration = std::function<bool()>;

    explicit HVQAnalyticsEventTrackerProvider(std::string appID, ProductionConfiguration delegate = {});

    std::string name() const override { return "eventTracker"; }
    unsigned optionalOperations() const override
    {
        return LogRawEvent | LogScreenName | SetDimension | SetAnalyticsUser;
    }
    std::string const& eventTrackerID() const { return m_eventTrackerID; }
    void setup() override;
    void activate() override;
    void deactivate() override;
    void didBecomeActive() override;
    void didEnterBackground() override;
    void logRecord(HVQAnalyticsEvent const& event) override;
    void logEvent(std::string const& name, core::Value const& parameters) override;
    void logScreen(std::string const& name) override;
    void setValueForDimension(std::string const&, unsigned) override { }
    void setAnalyticsUser(std::optional<HVQAnalyticsUser> const& user) override;
    void setSubjectForEventName(unsigned subject, std::string const& name);
    void setAppSubject(std::string subject);

private:
    void logRouted(std::string const& name, core::Value const& parameters);

    std::string m_eventTrackerID;
    ProductionConfiguration m_delegate;
};

// The social network's app-events service: by default it takes only
// "registration", renamed "fb_mobile_complete_registration".
class HVQAnalyticsFBAppEventsProvider : public HVQAnalyticsProvider {
public:
    HVQAnalyticsFBAppEventsProvider();

    std::string name() const override { return "appEvents"; }
    void setup() override { activateApp(); }
    void activate() override { activateApp(); }
    void didBecomeActive() override { activate(); }
    void logRecord(HVQAnalyticsEvent const& event) override;
    // Its dictionaries change only as a whole.
    void setUserInfoProperty(core::Value const&, std::string const&) override { }
    void setRecurringProperty(core::Value const&, std::string const&) override { }
    void activateApp();
};

// The analytics service: sessions between activation and deactivation,
// tagged events and screens, custom dimensions, the reader's profile and
// the pushes it sent itself (those with "ll").
class HVQAnalyticsLocalyticsProvider : public HVQAnalyticsProvider {
public:
    explicit HVQAnalyticsLocalyticsProvider(std::string appID, core::Value defaultDimensions = {});

    std::string name() const override { return "appAnalytics"; }
    unsigned optionalOperations() const override
    {
        return LogRawEvent | LogScreenName | SetDimension | SetProfileAttribute | IncrementProfileAttribute
            | SetDevicePushToken | HandlePushNotification;
    }
    std::string const& localyticsID() const { return m_localyticsID; }
    void setup() override;
    // Number keys with string values only.
    void setupDefaultDimensions();
    void activate() override;
    void deactivate() override;
    void didBecomeActive() override { activate(); }
    void didEnterBackground() override { deactivate(); }
    void logRecord(HVQAnalyticsEvent const& event) override;
    void logEvent(std::string const& name, core::Value const& parameters) override;
    void logScreen(std::string const& name) override;
    void setValueForDimension(std::string const& value, unsigned dimension) override;
    void setValueForProfileAttribute(core::Value const& value, std::string const& attribute) override;
    void incrementValueBy(std::int64_t value, std::string const& attribute) override;
    void setDevicePushToken(core::Data const& token) override;
    void handlePushNotificationUserInfo(core::Value const& payload) override;
    static bool isPushUserInfoFromLocalytics(core::Value const& payload);

private:
    std::string m_localyticsID;
    core::Value m_defaultDimensions;
};
