/*
 * Turns a video item into analytics parameters and logs playback, advertising, sharing and
 * 360-degree events through HVQAnalytics. The playback and ad methods choose an event name and
 * call logEvent with the item, whose values are read at that moment. In-view and pan events go
 * through logOncePerVideo instead, which remembers video IDs in two process-wide sets guarded by a
 * serial queue. The event name also decides which parameters are sent, by way of
 * is360VideoEventName.
 */
#include "analytics/HVQAnalytics+Video.h"

#include "analytics/HVQAnalytics.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/DispatchQueue.h"
#include "platform/ui/Device.h"

#include <cmath>
#include <set>

namespace {

// Never destroyed: pool threads may still hold the queue while the
// process's static destructors run.
core::DispatchQueue& sharedSerialQueue()
{
    // Serial: the one owner of inViewVideos().
    static auto* const queue
        = new std::shared_ptr<core::DispatchQueue>(core::DispatchQueue::make("com.hovaquin.video.analytics"));
    return **queue;
}

// Touched only on the serial queue.
std::set<std::string>& inViewVideos()
{
    static std::set<std::string> ids;
    return ids;
}

// Also touched only on the serial queue. It is separate from inViewVideos so that one video can
// log both an in-view and a pan event.
std::set<std::string>& pannedVideos()
{
    static std::set<std::string> ids;
    return ids;
}

// A null value leaves the key out, so the event does not carry it as null.
void put(core::Dictionary& parameters, std::string_view key, core::Value const& value)
{
    if (!value.isNull())
        parameters.set(key, value);
}

// Only an absent text is left out; an empty one is still written.
void put(core::Dictionary& parameters, std::string_view key, std::optional<std::string> const& value)
{
    if (value)
        parameters.set(key, core::Value(*value));
}

// Takes the function that returns the set, not the set itself, so the set is first reached inside
// the block on the serial queue.
void logOncePerVideo(std::set<std::string>& (*ids)(), std::string name, HVQVideoAnalytics::Item item)
{
    // Without a video ID there is nothing to remember the video by, so such an item logs nothing.
    auto id = item ? item->videoID() : std::nullopt;
    if (!item || !id)
        return;
    // The item belongs to the caller; only what it says now travels.
    auto parameters = HVQVideoAnalytics::videoParametersForAsset(item, HVQVideoAnalytics::is360VideoEventName(name));
    bool first = false;
    // insert reports true only for an ID not yet in the set, which makes test and mark one step.
    // sync waits for the block, so capturing locals by reference is valid and first is set before
    // it is read.
    sharedSerialQueue().sync([&] { first = ids().insert(*id).second; });
    // Logged after leaving the queue, so other callers do not wait for the logging.
    if (first)
        HVQVideoAnalytics::logEvent(name, parameters);
}

}

// Logging does not check names against this list, and an event added elsewhere in the class does
// not appear here by itself.
std::vector<std::string> const& HVQVideoAnalytics::allEventNames()
{
    static std::vector<std::string> const names { "user-play", "auto-play-start", "auto-play-next", "ad-start",
        "ad-complete", "ad-pause", "ad-resume", "video-complete", "video-stalling", "video-share", "enter-fullscreen",
        "exit-fullscreen", "ad-skip", "ad-visit", "video-exit", "video-skip-next", "video-skip-previous",
        "video-rewind", "video-pause", "video-resume", "video-inview", "user-pan", "percent-25-viewed",
        "percent-50-viewed", "percent-75-viewed", "to-portrait", "to-landscape" };
    return names;
}

// Chooses between the two parameter sets in videoParametersForAsset. The match is exact, so the
// spellings must agree with those used by the log methods.
bool HVQVideoAnalytics::is360VideoEventName(std::string_view name)
{
    return name == "video-inview" || name == "user-pan" || name == "percent-25-viewed" || name == "percent-50-viewed"
        || name == "percent-75-viewed";
}

