#pragma once

#include "analytics/HVQAnalyticsProvider.h"
#include "analytics/HVQAnalyticsProviders.h"
#include "analytics/HVQSessionlessAnalyticsController.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQAnalyticsReferringData;
class HVQGoogleTagManagerProvider;
class HVQArticle;
class HVQAsset;
class HVQMultimedia;
class HVQSection;
class HVQVideoAsset;

// Posted by the video player, with the video asset it plays as the object,
// when playback goes full screen.
inline constexpr std::string_view HVQVideoPlaybackEnteredFullscreenNotification
    = "HVQVideoViewControllerPlaybackEnteredFullscreenNotification";

// The analytics facade: fans events, screens and dimensions out to every
// provider on one serial background queue. Events raised before the set-up
// are kept by the sessionless store and handed on at the set-up. The
// app's event methods (NewsAdditions) are the static members below.
class HVQAnalytics {
public:
    static HVQAnalytics& sharedInstance();
    static void resetForTesting();

    // Facade. Every call but addProviders is queued on the serial
    // "com.hovaquin.analytics.background" and reaches the providers in
    // list order, the list read when the call runs.
    // Sets each provider up on the calling thread, then appends them.
    void addProviders(std::vector<std::shared_ptr<HVQAnalyticsProvider>> const& providers);
    std::vector<std::shared_ptr<HVQAnalyticsProvider>> registeredProviders() const;
    void setRegisteredProviders(std::vector<std::shared_ptr<HVQAnalyticsProvider>> providers);
    void activate();
    void deactivate();
    void didBecomeActive();
    void didEnterBackground();
    void setUserInfo(core::Value const& userInfo);
    void setRecurringProperties(core::Value const& properties);
    void setUserInfoProperty(core::Value const& value, std::string const& key);
    void setRecurringProperty(core::Value const& value, std::string const& key);
    void setValueForDimension(std::string const& value, unsigned dimension);
    void setValueForProfileAttribute(core::Value const& value, std::string const& attribute);
    void incrementValueByForProfileAttribute(std::int64_t value, std::string const& attribute);
    void setDevicePushToken(core::Data const& token);
    void handlePushNotificationUserInfo(core::Value const& payload);
    // Routes the event to every provider (their own parameters merged,
    // renamed, unregistered ones left out).
    void logEventToProviders(std::string const& name, core::Value const& properties);
    // Synchronously, for one provider.
    static void logEventInProvider(
        std::string const& name, core::Value const& properties, HVQAnalyticsProvider& provider);
    // A provider without screens gets the event "screen" {"name": screen}.
    void logScreenToProviders(std::string const& name, core::Value const& properties);
    // Lets the providers' queue run dry.
    void waitUntilIdleForTesting();

    // NewsAdditions, set-up half. Providers once (the analytics service,
    // the event tracker unless switched off, the app-events service when
    // its flag is on, the tag manager), then on every call: user info, a
    // new session, the sessionless events, profile attributes, recurring
    // parameters and dimension 1.
    static void setupAnalytics();
    static void openAnalyticsProviderSessions();
    bool isSetUp() const;
    // Feed toggle "disableEventTracker": the set-up leaves the tracker out.
    static bool isEventTrackerDisabled();
    // The recurring parameters, built afresh: edition, network, screen
    // reader, the experiments' codes, user id, advertising id (only while ad
    // tracking is allowed) and location status.
    static core::Value baseEventParameters();
    static std::string editionAnalyticsValue();
    static std::string analyticsStringForBool(bool value);
    // 0-9, drawn once per install and kept.
    static int userRandomNumber();
    static std::string localyticsAppID();
    // A location permission status (sys::LocationAuthorizationStatus) as
    // "Location Refused", "Location Consented" or "Location Unknown"; a
    // change to one of the first two is stored under "Location Enabled",
    // refreshes the recurring parameters and is logged as that event.
    static std::string analyticsStringForLocationAuthorizationStatus(int status);
    static void logUserLocationServiceStatusIfNeededForStatus(int status);
    void updateEventTrackerRecurringProperties();
    void updateLocalyticsRecurringProperties();
    void updateAnalyticsBaseEventParametersForReachabilityChange();
    // "Regi ID", "Edition", "Push Token", "Logged In" and one "Push Channel
    // Enabled: <tag>" for each channel.
    void updateProfileAttributes();
    // The event-tracker provider's user; nothing without that provider.
    static void updateCurrentUser(std::optional<HVQAnalyticsUser> const& user);
    std::shared_ptr<HVQAnalyticsEventTrackerProvider> eventTrackerProvider() const;
    std::shared_ptr<HVQAnalyticsLocalyticsProvider> localyticsProvider() const;
    HVQSessionlessAnalyticsController& sessionlessController() { return m_sessionless; }
    // The screens a taggable screen presented over, last first.
    static void pushDeferredScreenLog(std::string const& name);
    static void popDeferredScreenLog();

