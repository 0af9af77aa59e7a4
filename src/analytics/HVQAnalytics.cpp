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
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQAsset.h"
#include "model/HVQModelKinds.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/ui/Application.h"

namespace {

constexpr std::string_view shouldCaptureEventLogsKey = "HVQAnalyticsShouldCaptureEventLogs";
constexpr std::string_view shouldShowHUDEventLogsKey = "HVQAnalyticsShouldShowHUDEventLogs";
constexpr std::string_view tagManagerDebugLoggingKey = "HVQDefaultsGoogleTagManagerDebugLoggingEnabled";
constexpr std::string_view tagManagerStagingKey = "HVQDefaultsGoogleTagManagerStagingEnabled";

core::Value orEmpty(std::optional<std::string> const& text, std::string_view missing)
{
    return core::Value(text && !text->empty() ? *text : std::string(missing));
}

core::Dictionary dictionaryOf(core::Value const& value)
{
    if (auto const* dictionary = value.asDictionary())
        return *dictionary;
    return {};
}

}

std::string orientationForAnalytics(long interfaceOrientation)
{
    return interfaceOrientation == 1 || interfaceOrientation == 2 ? "Portrait" : "Landscape";
}

HVQAnalytics& HVQAnalytics::sharedInstance() { return HVQSharedInstance<HVQAnalytics>::get(); }

void HVQAnalytics::resetForTesting()
{
    if (auto* existing = HVQSharedInstance<HVQAnalytics>::existing())
        existing->waitUntilIdleForTesting();
    HVQSharedInstance<HVQAnalytics>::reset();
    HVQEventTracker::resetForTesting();
}

HVQAnalytics::HVQAnalytics()
    : m_queue(core::DispatchQueue::make("com.hovaquin.analytics"))
{
}

void HVQAnalytics::setupAnalytics()
{
    auto& analytics = sharedInstance();
    bool firstSetUp = false;
    {
        std::lock_guard lock(analytics.m_mutex);
        firstSetUp = !analytics.m_setUp;
        if (firstSetUp) {
            // The vendor services stay recorders; the event tracker is ours.
            if (analytics.m_providers.empty())
                analytics.m_providers.push_back(std::make_shared<HVQRecordingAnalyticsProvider>());
            if (!isEventTrackerDisabled()) {
                auto& tracker = HVQEventTracker::sharedTracker();
                tracker.setSubjectForEventName(1, "Article");
                tracker.setSubjectForEventName(1, "Section");
                tracker.setAuthenticator([](net::URLRequest const& request) {
                    return HVQAnalyticsHooks::current().authenticatedRequest(request);
                });
                analytics.m_eventTracker = std::make_shared<HVQAnalyticsEventTrackerProvider>(eventTrackerIdentifier());
                analytics.m_providers.push_back(analytics.m_eventTracker);
            }
            auto& defaults = core::UserDefaults::standard();
            auto tagManager = defaults.boolForKey(tagManagerStagingKey)
                ? HVQGoogleTagManagerProvider::stagingProvider()
                : HVQGoogleTagManagerProvider::vestralProvider();
            tagManager->enableLogging(defaults.boolForKey(tagManagerDebugLoggingKey));
            analytics.m_providers.push_back(std::move(tagManager));
            analytics.m_setUp = true;
        }
    }
    if (firstSetUp) {
        auto& center = core::NotificationCenter::defaultCenter();
        analytics.m_observers.push_back(center.addObserver(
            ui::ApplicationDidBecomeActiveNotification, nullptr, [&analytics](core::Notification const&) {
                analytics.dispatch([](HVQAnalyticsProvider& p) { p.didBecomeActive(); });
            }));
        analytics.m_observers.push_back(center.addObserver(
            ui::ApplicationDidEnterBackgroundNotification, nullptr, [&analytics](core::Notification const&) {
                analytics.dispatch([](HVQAnalyticsProvider& p) { p.didEnterBackground(); });
            }));
        analytics.m_observers.push_back(center.addObserver(
            HVQVideoPlaybackEnteredFullscreenNotification, nullptr, [](core::Notification const& notification) {
                // The player posts the video asset it plays.
                logFullScreenVideoView(static_cast<HVQVideoAsset const*>(notification.object));
            }));
    }
    analytics.updateEventTrackerRecurringProperties();
    HVQSession::startNewSession();
    // Kept events wait for a set-up while the app is active.
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Active) {
        for (auto& event : analytics.m_sessionless.takeEvents())
            logEvent(event.name, event.parameters);
    }
}

std::string HVQAnalytics::analyticsStringForLocationAuthorizationStatus(int status)
{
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
    auto const* stored = defaults.objectForKey("Location Enabled").asString();
    if (text == "Location Unknown" || (stored && std::string_view(*stored) == text))
        return;
    defaults.set("Location Enabled", core::Value(text));
    defaults.synchronize();
    sharedInstance().updateEventTrackerRecurringProperties();
    logEvent(text);
}

bool HVQAnalytics::isEventTrackerDisabled()
{
    return HVQDefaults::feedConfigurableBooleanForKey("disableEventTracker", false);
}

