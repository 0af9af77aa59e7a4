/*
 * Carries events, screens and user properties from the app to a set of analytics providers. The
 * event calls build a dictionary of parameters and end in logEvent, which stores events until
 * set-up has run and after that hands a copy to the event log, the debug helpers, the providers
 * and the A/B manager. Provider calls go through one background queue, so that properties set
 * before an event reach a provider ahead of it. openAnalyticsProviderSessions builds the providers
 * once; setupAnalytics calls it, replays the stored events and refreshes the properties. The
 * provider list and the set-up flag share m_mutex.
 */
#include "analytics/HVQAnalytics.h"

#include "foundation/HVQSharedInstance.h"

#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQEventTracker.h"
#include "analytics/HVQGoogleTagManagerProvider.h"
#include "analytics/HVQKruxEventTracker.h"
#include "analytics/HVQSession.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQAsset.h"
#include "model/HVQModelKinds.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQAB.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/sdk/Measurement.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/system/ScreenReader.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <random>

namespace {

constexpr std::string_view shouldCaptureEventLogsKey = "HVQAnalyticsShouldCaptureEventLogs";
constexpr std::string_view shouldShowHUDEventLogsKey = "HVQAnalyticsShouldShowHUDEventLogs";
constexpr std::string_view tagManagerDebugLoggingKey = "HVQDefaultsGoogleTagManagerDebugLoggingEnabled";
constexpr std::string_view tagManagerStagingKey = "HVQDefaultsGoogleTagManagerStagingEnabled";
constexpr std::string_view userRandomNumberKey = "HVQAnalyticsUserSettingsUserRandomNumber";
constexpr std::string_view reachabilityChangedNotification = "ReachabilityChangedNotification";

// Gives the text, or the placeholder when the text is absent or empty, so that a report shows a
// word instead of a blank: an empty title with "Unknown" gives "Unknown".
core::Value orEmpty(std::optional<std::string> const& text, std::string_view missing)
{
    return core::Value(text && !text->empty() ? *text : std::string(missing));
}

// Copies the dictionary out so that a caller can add keys without changing the value it was given.
// A null or a value of another kind gives an empty dictionary, which is why callers pass their
// parameters in unchecked.
core::Dictionary dictionaryOf(core::Value const& value)
{
    if (auto const* dictionary = value.asDictionary())
        return *dictionary;
    return {};
}

// The facades alive: a queued call that runs after its facade is gone (at
// the process's exit) does nothing.
struct Alive {
    // Guards facades.
    std::mutex mutex;
    // Plain addresses, added by the constructor and erased by the destructor. A queued call looks
    // its own facade up here before it reads any member of it.
    std::vector<HVQAnalytics const*> facades;
};
Alive& alive()
{
    // Never destroyed: the shared facade may go after other statics at exit.
    static Alive* const registry = new Alive();
    return *registry;
}

// Guards deferredScreens.
std::mutex deferredMutex;
// Used as a stack: the name pushed last is the first to be logged.
std::vector<std::string> deferredScreens; // guarded by deferredMutex

}

std::string orientationForAnalytics(long interfaceOrientation)
{
    // Only 3 and 4 count as landscape. Any other number, 0 and negative ones included, is reported
    // as Portrait.
    return interfaceOrientation == 3 || interfaceOrientation == 4 ? "Landscape" : "Portrait";
}

HVQAnalytics& HVQAnalytics::sharedInstance() { return HVQSharedInstance<HVQAnalytics>::get(); }

void HVQAnalytics::resetForTesting()
{
    // Queued calls are run out while the facade is still registered. After the reset they would no
    // longer find it in the registry and would be dropped.
    if (auto* existing = HVQSharedInstance<HVQAnalytics>::existing())
        existing->waitUntilIdleForTesting();
    HVQSharedInstance<HVQAnalytics>::reset();
    HVQEventTracker::resetForTesting();
    HVQSession::resetForTesting();
    std::lock_guard lock(deferredMutex);
    deferredScreens.clear();
}

HVQAnalytics::HVQAnalytics()
    : m_queue(core::DispatchQueue::make("com.hovaquin.analytics.background"))
{
    {
        // Registered before the observers are added, so a notification that arrives at once finds
        // the facade listed and its queued call is not dropped.
        auto& registry = alive();
        std::lock_guard lock(registry.mutex);
        registry.facades.push_back(this);
    }
    // Every activation and backgrounding reaches the providers, whoever posts it.
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserver(
        ui::ApplicationDidBecomeActiveNotification, nullptr, [this](core::Notification const&) { didBecomeActive(); }));
    m_observers.push_back(center.addObserver(ui::ApplicationDidEnterBackgroundNotification, nullptr,
        [this](core::Notification const&) { didEnterBackground(); }));
}

HVQAnalytics::~HVQAnalytics()
{
    // The observers go first, since their blocks capture this and would go on queueing calls for a
    // facade that is being torn down. Taking the registry's mutex then waits for a queued call
    // that is still copying the provider list; calls that run later do not find the address and
    // return.
    m_observers.clear();
    m_setUpObservers.clear();
    auto& registry = alive();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.facades, this);
}

// MARK: - Facade

void HVQAnalytics::addProviders(std::vector<std::shared_ptr<HVQAnalyticsProvider>> const& providers)
{
    // setup runs on the caller's thread, outside the lock and before the provider is in the list,
    // so no queued call can reach a provider that is not set up yet. It also means that a setup
    // which calls back into the facade does not block on m_mutex.
    for (auto const& provider : providers) {
        if (provider)
            provider->setup();
    }
    std::lock_guard lock(m_mutex);
    // New providers go behind those already present. Duplicates are not filtered: a provider added
    // twice gets each dispatched call twice.
    auto list = m_providers;
    for (auto const& provider : providers) {
        if (provider)
            list.push_back(provider);
    }
    m_providers = std::move(list);
}

