/*
 * Holds one video from the feed with its stills and playlist. Its picture can come from two
 * places, the large wide crop kept by the base class and the stills kept here, and
 * multimediaImage() prefers the crop. Unlike a picture, a video answers the tall and hero
 * questions with constants, without looking at its size.
 */
#pragma once

#include "model/HVQKAPIImage.h"
#include "model/HVQNewsVideoPlaylist.h"

// A video as the content API gives it.
class HVQKAPINewsVideo : public HVQKAPIMultimedia {
public:
    static constexpr Kind itemKind = Kind::NewsVideo;
    Kind kind() const override { return itemKind; }

    std::string const& channel() const { return m_channel; }
    void setChannel(std::string value) { m_channel = std::move(value); }
    std::string const& show() const { return m_show; }
    void setShow(std::string value) { m_show = std::move(value); }
    std::optional<double> width() const { return m_width; }
    void setWidth(std::optional<double> value) { m_width = std::move(value); }
    std::optional<double> height() const { return m_height; }
    void setHeight(std::optional<double> value) { m_height = std::move(value); }
    std::optional<core::Date> pubDate() const { return m_pubDate; }
    void setPubDate(std::optional<core::Date> value) { m_pubDate = value; }
    int geometry() const { return m_geometry; }
    void setGeometry(int value) { m_geometry = value; }
    // multimediaImage() reads the sizes of the stills, so the list must hold no null. An empty
    // list is allowed.
    std::vector<std::shared_ptr<HVQKAPIImage>> const& stills() const { return m_stills; }
    void setStills(std::vector<std::shared_ptr<HVQKAPIImage>> value) { m_stills = std::move(value); }
    std::shared_ptr<HVQNewsVideoPlaylist> const& playlist() const { return m_playlist; }
    void setPlaylist(std::shared_ptr<HVQNewsVideoPlaylist> value) { m_playlist = std::move(value); }
    double duration() const { return m_duration; }
    void setDuration(double value) { m_duration = value; }

    // The large wide crop, else the largest still.
    std::shared_ptr<HVQKAPIImage> multimediaImage() const override;
    // A 360x640 video is not tall here, though a picture of that size is.
    bool isTall() const override { return false; }
    // Stated outright, so even a video with no width set can lead.
    bool canBeHero() const override { return true; }

private:
    std::string m_channel;
    std::string m_show;
    std::optional<double> m_width;
    std::optional<double> m_height;
    std::optional<core::Date> m_pubDate;
    int m_geometry = 0;
    std::vector<std::shared_ptr<HVQKAPIImage>> m_stills;
    std::shared_ptr<HVQNewsVideoPlaylist> m_playlist;
    double m_duration = 0;
};
