#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view HVQDefaultsUpdatedFromFeedNotification = "HVQDefaultsUpdatedFromFeedNotification";
inline constexpr std::string_view HVQAffiliateTrackerDefaultUpdatedNotification
    = "HVQAffiliateTrackerDefaultUpdatedNotification";

// Keys of the remote configuration that are not copied under the same name.
inline constexpr std::string_view HVQRemoteBlogCategoriesKey = "blog-categories";
inline constexpr std::string_view HVQRemoteSearchProviderKey = "searchProvider";
inline constexpr std::string_view HVQRemoteVersionsKey = "versions";
inline constexpr std::string_view HVQRemoteMandatoryUpdatesKey = "mandatoryUpdates";
// Copied into the app group's defaults, for the Watch.
inline constexpr std::string_view HVQWatchFeedURLKey = "HVQWatchFeedURL";
inline constexpr std::string_view HVQWatchFeedUpdateIntervalKey = "HVQWatchFeedUpdateInterval";

// Cell kinds of the feed-toggle table.
inline constexpr std::string_view HVQDefaultsFeedToggleBooleanCell = "HVQDefaultsFeedToggleBooleanCell";
inline constexpr std::string_view HVQDefaultsFeedToggleDisabledCell = "HVQDefaultsFeedToggleDisabledCell";
inline constexpr std::string_view HVQDefaultsFeedToggleNumberCell = "HVQDefaultsFeedToggleNumberCell";

// Applies the remote application configuration of the section list to the
// user defaults. Every value is checked against the type its key needs; a
// value of another type leaves what is stored alone. Safe from any thread;
// notifications arrive on the main queue.
class HVQDefaultsParser {
public:
    // A key the configuration is copied under, and the type it must have.
    struct CopiedKey {
        enum class Kind { Number, String, Dictionary, Array };
        std::string key;
        Kind kind;

        // Whether the value is of the type the key needs.
        bool admits(core::Value const& value) const;
    };

    // Stores every value, then tells the version and update managers, the
    // saved articles and the other readers, then posts
    // HVQDefaultsUpdatedFromFeedNotification.
    static void updateDefaultsFromDictionary(
        core::Dictionary const& configuration, std::optional<core::Date> serverDate);
    static void updateBlogsMappingFromDictionary(core::Dictionary const& configuration);
    static void updateWatchFeedURLValueFromDictionary(core::Dictionary const& configuration);
    static void updateWatchFeedUpdateIntervalValueFromDictionary(core::Dictionary const& configuration);

    // The "sections" of the bundle's HVQDefaultsFeedToggleTableData.plist;
    // none when the file is missing or damaged.
    static std::optional<core::Array> feedToggleTableSections();
    // Every key the generic copy writes: the table's rows and its "values".
    static std::vector<CopiedKey> copiedKeys();

    static void resetForTesting();
};
