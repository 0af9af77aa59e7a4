/*
 * Reads and writes the app's settings in the standard user defaults, which also hold the values of
 * the remote configuration. Plain settings go straight to the store, while many remote values pass
 * through the feedConfigurable readers, where a tester's override can win outside store builds. No
 * setting is cached here, so each call sees what the store holds at that moment. Setters that
 * announce a change store first and post afterwards.
 */
#include "config/HVQDefaults.h"

#include "config/HVQConfiguration.h"
#include "config/UserDefaultsBetaSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

namespace {

core::UserDefaults& standard() { return core::UserDefaults::standard(); }

// The override when one is stored and overrides count in this build.
std::optional<core::Value> honouredOverride(std::string_view key)
{
    // Checked before the store is read, so an override left in the defaults has no effect in a
    // store build.
    if (HVQConfiguration::isAppStore())
        return std::nullopt;
    core::Value value = standard().objectForKey(betaOverrideKeyForKey(key));
    // Only null counts as no override; a stored false or 0 is a real override and is returned.
    if (value.isNull())
        return std::nullopt;
    return value;
}

std::optional<core::Date> storedDate(std::string_view key) { return standard().objectForKey(key).asDate(); }

}

void HVQDefaults::loadDefaults()
{
    // The font scale of 1.0 equals the fallback in userFontSizeScale(); change the two together.
    standard().registerDefaults({
        { std::string(HVQDefaultsUserFontSizeKey), 1.0 },
        { std::string(HVQDefaultsUseSystemFontSizeKey), true },
        { std::string(HVQDefaultsUpdateAutomaticallyKey), true },
    });
    standard().synchronize();
}

std::uint64_t HVQDefaults::currentEdition()
{
    // The store hands back a signed integer. A stored -1 would become the largest 64-bit value
    // here and match neither edition.
    return static_cast<std::uint64_t>(standard().integerForKey(HVQDefaultsEditionKey));
}

void HVQDefaults::setCurrentEdition(std::uint64_t edition)
{
    standard().set(HVQDefaultsEditionKey, core::Value(edition));
}

bool HVQDefaults::currentEditionIsUS() { return currentEdition() == EditionUS; }

bool HVQDefaults::currentEditionIsInternational() { return currentEdition() == EditionInternational; }

bool HVQDefaults::internationalFeedIsEnabled()
{
    return feedConfigurableBooleanForKey(HVQDefaultsInternationalEnabledKey, false);
}

void HVQDefaults::postEditionSelected(std::uint64_t edition)
{
    core::Notification notification;
    notification.name = std::string(HVQEditionSelectedNotification);
    // The payload is a plain std::uint64_t rather than an Edition because editionOfNotification()
    // asks for exactly that type; change both together.
    notification.setPayload(std::make_shared<std::uint64_t const>(edition));
    core::postNotificationOnMainQueue(std::move(notification));
}

// Returns nullopt when the payload yields no std::uint64_t, so a listener can tell that case from
// edition 0, which is EditionUS.
std::optional<std::uint64_t> HVQDefaults::editionOfNotification(core::Notification const& notification)
{
    if (auto edition = notification.payloadAs<std::uint64_t>())
        return *edition;
    return std::nullopt;
}

void HVQDefaults::setLastUpdatedDate(core::Date date)
{
    // Stored before the notification is posted, so an observer that calls lastUpdatedDate() finds
    // the new date.
    standard().set(HVQDefaultsLastFeedUpdateKey, core::Value(date));
    standard().synchronize();
    core::postNotificationOnMainQueue(HVQDefaultsLastFeedUpdateValueChangedNotification);
}

std::optional<core::Date> HVQDefaults::lastUpdatedDate() { return storedDate(HVQDefaultsLastFeedUpdateKey); }

void HVQDefaults::saveLastFullUpdateTime()
{
    standard().set(HVQDefaultsLastFullFeedsUpdateDateTimeKey, core::Value(core::Clock::now()));
    standard().synchronize();
}

std::optional<core::Date> HVQDefaults::lastFullFeedsUpdateDateTime()
{
    return storedDate(HVQDefaultsLastFullFeedsUpdateDateTimeKey);
}

bool HVQDefaults::shouldUpdateFeedWithDate(std::optional<core::Date> date)
{
    core::Value const expiration = feedConfigurableObjectForKey(HVQDefaultsFeedExpirationSecondsKey);
    // A missing, non-numeric or zero expiration means feeds do not expire, and the answer is false
    // whatever the date.
    double const seconds = expiration.isNumber() ? expiration.doubleValue() : 0;
    if (seconds == 0)
        return false;
    double const now = core::Clock::nowSeconds();
    // With an expiration of 900, a feed loaded 899 seconds ago is not due and one loaded 900
    // seconds ago is. Without a date the age is 0, so a positive expiration gives false.
    double const since = date ? date->timeIntervalSince1970() : now;
    return now - since >= seconds;
}