std::vector<std::shared_ptr<HVQAnalyticsProvider>> HVQAnalytics::registeredProviders() const
{
    std::lock_guard lock(m_mutex);
    // Returned by value, so callers walk their own copy without the lock, and the shared pointers
    // keep the providers alive for as long as that takes.
    return m_providers;
}

void HVQAnalytics::setRegisteredProviders(std::vector<std::shared_ptr<HVQAnalyticsProvider>> providers)
{
    std::lock_guard lock(m_mutex);
    // Replaces the whole list and, unlike addProviders, neither calls setup nor drops null
    // entries. Since dispatch dereferences each entry, callers must not pass nulls.
    m_providers = std::move(providers);
}

// Queues one closure and runs it for each registered provider in list order. The closure outlives
// the caller's stack frame, so the setters below capture copies and never references to their
// arguments.
void HVQAnalytics::dispatch(std::function<void(HVQAnalyticsProvider&)> call)
{
    // The list is read when the call runs: a call queued just before
    // providers are added reaches them too.
    m_queue->async([this, call = std::move(call)] {
        std::vector<std::shared_ptr<HVQAnalyticsProvider>> providers;
        {
            auto& registry = alive();
            // Held over both the lookup and the copy, so the destructor, which needs this mutex,
            // cannot finish in between. The order is the registry's mutex first and m_mutex
            // second; code that took them the other way round could deadlock with this.
            std::lock_guard lock(registry.mutex);
            if (std::find(registry.facades.begin(), registry.facades.end(), this) == registry.facades.end())
                return;
            providers = registeredProviders();
        }
        // Both locks are released by now, so a slow provider does not hold up other users of the
        // facade, and a provider may call back into it.
        for (auto const& provider : providers)
            call(*provider);
    });
}

void HVQAnalytics::activate()
{
    dispatch([](HVQAnalyticsProvider& provider) { provider.activate(); });
}

void HVQAnalytics::deactivate()
{
    dispatch([](HVQAnalyticsProvider& provider) { provider.deactivate(); });
}

void HVQAnalytics::didBecomeActive()
{
    dispatch([](HVQAnalyticsProvider& provider) { provider.didBecomeActive(); });
}

void HVQAnalytics::didEnterBackground()
{
    dispatch([](HVQAnalyticsProvider& provider) { provider.didEnterBackground(); });
}

void HVQAnalytics::setUserInfo(core::Value const& userInfo)
{
    // The copy is detached here, on the caller's thread, because the closure runs later and the
    // caller may have changed its own value by then. The other setters that take a value do the
    // same.
    dispatch([userInfo = userInfo.detached()](HVQAnalyticsProvider& p) { p.setUserInfo(userInfo); });
}

void HVQAnalytics::setRecurringProperties(core::Value const& properties)
{
    dispatch([properties = properties.detached()](HVQAnalyticsProvider& p) { p.setRecurringProperties(properties); });
}

void HVQAnalytics::setUserInfoProperty(core::Value const& value, std::string const& key)
{
    dispatch([value = value.detached(), key](HVQAnalyticsProvider& p) { p.setUserInfoProperty(value, key); });
}

void HVQAnalytics::setRecurringProperty(core::Value const& value, std::string const& key)
{
    dispatch([value = value.detached(), key](HVQAnalyticsProvider& p) { p.setRecurringProperty(value, key); });
}

void HVQAnalytics::setValueForDimension(std::string const& value, unsigned dimension)
{
    // The optional calls are guarded by implements: a provider that does not declare support is
    // passed over, and the rest of the list still gets the value.
    dispatch([value, dimension](HVQAnalyticsProvider& p) {
        if (p.implements(HVQAnalyticsProvider::SetDimension))
            p.setValueForDimension(value, dimension);
    });
}

void HVQAnalytics::setValueForProfileAttribute(core::Value const& value, std::string const& attribute)
{
    dispatch([value = value.detached(), attribute](HVQAnalyticsProvider& p) {
        if (p.implements(HVQAnalyticsProvider::SetProfileAttribute))
            p.setValueForProfileAttribute(value, attribute);
    });
}

void HVQAnalytics::incrementValueByForProfileAttribute(std::int64_t value, std::string const& attribute)
{
    dispatch([value, attribute](HVQAnalyticsProvider& p) {
        if (p.implements(HVQAnalyticsProvider::IncrementProfileAttribute))
            p.incrementValueBy(value, attribute);
    });
}

void HVQAnalytics::setDevicePushToken(core::Data const& token)
{
    dispatch([token](HVQAnalyticsProvider& p) {
        if (p.implements(HVQAnalyticsProvider::SetDevicePushToken))
            p.setDevicePushToken(token);
    });
}

void HVQAnalytics::handlePushNotificationUserInfo(core::Value const& payload)
{
    dispatch([payload = payload.detached()](HVQAnalyticsProvider& p) {
        if (p.implements(HVQAnalyticsProvider::HandlePushNotification))
            p.handlePushNotificationUserInfo(payload);
    });
}

// Builds the record for one particular provider, so the same name and properties can come out
// differently from provider to provider. When no record comes back, this provider gets nothing for
// the event.
void HVQAnalytics::logEventInProvider(
    std::string const& name, core::Value const& properties, HVQAnalyticsProvider& provider)
{
    // Every provider takes routed records; the raw form is for none here.
    if (auto record = HVQAnalyticsEventProvider::eventForProvider(provider, name, properties))
        provider.logRecord(*record);
}

void HVQAnalytics::logEventToProviders(std::string const& name, core::Value const& properties)
{
    dispatch([name, properties = properties.detached()](
                 HVQAnalyticsProvider& p) { logEventInProvider(name, properties, p); });
}