core::Value HVQVideoAnalytics::videoParametersForAsset(Item item, bool is360Video)
{
    // A missing item gives a null value, not an empty dictionary.
    if (!item)
        return core::Value();
    core::Dictionary p;
    put(p, "videoURL", item->videoURLString());
    put(p, "videoId", item->videoID());
    put(p, "videoName", item->videoName());
    put(p, "videoType", item->videoType());
    put(p, "videoPosition", item->videoPosition());
    put(p, "videoSection", item->videoSection());
    put(p, "videoDuration", item->videoDuration());
    put(p, "videoPrimaryPlaylistId", item->videoPrimaryPlaylistId());
    put(p, "videoPrimaryPlaylistName", item->videoPrimaryPlaylistName());
    put(p, "videoFranchise", item->videoFranchise());
    put(p, "contentPlacement", item->contentPlacement());
    // Written with set, not put, so the key is present for content as well, with the value false.
    p.set("adEvent", core::Value(item->isAdvertising()));
    auto const& device = ui::Device::current();
    p.set("agentId", core::Value(device.identifierForVendor()));
    p.set("device", core::Value(device.model()));
    // Whole milliseconds since 1970, rounded down and sent as text: 12.3456 s becomes "12345".
    auto millis = std::int64_t(std::floor(core::Clock::now().timeIntervalSince1970() * 1000));
    p.set("clientEventTime", core::Value(std::to_string(millis)));
    // The 360-degree events carry the pan method in place of the three ad fields.
    if (is360Video) {
        put(p, "method", item->userPanMethod());
    } else {
        put(p, "adDuration", item->adDuration());
        put(p, "adURL", item->adURLString());
        put(p, "adId", item->adID());
    }
    // Bandwidth, network and system details are added only once the item's last log entry counts
    // at least one stall; smooth playback goes out without them.
    if (auto log = item->lastLogEvent(); log && log->numberOfStalls > 0) {
        p.set("requiredBandwidth(bit/s)", core::Value(std::int64_t(std::llround(log->indicatedBitrate))));
        p.set("actualBandwidth(bit/s)", core::Value(std::int64_t(std::llround(log->observedBitrate))));
        // There are only two answers: whatever is not Wi-Fi is reported as cellular.
        p.set("network", core::Value(HVQNetworkReachability::isWifi() ? "wifi" : "cellular"));
        p.set("osVersion", core::Value(device.systemVersion()));
        p.set("osName", core::Value(device.systemName()));
        // Sent as a flag and not as a duration: 2.5 becomes 1, and zero or a negative number
        // becomes 0.
        p.set("startupTime", core::Value(std::int64_t(log->startupTime > 0 ? 1 : 0)));
    }
    return core::Value(std::move(p));
}

void HVQVideoAnalytics::logEvent(std::string const& name, core::Value const& properties)
{
    // The class name is needed here; an unqualified logEvent would call this same method again
    // without end.
    HVQAnalytics::logEvent(name, properties);
}

void HVQVideoAnalytics::logEvent(std::string const& name, Item item)
{
    // The log methods that pass an item rely on this check and hand over a null item unchecked.
    if (name.empty() || !item)
        return;
    logEvent(name, videoParametersForAsset(item, is360VideoEventName(name)));
}

void HVQVideoAnalytics::logStartForVideoAsset(Item item)
{
    // The ad state at the time of the call picks the name. A null item falls to the content name
    // and is then dropped by logEvent; the complete, pause and resume methods below work the same
    // way.
    logEvent(item && item->isAdvertising() ? "ad-start" : "user-play", item);
}

void HVQVideoAnalytics::logCompleteForVideoAsset(Item item)
{
    logEvent(item && item->isAdvertising() ? "ad-complete" : "video-complete", item);
}

void HVQVideoAnalytics::logPauseForVideoAsset(Item item)
{
    logEvent(item && item->isAdvertising() ? "ad-pause" : "video-pause", item);
}

