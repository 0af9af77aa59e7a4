/*
 * Adds video data to the media item: its archive form, the still that represents it, and its
 * caption intro and validity. The stills drive most of this: the largest one gives the layout size
 * and stands in when there is no promotional 3x2 image. Archiving runs the shared multimedia part
 * first and then this class's own keys, in both directions.
 */
#include "model/HVQNewsVideo.h"

#include "model/HVQModelHooks.h"
#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

namespace {

inline constexpr std::string_view channelKey = "channel";
inline constexpr std::string_view showKey = "show";
inline constexpr std::string_view widthKey = "width";
inline constexpr std::string_view heightKey = "height";
inline constexpr std::string_view pubDateKey = "pubDate";
inline constexpr std::string_view geometryKey = "geometry";
inline constexpr std::string_view stillsKey = "stills";
inline constexpr std::string_view playlistKey = "playlist";
inline constexpr std::string_view durationKey = "duration";
inline constexpr std::string_view playedDurationKey = "playedDuration";
inline constexpr std::string_view partiallyPlayedKey = "partiallyPlayed";
inline constexpr std::string_view playedKey = "played";

double area(HVQImage const& image)
{
    HVQLayoutSize size = image.layoutSize();
    return size.width * size.height;
}

}

std::vector<std::string> HVQNewsVideo::archiveClassHierarchy() const
{
    // The class itself comes first, followed by its ancestors up to the root.
    return { std::string(archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQNewsVideo::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeMultimediaWithCoder(coder);
    coder.encodeString(channelKey, m_channel);
    coder.encodeString(showKey, m_show);
    model_coding::encodeOptionalDouble(coder, widthKey, m_width);
    model_coding::encodeOptionalDouble(coder, heightKey, m_height);
    model_coding::encodeOptionalDate(coder, pubDateKey, m_pubDate);
    coder.encodeInt32(geometryKey, m_geometry);
    coder.encodeObjectSet(stillsKey, m_stills);
    coder.encodeObject(playlistKey, m_playlist);
    coder.encodeDouble(durationKey, m_duration);
    coder.encodeDouble(playedDurationKey, m_playedDuration);
    coder.encodeBool(partiallyPlayedKey, m_partiallyPlayed);
    coder.encodeBool(playedKey, m_played);
}

void HVQNewsVideo::initWithCoder(core::KeyedUnarchiver& coder)
{
    initMultimediaWithCoder(coder);
    m_channel = model_coding::decodeString(coder, channelKey);
    m_show = model_coding::decodeString(coder, showKey);
    m_width = model_coding::decodeOptionalDouble(coder, widthKey);
    m_height = model_coding::decodeOptionalDouble(coder, heightKey);
    m_pubDate = coder.decodeDate(pubDateKey);
    m_geometry = coder.decodeInt32(geometryKey);
    // Removes nulls as well as duplicates; largestStill() and isValid() dereference the stills
    // without checking.
    m_stills = model_set::unique(coder.decodeOwnedObjects<HVQImage>(stillsKey));
    m_playlist = coder.decodeOwnedObject<HVQNewsVideoPlaylist>(playlistKey);
    m_duration = coder.decodeDouble(durationKey);
    m_playedDuration = coder.decodeDouble(playedDurationKey);
    m_partiallyPlayed = coder.decodeBool(partiallyPlayedKey);
    m_played = coder.decodeBool(playedKey);
}

// Without an asset ID the result is an empty string, not "0".
std::string HVQNewsVideo::videoID() const { return assetID() ? std::to_string(*assetID()) : std::string(); }

std::shared_ptr<HVQImage> HVQNewsVideo::largestStill() const
{
    std::shared_ptr<HVQImage> largest;
    for (auto const& still : m_stills) {
        // The comparison is strict, so the earlier still wins a tie: 600 by 400 stays ahead of 400
        // by 600, both 240000. The first still is taken whatever its area, so the result is null
        // only when there are no stills.
        if (!largest || area(*still) > area(*largest))
            largest = still;
    }
    return largest;
}

std::shared_ptr<HVQImage> HVQNewsVideo::multimediaImage() const
{
    if (promotionalMedia3x2Image())
        return promotionalMedia3x2Image();
    return largestStill();
}

HVQLayoutSize HVQNewsVideo::layoutSize() const
{
    // Measured on the largest still even when multimediaImage() returns the promotional image.
    // Stills of 640 by 360 and 1200 by 800 give 1200 by 800, hence an aspectRatio() of 1.5.
    auto still = largestStill();
    return still ? still->layoutSize() : HVQLayoutSize();
}

std::string HVQNewsVideo::captionIntro() const
{
    // attributedCaptionAndCredit() puts this before the caption in the bold font; the title
    // "Storm" gives "Video | Storm" where "Video" isn't translated.
    return fmt::format("{} | {}", core::Bundle::main().localizedString("Video"), title());
}

bool HVQNewsVideo::isValid() const
{
    // Stills matter only in the pad interface. There, a video with no stills is invalid, as any_of
    // is false for an empty list.
    if (!HVQModelHooks::current().isPadUserInterface())
        return true;
    // A still is usable when it has a picture to load.
    return std::any_of(m_stills.begin(), m_stills.end(), [](auto const& still) { return !still->url().empty(); });
}

// Looked up under its own key, apart from the "Video" of captionIntro(), so the two can be
// translated differently.
std::string HVQNewsVideo::defaultKicker() { return core::Bundle::main().localizedString("VIDEO"); }