void HVQAnalytics::updateEventTrackerRecurringProperties()
{
    std::shared_ptr<HVQAnalyticsEventTrackerProvider> provider;
    {
        std::lock_guard lock(m_mutex);
        provider = m_eventTracker;
    }
    if (provider)
        provider->setRecurringProperties(baseEventParameters());
}

std::shared_ptr<HVQAnalyticsEventTrackerProvider> HVQAnalytics::eventTrackerProvider() const
{
    std::lock_guard lock(m_mutex);
    return m_eventTracker;
}

void HVQAnalytics::deactivate()
{
    dispatch([](HVQAnalyticsProvider& provider) { provider.deactivate(); });
}

core::Value HVQAnalytics::baseEventParameters()
{
    core::Dictionary parameters;
    parameters.set("Edition", core::Value(HVQDefaults::currentEditionIsInternational() ? "International" : "US"));
    parameters.set("Network Status",
        core::Value(HVQNetworkReachability::isWifi()   ? "Wi-Fi"
                : HVQNetworkReachability::isCellular() ? "Carrier"
                                                       : "No Network"));
    parameters.set("Voiceover Running", core::Value("NO"));
    if (auto userID = HVQAnalyticsHooks::current().userIDString(); !userID.empty())
        parameters.set("User ID", core::Value(userID));
    // Only while the reader lets ads track: a limited identifier is no identifier.
    auto& advertising = sys::AdvertisingIdentifierManager::shared();
    if (advertising.isAdvertisingTrackingEnabled())
        parameters.set("Ad ID", core::Value(advertising.advertisingIdentifier()));
    auto const* location = core::UserDefaults::standard().objectForKey("Location Enabled").asString();
    std::string_view status = location ? std::string_view(*location) : std::string_view();
    parameters.set("Location Enabled",
        core::Value(status == "Location Consented" ? "TRUE"
                : status == "Location Refused"     ? "FALSE"
                                                   : "UNKNOWN"));
    return core::Value(std::move(parameters));
}

bool HVQAnalytics::isSetUp() const
{
    std::lock_guard lock(m_mutex);
    return m_setUp;
}

void HVQAnalytics::addProvider(std::shared_ptr<HVQAnalyticsProvider> provider)
{
    if (!provider)
        return;
    std::lock_guard lock(m_mutex);
    m_providers.push_back(std::move(provider));
}

void HVQAnalytics::dispatch(std::function<void(HVQAnalyticsProvider&)> call)
{
    std::vector<std::shared_ptr<HVQAnalyticsProvider>> providers;
    {
        std::lock_guard lock(m_mutex);
        providers = m_providers;
    }
    m_queue->async([providers = std::move(providers), call = std::move(call)] {
        for (auto const& provider : providers)
            call(*provider);
    });
}

void HVQAnalytics::activate()
{
    dispatch([](HVQAnalyticsProvider& provider) { provider.activate(); });
}

void HVQAnalytics::handlePushNotificationUserInfo(core::Value const& payload)
{
    dispatch([payload = payload.detached()](HVQAnalyticsProvider& p) { p.handlePushNotificationUserInfo(payload); });
}

void HVQAnalytics::setDevicePushToken(core::Data const& token)
{
    dispatch([token](HVQAnalyticsProvider& provider) { provider.setDevicePushToken(token); });
}

void HVQAnalytics::waitUntilIdleForTesting()
{
    m_queue->sync([] {});
}

void HVQAnalytics::logEvent(std::string const& name) { logEvent(name, core::Value()); }

void HVQAnalytics::logEvent(std::string const& name, core::Value const& parameters)
{
    auto& analytics = sharedInstance();
    if (!analytics.isSetUp()) {
        analytics.m_sessionless.storeEvent(name, parameters);
        return;
    }
    HVQEventLogger::sharedLogger().logEvent(name);
    performDebugActivitiesIfNeededForEventWithName(name, parameters);
    analytics.dispatch(
        [name, parameters = parameters.detached()](HVQAnalyticsProvider& p) { p.logEvent(name, parameters); });
}

void HVQAnalytics::logScreen(std::string const& name, core::Value const& properties)
{
    HVQEventLogger::sharedLogger().logEvent("Screen: " + name);
    sharedInstance().dispatch(
        [name, properties = properties.detached()](HVQAnalyticsProvider& p) { p.logScreen(name, properties); });
    performDebugActivitiesIfNeededForEventWithName("{{SCREEN}} " + name, core::Value());
}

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
    if (shouldCaptureEventLogs())
        HVQAnalyticsHooks::current().captureDebugEvent(name, parameters);
    // The notice goes to the main queue from any thread.
    if (shouldShowHUDEventLogs())
        HVQAlertView::displayCompletedWithMessage(name, nullptr);
}

std::shared_ptr<HVQGoogleTagManagerProvider> HVQAnalytics::GTMProvider() const
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_providers.rbegin(); it != m_providers.rend(); ++it)
        if (auto provider = std::dynamic_pointer_cast<HVQGoogleTagManagerProvider>(*it))
            return provider;
    return nullptr;
}

