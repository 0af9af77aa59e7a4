/*
 * Adapts three measurement services to the common provider interface: the in-house event tracker,
 * the app-events service and the analytics service with sessions, dimensions and profiles. A raw
 * event given to logEvent first passes through eventForProvider, which filters, merges and renames
 * it, and the resulting record goes to logRecord, which makes the call into the service. The
 * providers keep little state of their own beyond ids and default dimensions; sessions and queues
 * live in the shared service objects. setup has to come before the activation calls, because it
 * passes on the ids.
 */
#include "analytics/HVQAnalyticsProviders.h"

#include "analytics/HVQEventTracker.h"

#include "platform/core/OperationQueue.h"
#include "platform/sdk/Measurement.h"

#include <charconv>

HVQAnalyticsEventTrackerProvider::HVQAnalyticsEventTrackerProvider(std::string appID, ProductionConfiguration delegate)
    : m_eventTrackerID(std::move(appID))
    , m_delegate(std::move(delegate))
{
}

void HVQAnalyticsEventTrackerProvider::setup()
{
    auto& tracker = HVQEventTracker::sharedTracker();
    tracker.setEventTrackerID(m_eventTrackerID);
    // The delegate is asked once, here, so a later change of its answer has no effect until setup
    // runs again. Without a delegate the result is 1, staging.
    tracker.setEnvironment(m_delegate && m_delegate() ? 0 : 1);
    tracker.setSubjectForEventName(2, "appLaunched");
    tracker.setSubjectForEventName(2, "appClosed");
}

void HVQAnalyticsEventTrackerProvider::activate() { HVQEventTracker::sharedTracker().start(); }

void HVQAnalyticsEventTrackerProvider::deactivate() { HVQEventTracker::sharedTracker().stop(); }

void HVQAnalyticsEventTrackerProvider::didBecomeActive()
{
    // The session starts first, so that "appLaunched" is posted with the new session's index.
    activate();
    logRouted("appLaunched", core::Value());
}

void HVQAnalyticsEventTrackerProvider::didEnterBackground()
{
    // Logged before the stop, while the session is still open; stop then writes the unsent events
    // to disk.
    logRouted("appClosed", core::Value());
    deactivate();
}

void HVQAnalyticsEventTrackerProvider::logRouted(std::string const& name, core::Value const& parameters)
{
    if (auto record = HVQAnalyticsEventProvider::eventForProvider(*this, name, parameters))
        logRecord(*record);
}

void HVQAnalyticsEventTrackerProvider::logRecord(HVQAnalyticsEvent const& event)
{
    // The record is already routed, so it goes straight to the tracker. The base default would
    // pass it to logEvent, which routes and calls logRecord again, without end.
    HVQEventTracker::sharedTracker().logEvent(event.name(), event.parameters());
}

void HVQAnalyticsEventTrackerProvider::logEvent(std::string const& name, core::Value const& parameters)
{
    logRouted(name, parameters);
}

void HVQAnalyticsEventTrackerProvider::logScreen(std::string const& name)
{
    // Nothing is posted here. After logScreen("Home") later events carry module = "Home", unless
    // the user info has its own "module", which wins.
    setRecurringProperty(core::Value(name), "module");
}

void HVQAnalyticsEventTrackerProvider::setAnalyticsUser(std::optional<HVQAnalyticsUser> const& user)
{
    HVQEventTracker::sharedTracker().setAnalyticsUser(
        user ? std::optional<std::string>(user->registrationID) : std::nullopt);
}

void HVQAnalyticsEventTrackerProvider::setSubjectForEventName(unsigned subject, std::string const& name)
{
    HVQEventTracker::sharedTracker().setSubjectForEventName(subject, name);
}

void HVQAnalyticsEventTrackerProvider::setAppSubject(std::string subject)
{
    HVQEventTracker::sharedTracker().setAppSubject(std::move(subject));
}

HVQAnalyticsFBAppEventsProvider::HVQAnalyticsFBAppEventsProvider()
{
    // The filter looks at the name the app logs, so the list holds "registration" and not the
    // mapped name.
    setRegisteredEventNames(std::vector<std::string> { "registration" });
    setEventMappings({ HVQEventMapping("registration", "fb_mobile_complete_registration") });
}