// Picks the richest form that the provider supports: name with properties, then name alone, then
// an ordinary event called "screen". In the last two cases the properties are lost; the fallback
// event carries just the name, so screen "Home" becomes "screen" with name = "Home".
void HVQAnalytics::logScreenToProviders(std::string const& name, core::Value const& properties)
{
    dispatch([name, properties = properties.detached()](HVQAnalyticsProvider& p) {
        if (p.implements(HVQAnalyticsProvider::LogScreenWithProperties))
            p.logScreen(name, properties);
        else if (p.implements(HVQAnalyticsProvider::LogScreenName))
            p.logScreen(name);
        else
            logEventInProvider("screen", core::Value::dictionary({ { "name", core::Value(name) } }), p);
    });
}

void HVQAnalytics::waitUntilIdleForTesting()
{
    // The empty block is queued behind the calls made so far, so when sync returns those have run.
    m_queue->sync([] {});
}

// Matches by dynamic type, so a class derived from the requested one is found too. The result is
// null when no such provider is registered, for instance the event tracker when it was disabled at
// set-up, and callers have to test for that.
template<typename Provider> std::shared_ptr<Provider> HVQAnalytics::firstProvider() const
{
    for (auto const& provider : registeredProviders())
        if (auto found = std::dynamic_pointer_cast<Provider>(provider))
            return found;
    return nullptr;
}

std::shared_ptr<HVQAnalyticsEventTrackerProvider> HVQAnalytics::eventTrackerProvider() const
{
    return firstProvider<HVQAnalyticsEventTrackerProvider>();
}

std::shared_ptr<HVQAnalyticsLocalyticsProvider> HVQAnalytics::localyticsProvider() const
{
    return firstProvider<HVQAnalyticsLocalyticsProvider>();
}

// Searches from the back, unlike firstProvider: if several tag managers are registered, the one
// added last wins.
std::shared_ptr<HVQGoogleTagManagerProvider> HVQAnalytics::GTMProvider() const
{
    auto providers = registeredProviders();
    for (auto it = providers.rbegin(); it != providers.rend(); ++it)
        if (auto provider = std::dynamic_pointer_cast<HVQGoogleTagManagerProvider>(*it))
            return provider;
    return nullptr;
}

// MARK: - Set-up

void HVQAnalytics::openAnalyticsProviderSessions()
{
    auto& analytics = sharedInstance();
    {
        // Test and set happen under one lock, so of two threads arriving together only one builds
        // the providers. The flag goes up before they exist: a second caller returns at once,
        // possibly while the first is still building.
        std::lock_guard lock(analytics.m_mutex);
        if (analytics.m_setUp)
            return;
        analytics.m_setUp = true;
    }
    auto hooks = HVQAnalyticsHooks::current();
    std::vector<std::shared_ptr<HVQAnalyticsProvider>> providers;
    providers.push_back(std::make_shared<HVQAnalyticsLocalyticsProvider>(localyticsAppID(),
        core::Value::dictionary(
            { { "1", core::Value(analyticsStringForBool(hooks.remoteNotificationAlertsEnabled())) } })));
    // When the tracker is disabled it is never built, and later calls that look for it through
    // eventTrackerProvider then do nothing.
    if (!isEventTrackerDisabled()) {
        auto& tracker = HVQEventTracker::sharedTracker();
        // The hooks are fetched anew for each request and not captured from above, so hooks
        // installed after set-up are the ones that take effect. The production check below works
        // the same way.
        tracker.setAuthenticator(
            [](net::URLRequest const& request) { return HVQAnalyticsHooks::current().authenticatedRequest(request); });
        auto eventTracker = std::make_shared<HVQAnalyticsEventTrackerProvider>(
            eventTrackerIdentifier(), [] { return HVQAnalyticsHooks::current().shouldUseProductionConfiguration(); });
        eventTracker->setSubjectForEventName(1, "Article");
        eventTracker->setSubjectForEventName(1, "Section");
        auto userID = hooks.userIDString();
        // The tracker gets a user only if there is a current one with a non-empty ID; otherwise it
        // is told explicitly that there is none.
        eventTracker->setAnalyticsUser(
            hooks.hasCurrentUser() && !userID.empty() ? std::optional(HVQAnalyticsUser { userID }) : std::nullopt);
        providers.push_back(std::move(eventTracker));
    }
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagFacebookAppEvents)) {
        auto appEvents = std::make_shared<HVQAnalyticsFBAppEventsProvider>();
        appEvents->setRegisteredEventNames(
            std::vector<std::string> { "Account Creation Succeeded", "Section", "Article" });
        providers.push_back(std::move(appEvents));
    }
    auto& defaults = core::UserDefaults::standard();
    // The choice is made once, when the providers are built. Changing the staging or logging
    // default afterwards has no effect on this tag manager, since m_setUp stops a second pass.
    auto tagManager = defaults.boolForKey(tagManagerStagingKey) ? HVQGoogleTagManagerProvider::stagingProvider()
                                                                : HVQGoogleTagManagerProvider::vestralProvider();
    tagManager->enableLogging(defaults.boolForKey(tagManagerDebugLoggingKey));
    providers.push_back(std::move(tagManager));
    analytics.addProviders(providers);
    // Queued ahead of the events that setupAnalytics replays, so those already go out with the
    // edition, network status and other base parameters.
    analytics.setRecurringProperties(baseEventParameters());
    if (auto token = hooks.devicePushToken())
        analytics.setDevicePushToken(*token);
}

