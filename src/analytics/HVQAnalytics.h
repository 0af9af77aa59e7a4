#pragma once

#include "analytics/HVQAnalyticsProvider.h"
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

    // Providers (the recorder until the vendor SDKs exist), the session,
    // then the stored sessionless events.
    static void setupAnalytics();
    bool isSetUp() const;
    void activate();
    void deactivate();
    // Feed toggle "disableEventTracker": the set-up leaves the tracker out.
    static bool isEventTrackerDisabled();
    // The recurring parameters, built afresh: edition, network, screen
    // reader, user id, advertising id (only while ad tracking is allowed)
    // and location status.
    static core::Value baseEventParameters();
    // A location permission status (sys::LocationAuthorizationStatus) as
    // "Location Refused", "Location Consented" or "Location Unknown"; a
    // change to one of the first two is stored under "Location Enabled",
    // refreshes the recurring parameters and is logged as that event.
    static std::string analyticsStringForLocationAuthorizationStatus(int status);
    static void logUserLocationServiceStatusIfNeededForStatus(int status);
    void updateEventTrackerRecurringProperties();
    std::shared_ptr<HVQAnalyticsEventTrackerProvider> eventTrackerProvider() const;
    void handlePushNotificationUserInfo(core::Value const& payload);
    void setDevicePushToken(core::Data const& token);
    void addProvider(std::shared_ptr<HVQAnalyticsProvider> provider);
    HVQSessionlessAnalyticsController& sessionlessController() { return m_sessionless; }
    // Lets the providers' queue run dry.
    void waitUntilIdleForTesting();

    static void logEvent(std::string const& name);
    static void logEvent(std::string const& name, core::Value const& parameters);
    static void logScreen(std::string const& name, core::Value const& properties);
    static void setDimension(std::string const& name, std::string const& value);
    static void incrementValueBy(std::int64_t value, std::string const& profileAttribute);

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

private:
    void dispatch(std::function<void(HVQAnalyticsProvider&)> call);

    std::shared_ptr<core::DispatchQueue> m_queue;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<HVQAnalyticsProvider>> m_providers;
    bool m_setUp = false;
    std::shared_ptr<HVQAnalyticsEventTrackerProvider> m_eventTracker;
    std::vector<core::ObserverToken> m_observers;
    HVQSessionlessAnalyticsController m_sessionless;
};

// "Landscape" or "Portrait" for an interface orientation (1 and 2 portrait).
std::string orientationForAnalytics(long interfaceOrientation);
