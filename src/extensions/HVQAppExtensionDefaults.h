#pragma once

#include "platform/core/Date.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class HVQWatchGlanceModel;
namespace core {
class UserDefaults;
}

inline constexpr std::string_view HVQAppGroupIdentifier = "group.com.hovaquin";
inline constexpr std::string_view HVQWatchFeedPath = "/mobile/v1/json/watch/feeds.watch.json";
inline constexpr std::string_view HVQWatchDemoFeedPath = "/hvq/watch/feed/demo/feed.json";
inline constexpr std::string_view HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey
    = "HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey";

// The one door to the user defaults the app shares with its Today widget and
// Watch extension (the suite of the app group): a fixed key and default per
// value, every getter reading the suite anew. A value stored in another form
// than its own reads as the default.
class HVQAppExtensionDefaults {
public:
    static core::UserDefaults& sharedContainerDefaults();

    // Generic accessors.
    static core::Value objectForKey(std::string_view key);
    static core::Value objectOfTypeForKey(core::Value::Type type, std::string_view key, core::Value defaultValue);
    static std::string stringForKey(std::string_view key, std::string_view defaultValue);
    static std::optional<core::Date> dateForKey(std::string_view key);
    static std::int64_t integerForKey(std::string_view key, std::int64_t defaultValue);
    static bool boolForKey(std::string_view key, bool defaultValue);
    static double doubleForKey(std::string_view key, double defaultValue);
    // An empty key changes nothing; a null value removes the key.
    static void setObject(core::Value value, std::string_view key, bool shouldSynchronize = false);
    static void setBool(bool value, std::string_view key, bool shouldSynchronize = false);
    static void setInteger(std::int64_t value, std::string_view key, bool shouldSynchronize = false);

    // The Watch's own values.
    static bool watchHasBeenActivated();
    static void setWatchHasBeenActivated(bool activated);
    // 0: the 38 mm watch; anything else the 42 mm one.
    static std::int64_t watchSize();
    static void setWatchSize(std::int64_t size);
    static std::set<std::int64_t> readWatchArticleIdentifiers();
    static void setReadWatchArticleIdentifiers(std::set<std::int64_t> const& identifiers);
    // None when missing or of another class.
    static std::shared_ptr<HVQWatchGlanceModel> watchGlanceModel();
    // False (nothing stored) when the record cannot be archived.
    static bool setWatchGlanceModel(std::shared_ptr<HVQWatchGlanceModel const> const& model);
    static bool shouldShowWatchOnBoarding();
    static void setShouldShowWatchOnBoarding(bool show);
    static bool shouldShowWatchSaveMessage();
    static void setShouldShowWatchSaveMessage(bool show);
    static std::optional<core::Date> lastWatchFeedUpdateTime();
    static void setLastWatchFeedUpdateTime();

    // The Watch feed.
    static std::optional<core::URL> feedURL();
    static double watchFeedUpdateInterval();

    // Saving from the Watch.
    static bool canSave();
    static void setCanSave(bool canSave);

    // The demo mode (never in store builds).
    static bool watchDemoModeOn();
    static void setWatchDemoModeOn(bool on);
    static bool shouldUseDemoFeedURL();
    static void setWatchDemoShouldUseDemoFeedURL(bool use);
    static std::string watchDemoFeedURLString();
    static void setWatchDemoFeedURL(std::string const& url);
    static bool shouldAllowSetGlanceUnreadCount();
    static void setWatchDemoShouldAllowSetGlanceUnreadCount(bool allow);
    static std::int64_t watchDemoGlanceCount();
    static void setWatchDemoGlanceCount(std::int64_t count);
    static bool shouldSimulatePush();
    static void setWatchDemoShouldSimulatePush(bool simulate);
    static std::int64_t watchDemoSimulatedPushPageNumber();
    static void setWatchDemoSimulatedPushPageNumber(std::int64_t page);
    static std::string watchDemoModePushMessage();
    static void setWatchDemoModePushMessage(std::string const& message);
    static bool shouldSuppressPellinoAlertsInWatchDemoMode();
    static void setShouldSuppressPellinoAlertsInWatchDemoMode(bool suppress);
    // "alert", "title", "guid" and "category" of the demo's simulated alert.
    static core::Value APSPayloadForSimulatedPush();

    // Sends the Watch's save request to the app; the completion gets YES once
    // the app replied. A URL of none sends nothing.
    static void saveWatchArticleWithURL(std::optional<core::URL> const& url, std::function<void(bool)> completion);
};