double HVQDefaults::minFeedsMinimalUpdateInterval()
{
    core::Value const value = feedConfigurableObjectForKey(HVQDefaultsFeedMinimalUpdateMinIntervalKey);
    return value.isNumber() ? value.doubleValue() : HVQBackgroundFetchIntervalMinimum;
}

std::optional<double> HVQDefaults::minFeedsFullUpdateInterval()
{
    // Unlike the minimal interval above, a missing value is passed on as nullopt, so callers must
    // choose their own fallback. A configured 0 is returned as 0.
    core::Value const value = feedConfigurableObjectForKey(HVQDefaultsFeedUpdateMinIntervalKey);
    if (!value.isNumber())
        return std::nullopt;
    return value.doubleValue();
}

bool HVQDefaults::shouldUpdateReadingListInBackground()
{
    return feedConfigurableBooleanForKey(HVQDefaultsUpdateReadingListInBackgroundKey, true);
}

std::optional<std::string> HVQDefaults::feedBaseURL()
{
    // A stored value that is not a string counts as none, but an empty string is returned as it
    // is.
    if (auto const* url = standard().objectForKey(HVQDefaultsBaseURLV5Key).asString())
        return std::string(*url);
    return std::nullopt;
}

void HVQDefaults::saveFeedBaseURL(std::string const& url)
{
    standard().set(HVQDefaultsBaseURLV5Key, core::Value(url));
    standard().synchronize();
}

void HVQDefaults::removeFeedBaseURL()
{
    standard().remove(HVQDefaultsBaseURLV5Key);
    standard().synchronize();
}

float HVQDefaults::userFontSizeScale()
{
    // Until the reader picks a text size, text is at the standard size.
    core::Value const value = standard().objectForKey(HVQDefaultsUserFontSizeKey);
    // The setter stores whatever scale it is given, so the check for zero and negative values has
    // to be here; they read as 1.0.
    return value.isNumber() && value.doubleValue() > 0 ? static_cast<float>(value.doubleValue()) : 1.0f;
}

void HVQDefaults::setUserFontSizeScale(float scale) { standard().set(HVQDefaultsUserFontSizeKey, core::Value(scale)); }

bool HVQDefaults::useSystemFontSize() { return standard().boolForKey(HVQDefaultsUseSystemFontSizeKey); }

void HVQDefaults::setUseSystemFontSize(bool use) { standard().set(HVQDefaultsUseSystemFontSizeKey, core::Value(use)); }

bool HVQDefaults::isPaginated() { return standard().boolForKey(HVQDefaultsIsArticlePaginatedKey); }

void HVQDefaults::setIsPaginated(bool paginated)
{
    // The preference must be in the store before the post, since observers may call isPaginated()
    // in response.
    standard().set(HVQDefaultsIsArticlePaginatedKey, core::Value(paginated));
    core::NotificationCenter::defaultCenter().post(HVQPaginationPreferenceDidChangeNotification);
}

bool HVQDefaults::userHasSwipedArticleToArticle()
{
    return standard().boolForKey(HVQDefaultsUserHasSwipedArticleToArticleKey);
}

void HVQDefaults::setUserHasSwipedArticleToArticle(bool swiped)
{
    standard().set(HVQDefaultsUserHasSwipedArticleToArticleKey, core::Value(swiped));
}

void HVQDefaults::incrementArticleCountToHideSwipe()
{
    // Once the flag is set the count no longer moves, whether the reader swiped or the count
    // itself set the flag.
    if (userHasSwipedArticleToArticle())
        return;
    // Starting from a stored count of 0, three calls store 1, 2 and 3. The third passes the limit
    // of 2 and sets the flag, so the fourth returns early.
    std::int64_t const count = standard().integerForKey(HVQMaximumArticleCountToHideSwipeKey) + 1;
    standard().set(HVQMaximumArticleCountToHideSwipeKey, core::Value(count));
    if (count > 2)
        setUserHasSwipedArticleToArticle(true);
}

bool HVQDefaults::areAdsDisabled() { return standard().boolForKey(HVQDefaultsAdsDisabledKey); }

void HVQDefaults::setAdsDisabled(bool disabled) { standard().set(HVQDefaultsAdsDisabledKey, core::Value(disabled)); }

bool HVQDefaults::shouldHandleVideoAdsServerSide()
{
    return standard().boolForKey(HVQDefaultsHandleVideoAdsServerSideKey);
}

bool HVQDefaults::isHtmlStripperDisabled()
{
    // This setting has its own tester key instead of the derived override key. The null test comes
    // first because a bool alone cannot tell "not set" from false, and a tester's false must win
    // over a remote true.
    if (!HVQConfiguration::isAppStore()) {
        core::Value const debug = standard().objectForKey(HVQDefaultsBetaSettingsHTMLStripperDisabledKey);
        if (!debug.isNull())
            return standard().boolForKey(HVQDefaultsBetaSettingsHTMLStripperDisabledKey);
    }
    return standard().boolForKey(HVQDefaultsHTMLStripperDisabledKey);
}