void HVQAnalytics::setupAnalytics()
{
    auto& analytics = sharedInstance();
    // Has to be read before the next call, which raises the flag. Read afterwards it would always
    // be true, and the observers below would never be added.
    bool firstSetUp = !analytics.isSetUp();
    openAnalyticsProviderSessions();
    auto hooks = HVQAnalyticsHooks::current();
    analytics.setUserInfo(hooks.reportAttributes());
    if (firstSetUp) {
        // Added on the first set-up only; otherwise each further set-up would add one more
        // observer and every network change would refresh the properties several times. The block
        // refers to the facade, whose destructor clears this list.
        analytics.m_setUpObservers.push_back(core::NotificationCenter::defaultCenter().addObserver(
            reachabilityChangedNotification, nullptr, [&analytics](core::Notification const&) {
                analytics.updateAnalyticsBaseEventParametersForReachabilityChange();
            }));
    }
    HVQSession::startNewSession();
    sdk::AppAnalytics::shared().setInAppMessageDismissButtonImageWithName("LocalyticsCloseButton");
    // Kept events wait for a set-up while the app is active.
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Active) {
        // The set-up flag is up by now, so these events take the full path and are not stored
        // again. If the app is not active they stay in the store until a later set-up.
        for (auto& event : analytics.m_sessionless.takeEvents())
            logEvent(event.name, event.parameters);
    }
    analytics.setValueForProfileAttribute(core::Value(std::int64_t(userRandomNumber())), "User Random Number");
    analytics.updateProfileAttributes();
    // On the first pass this repeats what openAnalyticsProviderSessions has just sent. On later
    // ones that call returns early, and these two lines are what brings the recurring properties
    // up to date.
    analytics.updateLocalyticsRecurringProperties();
    analytics.updateEventTrackerRecurringProperties();
    setPushNotificationsAreEnabled(hooks.remoteNotificationAlertsEnabled());
    if (firstSetUp) {
        analytics.m_setUpObservers.push_back(core::NotificationCenter::defaultCenter().addObserver(
            HVQVideoPlaybackEnteredFullscreenNotification, nullptr, [](core::Notification const& notification) {
                // The player posts the video asset it plays.
                logFullScreenVideoView(static_cast<HVQVideoAsset const*>(notification.object));
            }));
    }
}

bool HVQAnalytics::isSetUp() const
{
    std::lock_guard lock(m_mutex);
    return m_setUp;
}

std::string HVQAnalytics::localyticsAppID()
{
    // By idiom and by whether the build goes to the store: configuration, not secrets.
    bool store = HVQConfiguration::isAppStore();
    if (isiPadUserInterface())
        return store ? "8f3a61c2d9e04b7a5c1f0e3-4b2d7c90-1e6f-4a38-9d52-7c0b3e8f1a64"
                     : "2c7e90b4a1f35d8e6b0c4a9-9a1f3e5d-7c2b-4d60-8e19-3f5a7b2c0d48";
    return store ? "5b0d3f7a9e2c14b6d8a0f1e-6d3b9f21-4a7e-4c85-b036-1e9d5a7c3f20"
                 : "e41a8c6f2b9d07e3a5c1b8d-0f7c2a49-6e3d-4b1a-a7c5-8d2e4f6a9b13";
}

std::string HVQAnalytics::editionAnalyticsValue()
{
    return HVQDefaults::currentEditionIsInternational() ? "International" : "US";
}

std::string HVQAnalytics::analyticsStringForBool(bool value) { return value ? "YES" : "NO"; }

int HVQAnalytics::userRandomNumber()
{
    // The static is initialised once, even with several threads calling, so the number cannot
    // change while the process runs. Between launches it is kept in the defaults.
    static int const number = [] {
        auto& defaults = core::UserDefaults::standard();
        auto stored = defaults.objectForKey(userRandomNumberKey);
        // A stored value counts only if it is a number from 0 to 9. A missing entry, a text or a
        // 12 leads to a new draw, which then replaces it.
        if (stored.isNumber() && stored.integerValue() >= 0 && stored.integerValue() <= 9)
            return static_cast<int>(stored.integerValue());
        std::random_device device;
        int drawn = std::uniform_int_distribution<int>(0, 9)(device);
        defaults.set(userRandomNumberKey, core::Value(std::int64_t(drawn)));
        defaults.synchronize();
        return drawn;
    }();
    return number;
}

std::string HVQAnalytics::analyticsStringForLocationAuthorizationStatus(int status)
{
    // Both refusals and both kinds of consent are merged, so readers of the text cannot tell
    // "always" from "when in use". Any other status, such as one not yet decided, is unknown.
    switch (static_cast<sys::LocationAuthorizationStatus>(status)) {
    case sys::LocationAuthorizationStatus::Restricted:
    case sys::LocationAuthorizationStatus::Denied:
        return "Location Refused";
    case sys::LocationAuthorizationStatus::AuthorizedAlways:
    case sys::LocationAuthorizationStatus::AuthorizedWhenInUse:
        return "Location Consented";
    default:
        return "Location Unknown";
    }
}

void HVQAnalytics::logUserLocationServiceStatusIfNeededForStatus(int status)
{
    auto text = analyticsStringForLocationAuthorizationStatus(status);
    auto& defaults = core::UserDefaults::standard();
    // Logs only real changes. An unknown status is ignored and leaves the last answer in place,
    // and the same answer twice in a row is logged once: Denied followed by Restricted gives
    // "Location Refused" both times, so the second call returns here.
    auto const* stored = defaults.objectForKey("Location Enabled").asString();
    if (text == "Location Unknown" || (stored && std::string_view(*stored) == text))
        return;
    // Stored before the refresh, because baseEventParameters reads this key back. The event comes
    // last so that it is queued behind the new properties: after a refusal, "Location Refused"
    // goes out with Location Enabled = "FALSE".
    defaults.set("Location Enabled", core::Value(text));
    defaults.synchronize();
    sharedInstance().updateLocalyticsRecurringProperties();
    sharedInstance().updateEventTrackerRecurringProperties();
    logEvent(text);
}