void HVQAnalyticsFBAppEventsProvider::activateApp()
{
    // The facade calls from its serial queue, so the activation is handed to the main queue. The
    // block captures nothing and does not depend on this provider's lifetime.
    core::OperationQueue::mainQueue()->addOperation([] { sdk::AppEvents::shared().activateApp(); });
}

void HVQAnalyticsFBAppEventsProvider::logRecord(HVQAnalyticsEvent const& event)
{
    sdk::AppEvents::shared().logEvent(event.name(), event.parameters());
}

HVQAnalyticsLocalyticsProvider::HVQAnalyticsLocalyticsProvider(std::string appID, core::Value defaultDimensions)
    : m_localyticsID(std::move(appID))
    , m_defaultDimensions(defaultDimensions.detached())
{
}

void HVQAnalyticsLocalyticsProvider::setup()
{
    sdk::AppAnalytics::shared().integrate(m_localyticsID);
    setupDefaultDimensions();
}

void HVQAnalyticsLocalyticsProvider::setupDefaultDimensions()
{
    auto const* dimensions = m_defaultDimensions.asDictionary();
    if (!dimensions)
        return;
    // Dictionary keys are text; a dimension's key is its number written out.
    for (auto const& [key, value] : *dimensions) {
        unsigned dimension = 0;
        auto const* end = key.data() + key.size();
        auto parsed = std::from_chars(key.data(), end, dimension);
        auto const* text = value.asString();
        // The whole key must be a number that fits: "12" sets dimension 12, while "3a" stops
        // before the end and "-1" fails to parse. Such entries are skipped and the rest still
        // apply.
        if (key.empty() || parsed.ec != std::errc() || parsed.ptr != end || !text)
            continue;
        setValueForDimension(std::string(*text), dimension);
    }
}

void HVQAnalyticsLocalyticsProvider::activate()
{
    sdk::AppAnalytics::shared().openSession();
    sdk::AppAnalytics::shared().upload();
}

void HVQAnalyticsLocalyticsProvider::deactivate()
{
    // Closed before the upload, so that the end of the session can go out with it.
    sdk::AppAnalytics::shared().closeSession();
    sdk::AppAnalytics::shared().upload();
}

void HVQAnalyticsLocalyticsProvider::logRecord(HVQAnalyticsEvent const& event)
{
    sdk::AppAnalytics::shared().tagEvent(event.name(), event.parameters());
}

void HVQAnalyticsLocalyticsProvider::logEvent(std::string const& name, core::Value const& parameters)
{
    if (auto record = HVQAnalyticsEventProvider::eventForProvider(*this, name, parameters))
        logRecord(*record);
}

// Screens bypass eventForProvider, so registered names and mappings do not affect them.
void HVQAnalyticsLocalyticsProvider::logScreen(std::string const& name) { sdk::AppAnalytics::shared().tagScreen(name); }

void HVQAnalyticsLocalyticsProvider::setValueForDimension(std::string const& value, unsigned dimension)
{
    sdk::AppAnalytics::shared().setCustomDimension(value, dimension);
}

void HVQAnalyticsLocalyticsProvider::setValueForProfileAttribute(core::Value const& value, std::string const& attribute)
{
    sdk::AppAnalytics::shared().setProfileAttribute(value, attribute);
}

void HVQAnalyticsLocalyticsProvider::incrementValueBy(std::int64_t value, std::string const& attribute)
{
    sdk::AppAnalytics::shared().incrementProfileAttribute(value, attribute);
}

void HVQAnalyticsLocalyticsProvider::setDevicePushToken(core::Data const& token)
{
    sdk::AppAnalytics::shared().setPushToken(token);
}

bool HVQAnalyticsLocalyticsProvider::isPushUserInfoFromLocalytics(core::Value const& payload)
{
    // A missing key reads as null, so a payload with only "aps" is left to others.
    return !payload["ll"].isNull();
}

void HVQAnalyticsLocalyticsProvider::handlePushNotificationUserInfo(core::Value const& payload)
{
    if (isPushUserInfoFromLocalytics(payload))
        sdk::AppAnalytics::shared().handleNotification(payload);
}
