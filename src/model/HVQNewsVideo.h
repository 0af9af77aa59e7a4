/*
 * Models a video that can be placed on a page like other multimedia and also played, with a
 * duration and playback progress of its own. Layout answers are fixed overrides or are worked out
 * from the stored size and stills, while playback state sits in plain members that a player reads
 * and writes through the setters. The playlist and stills are held by shared pointers, so other
 * owners may see the same objects.
 */
#pragma once

#include "model/HVQImage.h"
#include "model/HVQNewsVideoPlaylist.h"
#include "model/HVQVideoAsset.h"

// A scoped enum does not convert to int, and the video stores its geometry as a plain int, so
// comparisons need a cast such as static_cast<int>(HVQVideoGeometry::ThreeSixty), which is 1.
enum class HVQVideoGeometry : int { Flat = 0, ThreeSixty = 1 };

class HVQNewsVideo : public HVQMultimedia, public HVQVideoAsset {
public:
    static constexpr std::string_view archiveName = "HVQNewsVideo";

    HVQNewsVideo() = default;
    // Fills an object that already exists, so loading takes two steps: default-construct, then
    // call this.
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& channel() const { return m_channel; }
    void setChannel(std::string value) { m_channel = std::move(value); }
    std::string const& show() const { return m_show; }
    void setShow(std::string value) { m_show = std::move(value); }
    std::optional<double> width() const { return m_width; }
    void setWidth(std::optional<double> value) { m_width = value; }
    std::optional<double> height() const { return m_height; }
    void setHeight(std::optional<double> value) { m_height = value; }
    std::optional<core::Date> pubDate() const { return m_pubDate; }
    void setPubDate(std::optional<core::Date> value) { m_pubDate = value; }
    int geometry() const { return m_geometry; }
    void setGeometry(int value) { m_geometry = value; }
    std::vector<std::shared_ptr<HVQImage>> const& stills() const { return m_stills; }
    // Goes through model_set::unique so that the stills stay free of duplicates whatever list the
    // caller passes.
    void setStills(std::vector<std::shared_ptr<HVQImage>> value) { m_stills = model_set::unique(std::move(value)); }
    std::shared_ptr<HVQNewsVideoPlaylist> const& playlist() const { return m_playlist; }
    void setPlaylist(std::shared_ptr<HVQNewsVideoPlaylist> value) { m_playlist = std::move(value); }
    void setDuration(double value) { m_duration = value; }

    // The asset id's decimal text.
    std::string videoID() const override;
    double duration() const override { return m_duration; }
    double playedDuration() const override { return m_playedDuration; }
    void setPlayedDuration(double value) override { m_playedDuration = value; }
    bool isPartiallyPlayed() const override { return m_partiallyPlayed; }
    void setPartiallyPlayed(bool value) override { m_partiallyPlayed = value; }
    bool isPlayed() const override { return m_played; }
    void setPlayed(bool value) override { m_played = value; }

    // The still with the largest area.
    std::shared_ptr<HVQImage> largestStill() const;
    std::shared_ptr<HVQImage> multimediaImage() const override;
    HVQLayoutSize layoutSize() const override;
    // HVQPackage::isValid turns down tall media on tablets; this answer keeps a video from being
    // refused there for its shape.
    bool isTall() const override { return false; }
    bool isValidArticleTopMultimedia() const override { return true; }
    bool canBeHero() const override { return true; }
    bool isRich() const override { return true; }
    std::string displayCredit() const override { return {}; }
    std::string captionIntro() const override;
    // Tablets show a video only with a still to show for it.
    bool isValid() const;
    // Adds to isValid the need for a link: a video with an empty url fails here even when it has
    // stills.
    bool isValidForSectionFront() const { return isValid() && !url().empty(); }
    static std::string defaultKicker();

private:
    std::string m_channel;
    std::string m_show;
    // Width and height are optional so that an unknown size stays distinct from a size of zero.
    std::optional<double> m_width;
    std::optional<double> m_height;
    std::optional<core::Date> m_pubDate;
    int m_geometry = 0;
    std::vector<std::shared_ptr<HVQImage>> m_stills;
    std::shared_ptr<HVQNewsVideoPlaylist> m_playlist;
    double m_duration = 0;
    double m_playedDuration = 0;
    bool m_partiallyPlayed = false;
    bool m_played = false;
};
