#pragma once

#include "video/HVQTamselProvider.h"

#include "model/HVQVideoAsset.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQAdView;

// One playlist of the video service.
struct HVQPlaylist {
    std::string playlistID;
    std::string displayName;
    std::string headline;
    std::optional<std::string> headerImageUrl;
    std::string playlistDescription;
    std::string publishUrl;
    std::vector<std::string> keywords;
    std::string headerTitle;
    std::string headerKicker;
    std::vector<std::shared_ptr<HVQVideo const>> videos;
    std::vector<std::string> videoIDs;
};

class HVQTamselPlaylistParser {
public:
    static std::shared_ptr<HVQPlaylist> playlistFromJSONDictionary(core::Value const& json);
};

// What one playlist row's player plays and marks as played.
class HVQPlaylistVideoAsset : public HVQVideoAsset {
public:
    HVQPlaylistVideoAsset(std::string videoID, unsigned adType, double duration)
        : m_videoID(std::move(videoID))
        , m_adType(adType)
        , m_duration(duration)
    {
    }
    std::string videoID() const override { return m_videoID; }
    unsigned adType() const { return m_adType; }
    double duration() const override { return m_duration; }
    double playedDuration() const override { return m_playedDuration; }
    void setPlayedDuration(double seconds) override { m_playedDuration = seconds; }
    bool isPartiallyPlayed() const override { return m_partiallyPlayed; }
    void setPartiallyPlayed(bool value) override { m_partiallyPlayed = value; }
    bool isPlayed() const override { return m_played; }
    void setPlayed(bool value) override { m_played = value; }

    std::string shareURL, shareTitle, shareSummary;

private:
    std::string m_videoID;
    unsigned m_adType;
    double m_duration;
    double m_playedDuration = 0;
    bool m_partiallyPlayed = false;
    bool m_played = false;
};

// An ad row: empty until its ad arrives.
struct HVQPlaylistAdItem {
    std::shared_ptr<HVQAdView> adView;
    // One request at a time: a row configured again while its ad is on the
    // way waits for that answer instead of asking again.
    bool requestInFlight = false;

    static double cellHeightForAdItem(HVQPlaylistAdItem const& item);
};