void HVQVideoAnalytics::logResumeForVideoAsset(Item item)
{
    logEvent(item && item->isAdvertising() ? "ad-resume" : "video-resume", item);
}

void HVQVideoAnalytics::logPercentageViewed(int percentage, Item item)
{
    // Only the three quarter marks are logged: 50 gives "percent-50-viewed", while 49 or 100 gives
    // nothing. The names built here are ones is360VideoEventName knows, so they go out with the
    // 360-degree parameters.
    if (percentage == 25 || percentage == 50 || percentage == 75)
        logEvent("percent-" + std::to_string(percentage) + "-viewed", item);
}

void HVQVideoAnalytics::logInViewForVideoAsset(Item item) { logOncePerVideo(inViewVideos, "video-inview", item); }

void HVQVideoAnalytics::logUserPanForVideoAsset(Item item) { logOncePerVideo(pannedVideos, "user-pan", item); }

// From here to logContentAutoNextForVideoAsset the event names are fixed. None of them is a
// 360-degree name, so they carry the ad fields when the item has them, and a null item logs
// nothing.
void HVQVideoAnalytics::logContentSkippedToNextForVideoAsset(Item item) { logEvent("video-skip-next", item); }
void HVQVideoAnalytics::logContentSkippedToPreviousForVideoAsset(Item item) { logEvent("video-skip-previous", item); }
void HVQVideoAnalytics::logContentVideoRewindForVideoAsset(Item item) { logEvent("video-rewind", item); }
void HVQVideoAnalytics::logContentVideoShareForVideoAsset(Item item) { logEvent("video-share", item); }
void HVQVideoAnalytics::logPortraitPlaybackForVideoAsset(Item item) { logEvent("to-portrait", item); }
void HVQVideoAnalytics::logLandscapePlaybackForVideoAsset(Item item) { logEvent("to-landscape", item); }
void HVQVideoAnalytics::logEnterFullscreenPlaybackForVideoAsset(Item item) { logEvent("enter-fullscreen", item); }
void HVQVideoAnalytics::logExitFullscreenPlaybackForVideoAsset(Item item) { logEvent("exit-fullscreen", item); }
void HVQVideoAnalytics::logDismissedForVideoAsset(Item item) { logEvent("video-exit", item); }
void HVQVideoAnalytics::logAdSkippedForVideoAsset(Item item) { logEvent("ad-skip", item); }
void HVQVideoAnalytics::logAdVisitAdvertiserForVideoAsset(Item item) { logEvent("ad-visit", item); }
void HVQVideoAnalytics::logStallEventForVideoAsset(Item item) { logEvent("video-stalling", item); }
void HVQVideoAnalytics::logContentAutoStartForVideoAsset(Item item) { logEvent("auto-play-start", item); }
void HVQVideoAnalytics::logContentAutoNextForVideoAsset(Item item) { logEvent("auto-play-next", item); }

void HVQVideoAnalytics::logPlaylistViewedEventForPlaylist(std::string const& displayName, std::string const& playlistID,
    std::string const& referringSource, std::string const& navigationMethod)
{
    // The playlist ID is not among the required texts and is sent even when empty.
    if (displayName.empty() || referringSource.empty() || navigationMethod.empty())
        return;
    // Goes straight to the overload that takes finished parameters, as there is no item to read;
    // the device and time fields are therefore not part of this event.
    logEvent("video-playlist",
        core::Value::dictionary(
            { { "method", core::Value(navigationMethod) }, { "referringSource", core::Value(referringSource) },
                { "videoSection", core::Value(displayName) }, { "videoPrimaryPlaylistId", core::Value(playlistID) } }));
}

void HVQVideoAnalytics::resetForTesting()
{
    // Runs on the serial queue because the sets belong to it, and with sync so that both are empty
    // when the call returns.
    sharedSerialQueue().sync([] {
        inViewVideos().clear();
        pannedVideos().clear();
    });
}
