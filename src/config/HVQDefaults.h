#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {
struct Notification;
}

// User settings and their keys.
inline constexpr std::string_view HVQDefaultsEditionKey = "HVQDefaultsEdition";
inline constexpr std::string_view HVQDefaultsLastFeedUpdateKey = "HVQDefaultsLastFeedUpdate";
inline constexpr std::string_view HVQDefaultsLastFullFeedsUpdateDateTimeKey = "HVQDefaultsLastFullFeedsUpdateDateTime";
inline constexpr std::string_view HVQDefaultsBaseURLV5Key = "HVQDefaultsBaseURLV5";
inline constexpr std::string_view HVQDefaultsUserFontSizeKey = "HVQDefaultsUserFontSize";
inline constexpr std::string_view HVQDefaultsUseSystemFontSizeKey = "HVQDefaultsUseSystemFontSize";
inline constexpr std::string_view HVQDefaultsUpdateAutomaticallyKey = "HVQDefaultsUpdateAutomatically";
inline constexpr std::string_view HVQDefaultsIsArticlePaginatedKey = "HVQDefaultsIsArticlePaginated";
inline constexpr std::string_view HVQDefaultsUserHasSwipedArticleToArticleKey
    = "HVQDefaultsUserHasSwipedArticleToArticle";
inline constexpr std::string_view HVQMaximumArticleCountToHideSwipeKey = "HVQMaximumArticleCountToHideSwipeKey";
inline constexpr std::string_view HVQDefaultsAdsDisabledKey = "HVQDefaultsAdsDisabled";
inline constexpr std::string_view HVQDefaultsBetaSettingsHTMLStripperDisabledKey
    = "HVQDefaultsBetaSettingsHTMLStripperDisabled";
inline constexpr std::string_view HVQDefaultsSearchProviderKey = "HVQDefaultsSearchProvider";
inline constexpr std::string_view HVQBetaExceptionsKey = "HVQBetaExceptionsKey";
// Seconds the server's clock is ahead of the device's, from the last answer
// that carried a date.
inline constexpr std::string_view HVQDefaultsServerTimeDifferenceKey = "HVQDefaultsServerTimeDifference";

// Values of the remote configuration, stored under the same keys.
inline constexpr std::string_view HVQDefaultsInternationalEnabledKey = "International Enabled";
inline constexpr std::string_view HVQDefaultsFeedExpirationSecondsKey = "HVQDefaultsFeedExpirationSeconds";
inline constexpr std::string_view HVQDefaultsFeedMinimalUpdateMinIntervalKey
    = "HVQDefaultsFeedMinimalUpdateMinInterval";
inline constexpr std::string_view HVQDefaultsFeedUpdateMinIntervalKey = "HVQDefaultsFeedUpdateMinInterval";
inline constexpr std::string_view HVQDefaultsUpdateReadingListInBackgroundKey
    = "HVQDefaultsUpdateReadingListInBackground";
inline constexpr std::string_view HVQDefaultsHandleVideoAdsServerSideKey = "HVQDefaultsHandleVideoAdsServerSide";
inline constexpr std::string_view HVQDefaultsHTMLStripperDisabledKey = "HVQDefaultsHTMLStripperDisabled";
inline constexpr std::string_view HVQDefaultsFeedToggleDisableLiveBlogsForiPhoneKey
    = "HVQDefaultsFeedToggleDisableLiveBlogsForiPhone";
inline constexpr std::string_view HVQDefaultsFeedToggleSearchPostTypingDelayKey
    = "HVQDefaultsFeedToggleSearchPostTypingDelay";
inline constexpr std::string_view HVQMaximumBreakingNewsAlertArticleLengthKey = "MaximumBreakingNewsAlertArticleLength";
inline constexpr std::string_view HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey
    = "MaximumDisplayTimePerBreakingNewsAlertInMinutes";
inline constexpr std::string_view HVQDefaultsMarketsDisabledKey = "HVQDefaultsMarketsDisabled";
inline constexpr std::string_view HVQDefaultsKeyMaxAdsPerArticle = "HVQDefaultsKeyMaxAdsPerArticle";
inline constexpr std::string_view HVQDefaultsWebToMobileFeedTranslationKey = "HVQDefaultsWebToMobileFeedTranslation";
inline constexpr std::string_view HVQDefaultsEndUserLicenseAgreementURLKey = "HVQDefaultsEndUserLicenseAgreementURL";
inline constexpr std::string_view HVQDefaultsPrivacyPolicyURLKey = "HVQDefaultsPrivacyPolicyURL";
inline constexpr std::string_view HVQDefaultsBlogConfigurationKey = "HVQDefaultsBlogConfiguration";
inline constexpr std::string_view HVQSavedSectionNetworkingDisabledKey = "SavedSectionNetworkingDisabled";
inline constexpr std::string_view HVQDisableEventTrackerKey = "disableEventTracker";
inline constexpr std::string_view HVQAffiliateTrackerDisabledKey = "HVQAffiliateTrackerDisabled";
inline constexpr std::string_view HVQABTestingDisabledKey = "ABTestingDisabled";
inline constexpr std::string_view HVQMaximumInterstitialAdsPerSessionKey = "MaximumInterstitialAdsPerSession";
inline constexpr std::string_view HVQAppRatingPromoKey = "appRatingPromo";
inline constexpr std::string_view HVQShouldShowAppPromoRatingForEveryVersionKey
    = "shouldShowAppPromoRatingForEveryVersion";