bool HVQAnalytics::isEventTrackerDisabled()
{
    return HVQDefaults::feedConfigurableBooleanForKey("disableEventTracker", false);
}

// Both on the analytics queue, after the calls asked before: set at once,
// they were overwritten by the set-up's older properties still queued, and
// the events logged next went out with those.
void HVQAnalytics::updateEventTrackerRecurringProperties()
{
    // The parameters are gathered now, on the caller's thread, and only the hand-over is queued.
    // The block holds the provider itself and not the facade, so it needs no lookup in the
    // registry.
    if (auto provider = eventTrackerProvider())
        m_queue->async([provider, properties = baseEventParameters().detached()] {
            provider->setRecurringProperties(properties);
        });
}

void HVQAnalytics::updateLocalyticsRecurringProperties()
{
    if (auto provider = localyticsProvider())
        m_queue->async([provider, properties = baseEventParameters().detached()] {
            provider->setRecurringProperties(properties);
        });
}

void HVQAnalytics::updateAnalyticsBaseEventParametersForReachabilityChange()
{
    updateLocalyticsRecurringProperties();
    updateEventTrackerRecurringProperties();
}

void HVQAnalytics::updateProfileAttributes()
{
    auto hooks = HVQAnalyticsHooks::current();
    // Unlike baseEventParameters, this sends an empty user ID as well, so that providers receive
    // it in place of an earlier reader's ID.
    setValueForProfileAttribute(core::Value(hooks.userIDString()), "Regi ID");
    setValueForProfileAttribute(core::Value(editionAnalyticsValue()), "Edition");
    setValueForProfileAttribute(core::Value(hooks.pushDeviceID()), "Push Token");
    setValueForProfileAttribute(core::Value(analyticsStringForBool(hooks.isUserLoggedIn())), "Logged In");
    // One attribute for each tag: a subscribed tag "news" gives "Push Channel Enabled: news" =
    // "YES". An empty tag would leave an attribute name with nothing after the colon, so it is
    // skipped.
    for (auto const& tag : hooks.channelTags()) {
        if (!tag.empty())
            setValueForProfileAttribute(
                core::Value(analyticsStringForBool(hooks.isSubscribedToTag(tag))), "Push Channel Enabled: " + tag);
    }
}

// Goes straight to the provider and not through the queue, so it may take effect before events
// that were logged earlier have been delivered.
void HVQAnalytics::updateCurrentUser(std::optional<HVQAnalyticsUser> const& user)
{
    if (auto provider = sharedInstance().eventTrackerProvider())
        provider->setAnalyticsUser(user);
}

// Takes a fresh snapshot of the state that goes out with every event. Nothing here watches for
// changes, so code that alters one of these values has to call the two update methods afterwards
// for the providers to notice.
core::Value HVQAnalytics::baseEventParameters()
{
    auto none = [](std::optional<std::string> const& code) {
        return core::Value(code && !code->empty() ? *code : std::string("none"));
    };
    core::Dictionary parameters;
    parameters.set("Edition", core::Value(editionAnalyticsValue()));
    // Wi-Fi is tested first and wins if both checks hold; "No Network" is what remains when
    // neither does.
    parameters.set("Network Status",
        core::Value(HVQNetworkReachability::isWifi()   ? "Wi-Fi"
                : HVQNetworkReachability::isCellular() ? "Carrier"
                                                       : "No Network"));
    parameters.set("Voiceover Running", core::Value(analyticsStringForBool(sys::ScreenReader::isRunning())));
    auto ab = HVQAB::defaultManager();
    parameters.set("AB Test EOA", none(ab->analyticsABTestEndOfArticle()));
    // Only a missing push-prompt code is "none"; an empty one goes as it is.
    auto pushPrompt = ab->analyticsABTestPushPermissionTest();
    parameters.set("AB_PUSHPROMPT", core::Value(pushPrompt ? *pushPrompt : std::string("none")));
    // The rating test has one code on the iPad and two on other devices, so "AB Test Rating 2" is
    // absent on the iPad and not "none".
    if (isiPadUserInterface()) {
        parameters.set("AB Test Rating 1", none(ab->analyticsABTestiPadAppRatingPromoSession()));
    } else {
        parameters.set("AB Test Rating 1", none(ab->analyticsABTestiPhoneAppRatingPromoSession()));
        parameters.set("AB Test Rating 2", none(ab->analyticsABTestiPhoneAppRatingPromoPosition()));
    }
    // With no user the key is left out entirely, where the test codes above are filled with
    // "none".
    if (auto userID = HVQAnalyticsHooks::current().userIDString(); !userID.empty())
        parameters.set("User ID", core::Value(userID));
    // Only while the reader lets ads track: a limited identifier is no identifier.
    auto& advertising = sys::AdvertisingIdentifierManager::shared();
    if (advertising.isAdvertisingTrackingEnabled())
        parameters.set("Ad ID", core::Value(advertising.advertisingIdentifier()));
    // Turns the text stored by logUserLocationServiceStatusIfNeededForStatus into a flag:
    // "Location Consented" becomes "TRUE" and "Location Refused" becomes "FALSE". A missing entry
    // or any other text becomes "UNKNOWN".
    auto const* location = core::UserDefaults::standard().objectForKey("Location Enabled").asString();
    std::string_view status = location ? std::string_view(*location) : std::string_view();
    parameters.set("Location Enabled",
        core::Value(status == "Location Consented" ? "TRUE"
                : status == "Location Refused"     ? "FALSE"
                                                   : "UNKNOWN"));
    return core::Value(std::move(parameters));
}