    static void logEvent(std::string const& name);
    // The common path: activity log, debug mirrors, providers, the A/B check-in.
    static void logEvent(std::string const& name, core::Value const& parameters);
    static void logScreen(std::string const& name, core::Value const& properties);
    static void incrementValueBy(std::int64_t value, std::string const& profileAttribute);
    static core::Value launchCountParameter();

    // NewsAdditions.
    // Nothing for an empty action; else {"Action Taken": action}.
    static void logEventWithAction(std::string const& name, std::string const& action);
    // "Action Taken", "url" and "Section", each only when known.
    static void logEventWithAction(std::string const& name, std::string const& action,
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
    static void logEvent(std::string const& name, core::Value const& parameters,
        std::optional<std::string> const& articleURL, std::optional<std::string> const& sectionName,
        std::optional<std::string> const& rankedInSectionName, long orientation);
    static void logError(std::string const& error, std::string const& message, core::Value const& exception,
        core::Value const& parameters, bool causedCrash);
    static void logEditionSelectedEventWithAction(std::string const& action);
    static void logSectionView(std::shared_ptr<HVQSection> const& section, long orientation,
        std::shared_ptr<HVQAnalyticsReferringData> const& referringData);
    static void logArticleView(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
        std::shared_ptr<HVQAnalyticsReferringData> const& referringData, long orientation);
    static void logScreen(std::string const& screen, std::shared_ptr<HVQAsset> const& asset);
    static void logEventType(int type);
    static void setPushNotificationsAreEnabled(bool enabled);
    static void logPushNotificationPermissionStatus(bool alertsGranted);
    static void logPushNotificationTappedWithUserInfo(core::Value const& payload);
    // Push notifications: a channel switched on or off (nothing for an empty
    // tag); where a payload came from, 0 first party (its "aps" holds a
    // "guid" string), 1 third party, and the name of each.
    static void logPushNotificationSubscriptionTag(std::string const& tag, bool enabled);
    static int pushNotificationSourceForUserInfo(core::Value const& payload);
    static std::optional<std::string> pushNotificationsSourceNameForSource(int source);
    static void logOpenedExternalURL(std::string const& url, std::shared_ptr<HVQSection> const& section);
    static void logAlertBellTappedForSection(std::shared_ptr<HVQSection> const& section);
    static void logInteractiveWentFullscreenWithName(std::optional<std::string> const& name,
        std::optional<std::string> const& type, std::optional<std::string> const& url,
        std::optional<std::string> const& section);
    static void logVideoURLString(std::string const& url, unsigned percentageViewed, std::string const& sectionTitle,
        std::string const& orientation, std::string const& style);
    static void logEventForMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia,
        std::optional<std::string> const& sectionTitle, std::optional<std::string> const& orientation,
        bool presentedFromArticle);
    // Slideshows only: "Slideshow Viewed" with the share of pages seen.
    static void logSlideshow(std::shared_ptr<HVQMultimedia> const& multimedia, unsigned percentageViewed,
        std::shared_ptr<HVQSection> const& section, bool landscape);
    // An audience-data "video" page view for a news video gone full screen.
    static void logFullScreenVideoView(HVQVideoAsset const* asset);
    static std::string referringSourceForSection(std::shared_ptr<HVQSection> const& section);
    // The phone article pages' events (HVQAnalytics+Articles.cpp).
    static void logArticleInlineAdServedWithPosition(unsigned position);
    static void logArticleInteractiveViewedWithName(std::optional<std::string> const& name,
        std::optional<std::string> const& type, std::optional<std::string> const& url,
        std::optional<std::string> const& sectionName);
    static void logArticleToArticleNavigationWithArticle(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQAnalyticsReferringData> const& referringData, long orientation);
    static void logBottomOfArticleEventWithArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section, long orientation);
    static std::string eventTrackerIdentifier();
    // Share sheet activity types as the events name them ("Copied Link",
    // "E-Mail", "Facebook", "Twitter", "Airdrop"); others as they are.
    static std::string analyticsShareMethodForActivityType(std::string const& activityType);
    // "Shared Article", "Shared Video" or "Shared Slideshow" by item type
    // ("Article", "Video", "Slideshow"); any other type logs nothing.
    static void logShareByMethod(std::optional<std::string> const& method, std::string const& itemType,
        std::optional<std::string> const& url, std::optional<std::string> const& section,
        std::optional<std::string> const& source, bool succeeded);
    // 1: the publisher's site search; anything else: the local index.
    static void logSearchResultTapWithType(int type, std::string const& term);
    static void logBottomOfSectionFrontEventWithSection(std::shared_ptr<HVQSection> const& section, long orientation);
    static void logAdImpressionWithIdentifier(std::string const& adID, std::optional<std::string> const& slotName,
        std::optional<std::string> const& articleURL, std::optional<std::string> const& sectionName,
        core::Value const& additionalParameters, bool wasShown);
    static void logClearedRecentlyViewed();
    // Only when the two share their unique id, the old one had articles and
    // the article lists differ.
    static void logForcedUpdateAnalyticWithNewSectionComparison(
        std::shared_ptr<HVQSection> const& newSection, std::shared_ptr<HVQSection> const& oldSection);
    // "URL", "commentID" and "Comment Tab", each when given.
    static void logCommentEvent(std::string const& name, std::optional<std::string> const& articleURL,
        std::optional<std::string> const& commentID, std::optional<std::string> const& commentTab);
    static void logArticleSaveWithArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section, bool saved);

    // The testers' switches (standard user defaults), off in store builds
    // whatever is stored: every event mirrored into the debug event log,
    // every event's name shown in a heads-up notice.
    static bool shouldCaptureEventLogs();
    static void setShouldCaptureEventLogs(bool capture);
    static bool shouldShowHUDEventLogs();
    static void setShouldShowHUDEventLogs(bool show);
    // The debug capture, then the heads-up notice, as the switches say.
    static void performDebugActivitiesIfNeededForEventWithName(std::string const& name, core::Value const& parameters);
    // The last registered tag-manager provider, or none.
    std::shared_ptr<HVQGoogleTagManagerProvider> GTMProvider() const;

    HVQAnalytics();
    ~HVQAnalytics();

private:
    void dispatch(std::function<void(HVQAnalyticsProvider&)> call);
    template<typename Provider> std::shared_ptr<Provider> firstProvider() const;

    // Runs the providers' calls in order, off the caller's thread; it guards
    // no state: each call copies the provider list under m_mutex.
    std::shared_ptr<core::DispatchQueue> m_queue;
    mutable std::mutex m_mutex; // guards m_providers and m_setUp
    std::vector<std::shared_ptr<HVQAnalyticsProvider>> m_providers;
    bool m_setUp = false;
    std::vector<core::ObserverToken> m_observers;
    std::vector<core::ObserverToken> m_setUpObservers;
    HVQSessionlessAnalyticsController m_sessionless;
};

// "Landscape" for the two landscape orientations (3, 4), else "Portrait".
std::string orientationForAnalytics(long interfaceOrientation);