void HVQAnalytics::setDimension(std::string const& name, std::string const& value)
{
    sharedInstance().dispatch([name, value](HVQAnalyticsProvider& p) { p.setDimension(name, value); });
}

void HVQAnalytics::logEventWithAction(std::string const& name, std::string const& action)
{
    if (action.empty())
        return;
    logEvent(name, core::Value::dictionary({ { "Action Taken", core::Value(action) } }));
}

void HVQAnalytics::logEventWithAction(std::string const& name, std::string const& action,
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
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
    auto all = dictionaryOf(parameters);
    all.set("Error", core::Value(error));
    all.set("Message", core::Value(message));
    if (auto const* name = exception["name"].asString())
        all.set("Exception Name", core::Value(std::string(*name)));
    if (auto const* reason = exception["reason"].asString())
        all.set("Exception Reason", core::Value(std::string(*reason)));
    if (!exception["userInfo"].isNull())
        all.set("Exception User Info", exception["userInfo"]);
    logEvent(causedCrash ? "Crash" : "Error", core::Value(std::move(all)));
}

void HVQAnalytics::logEditionSelectedEventWithAction(std::string const& action)
{
    logEventWithAction("Edition Selected", action);
}

void HVQAnalytics::logSectionView(std::shared_ptr<HVQSection> const& section, long orientation,
    std::shared_ptr<HVQAnalyticsReferringData> const& referringData)
{
    core::Dictionary parameters;
    if (referringData && referringData->isValid())
        parameters = dictionaryOf(referringData->dictionaryRepresentation());
    parameters.set("Section", core::Value(section ? section->title() : std::string()));
    parameters.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    logEvent("Section", core::Value(std::move(parameters)));
    if (section)
        HVQKruxEventTracker::sharedEventTracker().trackEvent(
            HVQKruxEventTracker::SectionFront, section->kruxProperties());
}

void HVQAnalytics::logArticleView(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQAnalyticsReferringData> const& referringData,
    long orientation)
{
    core::Dictionary parameters;
    if (referringData && referringData->isValid())
        parameters = dictionaryOf(referringData->dictionaryRepresentation());
    parameters.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    parameters.set("Section", core::Value(section ? section->title() : std::string()));
    parameters.set("url", core::Value(article ? article->url() : std::string()));
    if (section && section->isSavedSection())
        parameters.set("SavedFrom", core::Value(section->title()));
    if (isiPadUserInterface())
        parameters.set("Paginated", core::Value(HVQDefaults::isPaginated() ? "YES" : "NO"));
    logEvent("Article", core::Value(std::move(parameters)));
    if (article) {
        HVQKruxEventTracker::sharedEventTracker().trackEvent(
            article->isBlog() ? HVQKruxEventTracker::Blog : HVQKruxEventTracker::Article, article->kruxProperties());
    }
}

void HVQAnalytics::logScreen(std::string const& screen, std::shared_ptr<HVQAsset> const& asset)
{
    if (screen.empty())
        return;
    core::Dictionary properties;
    if (asset) {
        properties.set("url", core::Value(asset->canonicalURLString()));
        if (auto id = asset->assetID())
            properties.set("assetID", core::Value(std::to_string(*id)));
    }
    logScreen(screen, core::Value(std::move(properties)));
}

void HVQAnalytics::logEventType(int type)
{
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
    setDimension("Push Notifications Enabled", enabled ? "YES" : "NO");
}

void HVQAnalytics::logPushNotificationPermissionStatus(bool alertsGranted)
{
    logEvent(alertsGranted ? "Push Permissions Granted" : "Push Permissions Denied");
}

void HVQAnalytics::logOpenedExternalURL(std::string const& url, std::shared_ptr<HVQSection> const& section)
{
    logEvent("External URL Opened",
        core::Value::dictionary(
            { { "URL", core::Value(url) }, { "Section", core::Value(section ? section->title() : std::string()) } }));
}

void HVQAnalytics::logAlertBellTappedForSection(std::shared_ptr<HVQSection> const& section)
{
    logEvent("Alert Bell Tapped",
        core::Value::dictionary({ { "Section", core::Value(section ? section->title() : std::string()) } }));
}

void HVQAnalytics::logInteractiveWentFullscreenWithName(std::optional<std::string> const& name,
    std::optional<std::string> const& type, std::optional<std::string> const& url,
    std::optional<std::string> const& section)
{
    logEvent("Live Interactive Fullscreen",
        core::Value::dictionary({ { "Live Interactive Name", orEmpty(name, "NULL") }, { "URL", orEmpty(url, "NULL") },
            { "Section", orEmpty(section, "NULL") }, { "Interactive Type", orEmpty(type, "NULL") } }));
}

void HVQAnalytics::logVideoURLString(std::string const& url, unsigned percentageViewed, std::string const& sectionTitle,
    std::string const& orientation, std::string const& style)
{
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
    if (auto const* video = dynamic_cast<HVQNewsVideo const*>(asset))
        HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Video, video->kruxProperties());
}

std::string HVQAnalytics::referringSourceForSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return "Section Front";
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