void HVQAnalytics::pushDeferredScreenLog(std::string const& name)
{
    // An empty name would be dropped by logScreen later on, but by then it would have used up one
    // pop.
    if (name.empty())
        return;
    std::lock_guard lock(deferredMutex);
    deferredScreens.push_back(name);
}

void HVQAnalytics::popDeferredScreenLog()
{
    std::string name;
    {
        // The lock covers only taking the name. It is released before logging, so code reached
        // from logScreen can push or pop without deadlocking. After pushes of "A" and "B", the
        // first pop logs "B", the second "A", and a third does nothing.
        std::lock_guard lock(deferredMutex);
        if (deferredScreens.empty())
            return;
        name = std::move(deferredScreens.back());
        deferredScreens.pop_back();
    }
    // The typed null pointer selects the asset overload, which logs the screen with an empty
    // dictionary of properties.
    logScreen(name, std::shared_ptr<HVQAsset>());
}

// MARK: - The common path

void HVQAnalytics::logEvent(std::string const& name) { logEvent(name, core::Value()); }

// The point where the event calls of this class meet. An event with no name is dropped, whatever
// its parameters are.
void HVQAnalytics::logEvent(std::string const& name, core::Value const& parameters)
{
    if (name.empty())
        return;
    auto& analytics = sharedInstance();
    // Before set-up there are no providers to receive the event, so it is stored whole. Nothing
    // else happens to it yet: the event log, the debug helpers and the A/B manager see it when
    // setupAnalytics replays it.
    if (!analytics.isSetUp()) {
        analytics.m_sessionless.storeEvent(name, parameters);
        return;
    }
    // Null or other non-dictionary parameters become an empty dictionary. The dereference of
    // asDictionary at the end of this method relies on that.
    auto copy = parameters.isDictionary() ? parameters.detached() : core::Value(core::Dictionary());
    HVQEventLogger::sharedLogger().logUserActionEvent(name, copy);
    performDebugActivitiesIfNeededForEventWithName(name, copy);
    analytics.logEventToProviders(name, copy);
    // The A/B manager gets its own dictionary, passed through safeJSONDictionary, whereas the
    // providers get the values as they were logged.
    HVQAB::defaultManager()->logEvent(
        std::make_shared<HVQABEvent const>(name, core::Value(safeJSONDictionary(*copy.asDictionary()))));
}

void HVQAnalytics::logScreen(std::string const& name, core::Value const& properties)
{
    if (name.empty())
        return;
    // Unlike logEvent, this does not test for set-up and stores nothing: the screen goes to
    // whichever providers are registered when the queue gets to it. The prefix in the next line is
    // for the debug output alone.
    sharedInstance().logScreenToProviders(name, properties);
    performDebugActivitiesIfNeededForEventWithName("{{SCREEN}} " + name, core::Value());
}

void HVQAnalytics::incrementValueBy(std::int64_t value, std::string const& profileAttribute)
{
    sharedInstance().incrementValueByForProfileAttribute(value, profileAttribute);
}

core::Value HVQAnalytics::launchCountParameter()
{
    return core::Value::dictionary({ { "Fresh Session", core::Value(HVQAnalyticsHooks::current().launchCount()) } });
}

// The build is tested first, so in a store build the answer is false whatever the defaults hold.
// The setter still writes the value there, without effect.
bool HVQAnalytics::shouldCaptureEventLogs()
{
    return !HVQConfiguration::isAppStore() && core::UserDefaults::standard().boolForKey(shouldCaptureEventLogsKey);
}

void HVQAnalytics::setShouldCaptureEventLogs(bool capture)
{
    core::UserDefaults::standard().set(shouldCaptureEventLogsKey, core::Value(capture));
}

bool HVQAnalytics::shouldShowHUDEventLogs()
{
    return !HVQConfiguration::isAppStore() && core::UserDefaults::standard().boolForKey(shouldShowHUDEventLogsKey);
}

void HVQAnalytics::setShouldShowHUDEventLogs(bool show)
{
    core::UserDefaults::standard().set(shouldShowHUDEventLogsKey, core::Value(show));
}

void HVQAnalytics::performDebugActivitiesIfNeededForEventWithName(
    std::string const& name, core::Value const& parameters)
{
    if (name.empty())
        return;
    // The two switches are independent: capture keeps the name with its parameters, while the
    // notice shows the name alone.
    if (shouldCaptureEventLogs())
        HVQAnalyticsHooks::current().captureDebugEvent(name, parameters);
    // The notice goes to the main queue from any thread.
    if (shouldShowHUDEventLogs())
        HVQAlertView::displayCompletedWithMessage(name, nullptr);
}

// Here the action is the point of the event, so an empty one drops it. The longer overload below
// logs the event anyway and just leaves the action out.
void HVQAnalytics::logEventWithAction(std::string const& name, std::string const& action)
{
    if (action.empty())
        return;
    logEvent(name, core::Value::dictionary({ { "Action Taken", core::Value(action) } }));
}

void HVQAnalytics::logEventWithAction(std::string const& name, std::string const& action,
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    // Empty texts are left out and not sent as blanks. With neither action, article nor section,
    // the event goes out with an empty dictionary.
    core::Dictionary parameters;
    if (!action.empty())
        parameters.set("Action Taken", core::Value(action));
    if (article && !article->analyticsURL().empty())
        parameters.set("url", core::Value(article->analyticsURL()));
    if (section && !section->analyticsTitle().empty())
        parameters.set("Section", core::Value(section->analyticsTitle()));
    logEvent(name, core::Value(std::move(parameters)));
}

