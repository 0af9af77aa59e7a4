/*
 * Static entry points through which playback is reported, from start and percentage marks to
 * fullscreen, ad and sharing actions, with no object to create. The item calls take a raw const
 * pointer to the data source of the played item, while the playlist call takes plain strings
 * instead. The content and ad forms of start and complete forward inline to the two general calls.
 * Some events go out once per video id, so state is kept for the whole process and tests have to
 * reset it.
 */
#pragma once

#include "analytics/HVQVideoAnalyticsDataSource.h"

#include "platform/core/Value.h"

#include <string>
#include <string_view>
#include <vector>

// The video player's events: each turns the played item into the video
// parameters and logs one named event through the analytics facade.
class HVQVideoAnalytics {
public:
    using Item = HVQVideoAnalyticsDataSource const*;

    static void logStartForVideoAsset(Item item);
    static void logCompleteForVideoAsset(Item item);
    static void logPauseForVideoAsset(Item item);
    static void logResumeForVideoAsset(Item item);
    // Content and ad starts share one path, so the call that was used makes no difference to what
    // is logged; only the item can tell them apart.
    static void logContentStartForVideoAsset(Item item) { logStartForVideoAsset(item); }
    static void logAdStartForVideoAsset(Item item) { logStartForVideoAsset(item); }
    static void logContentCompleteForVideoAsset(Item item) { logCompleteForVideoAsset(item); }
    static void logAdCompleteForVideoAsset(Item item) { logCompleteForVideoAsset(item); }
    // 25, 50 and 75 only.
    static void logPercentageViewed(int percentage, Item item);
    // Once per video id in the process.
    static void logInViewForVideoAsset(Item item);
    static void logUserPanForVideoAsset(Item item);
    static void logContentSkippedToNextForVideoAsset(Item item);
    static void logContentSkippedToPreviousForVideoAsset(Item item);
    static void logContentVideoRewindForVideoAsset(Item item);
    static void logContentVideoShareForVideoAsset(Item item);
    static void logPortraitPlaybackForVideoAsset(Item item);
    static void logLandscapePlaybackForVideoAsset(Item item);
    static void logEnterFullscreenPlaybackForVideoAsset(Item item);
    static void logExitFullscreenPlaybackForVideoAsset(Item item);
    static void logDismissedForVideoAsset(Item item);
    static void logAdSkippedForVideoAsset(Item item);
    static void logAdVisitAdvertiserForVideoAsset(Item item);
    static void logStallEventForVideoAsset(Item item);
    static void logContentAutoStartForVideoAsset(Item item);
    static void logContentAutoNextForVideoAsset(Item item);
    static void logPlaylistViewedEventForPlaylist(std::string const& displayName, std::string const& playlistID,
        std::string const& referringSource, std::string const& navigationMethod);

    static void logEvent(std::string const& name, Item item);
    // The 360 flag is passed in by the caller, so the parameters depend on the event being logged
    // as well as on the item.
    static core::Value videoParametersForAsset(Item item, bool is360Video);
    static void logEvent(std::string const& name, core::Value const& properties);
    static bool is360VideoEventName(std::string_view name);
    static std::vector<std::string> const& allEventNames();
    // Forgets the videos whose once-only events went out.
    static void resetForTesting();
};