// Notifications.
inline constexpr std::string_view HVQDefaultsLastFeedUpdateValueChangedNotification
    = "HVQDefaultsLastFeedUpdateValueChanged";
inline constexpr std::string_view HVQEditionSelectedNotification = "HVQEditionSelected";
inline constexpr std::string_view HVQPaginationPreferenceDidChangeNotification = "HVQPaginationPreferenceDidChange";

// The platform's "as often as the system allows" background-fetch interval.
inline constexpr double HVQBackgroundFetchIntervalMinimum = 0;

// The app's settings in the standard user defaults, and the values the
// remote configuration delivers there. Outside store builds a tester can
// override remote values (see UserDefaultsBetaSettings.h); each reader says
// whether it honours the override.
class HVQDefaults {
public:
    enum Edition : std::uint64_t { EditionUS = 0, EditionInternational = 1 };

    // Registers the default settings and synchronizes; once at launch.
    static void loadDefaults();

    static std::uint64_t currentEdition();
    // Only stores: whoever changes the edition posts HVQEditionSelected.
    static void setCurrentEdition(std::uint64_t edition);
    static bool currentEditionIsUS();
    static bool currentEditionIsInternational();
    static bool internationalFeedIsEnabled();
    // Posts HVQEditionSelected on the main queue, the edition as payload.
    static void postEditionSelected(std::uint64_t edition);
    static std::optional<std::uint64_t> editionOfNotification(core::Notification const&);

    // Stores, synchronizes and posts HVQDefaultsLastFeedUpdateValueChanged
    // on the main queue.
    static void setLastUpdatedDate(core::Date date);
    static std::optional<core::Date> lastUpdatedDate();
    static void saveLastFullUpdateTime();
    static std::optional<core::Date> lastFullFeedsUpdateDateTime();
    // Whether a feed last loaded at date (none: now) is due again.
    static bool shouldUpdateFeedWithDate(std::optional<core::Date> date);
    static double minFeedsMinimalUpdateInterval();
    // Minutes; none when not configured.
    static std::optional<double> minFeedsFullUpdateInterval();
    static bool shouldUpdateReadingListInBackground();

    static std::optional<std::string> feedBaseURL();
    static void saveFeedBaseURL(std::string const& url);
    static void removeFeedBaseURL();

    static float userFontSizeScale();
    static void setUserFontSizeScale(float scale);
    static bool useSystemFontSize();
    static void setUseSystemFontSize(bool use);

    static bool isPaginated();
    // Stores, then posts HVQPaginationPreferenceDidChange on the default centre.
    static void setIsPaginated(bool paginated);
    static bool userHasSwipedArticleToArticle();
    static void setUserHasSwipedArticleToArticle(bool swiped);
    static void incrementArticleCountToHideSwipe();

    static bool areAdsDisabled();
    static void setAdsDisabled(bool disabled);
    static bool shouldHandleVideoAdsServerSide();
    static bool isHtmlStripperDisabled();
    static bool shouldDisableLiveBlogsForiPhone();
    // 0 the custom search engine, 1 the default provider, 2 off.
    static std::int64_t searchProvider();
    static double searchPostTypingDelay();
    static std::int64_t maximumBreakingNewsArticleLength();
    static std::int64_t maximumBreakingNewsDisplayTimeInMinutes();
    static bool marketsDisabled();
    static double serverTimeDifference();
    static void setServerTimeDifference(double seconds);

    // Remote values. Object, integer and boolean readers honour any override
    // outside store builds; the number reader only for keys listed under
    // HVQBetaExceptionsKey; toggles always (outside store builds).
    static core::Value feedConfigurableObjectForKey(std::string_view key);
    static core::Value feedConfigurableObjectForKey(std::string_view key, core::Value defaultValue);
    static std::int64_t feedConfigurableIntegerForKey(std::string_view key, std::int64_t defaultValue);
    static bool feedConfigurableBooleanForKey(std::string_view key, bool defaultValue);
    static std::optional<core::Value> feedConfigurableNumberForKey(std::string_view key);
    static bool feedToggleIsDisabledForKey(std::string_view key);
    // Stores the remote value itself (not the override), without synchronizing.
    static void setFeedToggleForKey(std::string_view key, core::Value const& number);
    // Forgets the keys listed for overriding, so no number override wins.
    static void removeAllExceptions();
    static bool keyIsListedException(std::string_view key);
};