void HVQAnalytics::logEvent(std::string const& name, core::Value const& parameters,
    std::optional<std::string> const& articleURL, std::optional<std::string> const& sectionName,
    std::optional<std::string> const&, long orientation)
{
    // The explicit arguments are set after the caller's parameters and replace equal keys:
    // parameters with Section = "World" and a sectionName of "Arts" log "Arts". An absent argument
    // leaves the caller's entry alone, but Orientation is always overwritten.
    auto all = dictionaryOf(parameters);
    if (sectionName)
        all.set("Section", core::Value(*sectionName));
    if (articleURL)
        all.set("url", core::Value(*articleURL));
    all.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    logEvent(name, core::Value(std::move(all)));
}

void HVQAnalytics::logError(std::string const& error, std::string const& message, core::Value const& exception,
    core::Value const& parameters, bool causedCrash)
{
    // The list ends at the first missing value, as a nil-terminated one does.
    core::Dictionary all;
    // A message without an error ID is not logged, since the message is looked at only inside this
    // branch.
    if (!error.empty()) {
        all.set("Error ID", core::Value(error));
        if (!message.empty())
            all.set("Error Message", core::Value(message));
    }
    if (auto const* name = exception["name"].asString())
        all.set("Exception Name", core::Value(std::string(*name)));
    // The user info may be nested, so it is flattened to JSON text to fit into a single parameter.
    if (!exception["userInfo"].isNull())
        all.set("Exception User Info", core::Value(core::Json::write(exception["userInfo"])));
    if (auto const* reason = exception["reason"].asString())
        all.set("Exception Reason", core::Value(std::string(*reason)));
    // Only string entries are taken over; numbers, lists and dictionaries are skipped. They are
    // set last, so a caller's "Error ID" would replace the one set above.
    for (auto const& [key, value] : dictionaryOf(parameters)) {
        if (value.isString())
            all.set(key, value);
    }
    logEvent(causedCrash ? "Crash" : "Error", core::Value(std::move(all)));
}

void HVQAnalytics::logEditionSelectedEventWithAction(std::string const& action)
{
    // The attributes and recurring properties are refreshed first, so the event is queued behind
    // them and is reported under the new edition. The caller must therefore have stored the new
    // edition before calling.
    auto& analytics = sharedInstance();
    analytics.updateProfileAttributes();
    analytics.updateLocalyticsRecurringProperties();
    analytics.updateEventTrackerRecurringProperties();
    logEventWithAction("Edition Selected", action);
}

void HVQAnalytics::logSectionView(std::shared_ptr<HVQSection> const& section, long orientation,
    std::shared_ptr<HVQAnalyticsReferringData> const& referringData)
{
    core::Dictionary parameters;
    // Referring data forms the base and the section's own values go on top, so an equal key in it
    // cannot hide the section actually shown. Data that is not valid is ignored as a whole.
    if (referringData && referringData->isValid())
        parameters = dictionaryOf(referringData->dictionaryRepresentation());
    parameters.set("Section", core::Value(section ? section->title() : std::string()));
    parameters.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    logEvent("Section", core::Value(std::move(parameters)));
    // The Krux tracker is called directly and not through the provider queue. With no section the
    // event above is still logged, with an empty title, but there are no properties to send here.
    if (section)
        HVQKruxEventTracker::sharedEventTracker().trackEvent(
            HVQKruxEventTracker::SectionFront, section->kruxProperties());
}

void HVQAnalytics::logArticleView(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQAnalyticsReferringData> const& referringData,
    long orientation)
{
    // Built like the parameters of logSectionView: the referring data first, then the values of
    // this view, which win over equal keys. A missing article or section is logged as an empty
    // text.
    core::Dictionary parameters;
    if (referringData && referringData->isValid())
        parameters = dictionaryOf(referringData->dictionaryRepresentation());
    parameters.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    parameters.set("Section", core::Value(section ? section->title() : std::string()));
    parameters.set("url", core::Value(article ? article->url() : std::string()));
    // Repeats the title under a second key, so that reads from a saved section can be told from
    // reads elsewhere.
    if (section && section->isSavedSection())
        parameters.set("SavedFrom", core::Value(section->title()));
    if (isiPadUserInterface())
        parameters.set("Paginated", core::Value(HVQDefaults::isPaginated() ? "YES" : "NO"));
    logEvent("Article", core::Value(std::move(parameters)));
    if (article) {
        // An article counts as either a blog or an article for Krux, never both. Without an
        // article only the event above is logged.
        HVQKruxEventTracker::sharedEventTracker().trackEvent(
            article->isBlog() ? HVQKruxEventTracker::Blog : HVQKruxEventTracker::Article, article->kruxProperties());
    }
}

void HVQAnalytics::logScreen(std::string const& screen, std::shared_ptr<HVQAsset> const& asset)
{
    if (screen.empty())
        return;
    core::Dictionary properties;
    // An asset without an ID still sends its URL; the ID is added as decimal text, so 42 becomes
    // "42". With no asset the dictionary stays empty and the screen is logged by name only.
    if (asset) {
        properties.set("url", core::Value(asset->canonicalURLString()));
        if (auto id = asset->assetID())
            properties.set("assetID", core::Value(std::to_string(*id)));
    }
    logScreen(screen, core::Value(std::move(properties)));
}

void HVQAnalytics::logEventType(int type)
{
    // Types other than 3, 4 and 5 log nothing, so a new type stays silent until it gets a case
    // here.
    switch (type) {
    case 3:
        logEvent("Deprecated Release Detected");
        break;
    case 4:
        logEvent("New Release Detected");
        break;
    case 5:
        logEvent("Application Disabled");
        break;
    default:
        break;
    }
}

void HVQAnalytics::setPushNotificationsAreEnabled(bool enabled)
{
    // Dimension 1 is also filled when the Localytics provider is built. That value is taken once,
    // so this call is what updates it when the permission changes.
    sharedInstance().setValueForDimension(analyticsStringForBool(enabled), 1);
}