bool HVQDefaults::shouldDisableLiveBlogsForiPhone()
{
    return feedToggleIsDisabledForKey(HVQDefaultsFeedToggleDisableLiveBlogsForiPhoneKey);
}

std::int64_t HVQDefaults::searchProvider()
{
    // Read directly, without looking for an override. HVQDefaultsParser stores the number; until
    // it has, the answer is 1.
    core::Value const value = standard().objectForKey(HVQDefaultsSearchProviderKey);
    return value.isNumber() ? value.integerValue() : 1;
}

double HVQDefaults::searchPostTypingDelay()
{
    core::Value const value = feedConfigurableObjectForKey(HVQDefaultsFeedToggleSearchPostTypingDelayKey);
    return value.isNumber() ? value.doubleValue() : 0;
}

std::int64_t HVQDefaults::maximumBreakingNewsArticleLength()
{
    return feedConfigurableIntegerForKey(HVQMaximumBreakingNewsAlertArticleLengthKey, 0);
}

std::int64_t HVQDefaults::maximumBreakingNewsDisplayTimeInMinutes()
{
    return feedConfigurableIntegerForKey(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey, 0);
}

bool HVQDefaults::marketsDisabled() { return standard().boolForKey(HVQDefaultsMarketsDisabledKey); }

double HVQDefaults::serverTimeDifference()
{
    core::Value const value = standard().objectForKey(HVQDefaultsServerTimeDifferenceKey);
    return value.isNumber() ? value.doubleValue() : 0;
}

void HVQDefaults::setServerTimeDifference(double seconds)
{
    standard().set(HVQDefaultsServerTimeDifferenceKey, core::Value(seconds));
}

core::Value HVQDefaults::feedConfigurableObjectForKey(std::string_view key)
{
    // The override wins whatever its type. A caller that needs a number and finds a string
    // override therefore ends up with its own default, not with the stored remote value.
    if (auto override = honouredOverride(key))
        return *override;
    return standard().objectForKey(key);
}

core::Value HVQDefaults::feedConfigurableObjectForKey(std::string_view key, core::Value defaultValue)
{
    core::Value value = feedConfigurableObjectForKey(key);
    // The default replaces only null; a value of an unexpected type still reaches the caller.
    return value.isNull() ? std::move(defaultValue) : value;
}

std::int64_t HVQDefaults::feedConfigurableIntegerForKey(std::string_view key, std::int64_t defaultValue)
{
    // A non-numeric override is passed over here and the stored remote value gets its turn. For
    // example, a text override over a stored 5 gives 5, where the boolean reader would return its
    // default.
    if (auto override = honouredOverride(key); override && override->isNumber())
        return override->integerValue();
    core::Value const stored = standard().objectForKey(key);
    return stored.isNumber() ? stored.integerValue() : defaultValue;
}

bool HVQDefaults::feedConfigurableBooleanForKey(std::string_view key, bool defaultValue)
{
    core::Value const value = feedConfigurableObjectForKey(key);
    return value.isNumber() ? value.boolValue() : defaultValue;
}

std::optional<core::Value> HVQDefaults::feedConfigurableNumberForKey(std::string_view key)
{
    // Starts from the remote value and swaps in the override only for a listed key. The number
    // check comes last and covers both, so a listed key with a text override gives nullopt even if
    // the remote value is a number.
    core::Value value = standard().objectForKey(key);
    if (keyIsListedException(key)) {
        if (auto override = honouredOverride(key))
            value = std::move(*override);
    }
    if (!value.isNumber())
        return std::nullopt;
    return value;
}

bool HVQDefaults::feedToggleIsDisabledForKey(std::string_view key)
{
    // Existence is asked separately, because an override that says "not disabled" must beat a
    // remote true instead of looking like no override.
    if (!HVQConfiguration::isAppStore() && feedToggleBetaOverrideExistsForKey(standard(), key))
        return feedToggleBetaOverrideIsDisabledForKey(standard(), key);
    return standard().boolForKey(key);
}

void HVQDefaults::setFeedToggleForKey(std::string_view key, core::Value const& number)
{
    // Anything but a number is dropped silently and the previous value stays.
    if (number.isNumber())
        standard().set(key, number);
}

// The overrides themselves remain stored, so the object, integer and boolean readers go on
// honouring them.
void HVQDefaults::removeAllExceptions() { standard().remove(HVQBetaExceptionsKey); }

bool HVQDefaults::keyIsListedException(std::string_view key)
{
    // Without a list no key is an exception. Entries that are not strings are skipped, and names
    // must match exactly, including case.
    auto const listed = standard().arrayForKey(HVQBetaExceptionsKey);
    if (!listed)
        return false;
    return std::any_of(listed->begin(), listed->end(), [&](core::Value const& entry) {
        auto const* name = entry.asString();
        return name && *name == key;
    });
}