void HVQAnalytics::logPushNotificationPermissionStatus(bool alertsGranted)
{
    logEvent(alertsGranted ? "Push Permissions Granted" : "Push Permissions Denied", launchCountParameter());
}

void HVQAnalytics::logOpenedExternalURL(std::string const& url, std::shared_ptr<HVQSection> const& section)
{
    // A missing section and a section with an empty title both end up as "Unknown", so the report
    // cannot tell the two apart.
    logEvent("External URL Opened",
        core::Value::dictionary(
            { { "Section", orEmpty(section ? section->analyticsTitle() : std::string(), "Unknown") },
                { "URL", core::Value(url) } }));
}

void HVQAnalytics::logAlertBellTappedForSection(std::shared_ptr<HVQSection> const& section)
{
    // The launch count is copied into a dictionary of its own so that the section can be added to
    // it. A missing section is logged as an empty text here, not as "Unknown".
    auto parameters = dictionaryOf(launchCountParameter());
    parameters.set("Section", core::Value(section ? section->analyticsTitle() : std::string()));
    logEvent("Alert Bell Pressed", core::Value(std::move(parameters)));
}

void HVQAnalytics::logInteractiveWentFullscreenWithName(std::optional<std::string> const& name,
    std::optional<std::string> const& type, std::optional<std::string> const& url,
    std::optional<std::string> const& section)
{
    // The four keys are always present: a name, type, address or section that is absent or empty
    // is written as the word "NULL".
    logEvent("Live Interactive Fullscreen",
        core::Value::dictionary({ { "Live Interactive Name", orEmpty(name, "NULL") }, { "URL", orEmpty(url, "NULL") },
            { "Section", orEmpty(section, "NULL") }, { "Interactive Type", orEmpty(type, "NULL") } }));
}

void HVQAnalytics::logVideoURLString(std::string const& url, unsigned percentageViewed, std::string const& sectionTitle,
    std::string const& orientation, std::string const& style)
{
    // The percentage goes out as decimal text, 75 as "75", and is not checked against 100.
    logEvent("video-complete",
        core::Value::dictionary(
            { { "URL", core::Value(url) }, { "Percentage Played", core::Value(std::to_string(percentageViewed)) },
                { "Section", core::Value(sectionTitle) }, { "Orientation", core::Value(orientation) },
                { "Style", core::Value(style) } }));
}

void HVQAnalytics::logEventForMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia,
    std::optional<std::string> const& sectionTitle, std::optional<std::string> const& orientation,
    bool presentedFromArticle)
{
    if (!multimedia)
        return;
    core::Dictionary parameters;
    parameters.set("URL", orEmpty(multimedia->url(), "Unknown"));
    parameters.set("Section", orEmpty(sectionTitle, "Unknown"));
    parameters.set("Orientation", orEmpty(orientation, "Unknown"));
    std::string name;
    // The kind decides the event name, and the first match wins. Only a slideshow depends on
    // presentedFromArticle; a video is always "Section Inline" and an image has no Style. Any
    // other kind is dropped without an event.
    if (isImage(multimedia.get())) {
        name = "Image Enlarged";
    } else if (isSlideshow(multimedia.get())) {
        name = "Play Slideshow";
        parameters.set("Style", core::Value(presentedFromArticle ? "In-Article" : "Section Front"));
    } else if (isVideo(multimedia.get())) {
        name = "Movie Playback Started";
        parameters.set("Style", core::Value("Section Inline"));
    } else {
        return;
    }
    logEvent(name, core::Value(std::move(parameters)));
}

void HVQAnalytics::logSlideshow(std::shared_ptr<HVQMultimedia> const& multimedia, unsigned percentageViewed,
    std::shared_ptr<HVQSection> const& section, bool landscape)
{
    // Anything but a slideshow is ignored, for the event and for Krux alike, so callers may pass
    // whichever multimedia item they have.
    if (!multimedia || !isSlideshow(multimedia.get()))
        return;
    core::Dictionary parameters;
    parameters.set("Section", orEmpty(section ? section->analyticsTitle() : std::string(), "Unknown"));
    parameters.set("Slideshow Title", orEmpty(multimedia->title(), "Unknown"));
    parameters.set("SlideshowPercentViewed", core::Value(std::to_string(percentageViewed)));
    parameters.set("Orientation", core::Value(landscape ? "Landscape" : "Portrait"));
    parameters.set("URL", orEmpty(multimedia->url(), "Unknown"));
    parameters.set("Referring Source", core::Value(referringSourceForSection(section)));
    logEvent("Slideshow Viewed", core::Value(std::move(parameters)));
    HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Slideshow, multimedia->kruxProperties());
}

void HVQAnalytics::logFullScreenVideoView(HVQVideoAsset const* asset)
{
    // Only a news video has Krux properties to send. The cast gives null for another kind of asset
    // and for a null pointer, and then nothing is tracked.
    if (auto const* video = dynamic_cast<HVQNewsVideo const*>(asset))
        HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Video, video->kruxProperties());
}

std::string HVQAnalytics::referringSourceForSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return "Section Front";
    // The first match wins, so a section that is both top news and saved is reported as "Top
    // News". No section and an ordinary one both give "Section Front".
    if (section->isTopNews())
        return "Top News";
    if (section->isSavedSection())
        return "Favorite";
    if (section->isSearchSection())
        return "Search";
    if (section->isRecentlyViewedSection())
        return "Recent History";
    return "Section Front";
}

std::string HVQAnalytics::eventTrackerIdentifier() { return isiPadUserInterface() ? "hvqcore-ipad" : "hvqcore-iphone"; }
