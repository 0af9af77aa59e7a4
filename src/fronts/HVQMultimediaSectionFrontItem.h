#pragma once

#include "lists/HVQSectionFrontItem.h"

#include <memory>
#include <mutex>
#include <string>

class HVQMultimedia;
class HVQNewsVideo;

// What a multimedia cell of the front shows: built per layout pass by the
// compositor and handed to the cell through the record's user info.
class HVQMultimediaSectionFrontItem : public HVQSectionFrontItem {
public:
    explicit HVQMultimediaSectionFrontItem(std::shared_ptr<HVQMultimedia> multimedia = nullptr);

    std::string kicker() const;
    void setKicker(std::string value);
    std::string headlineTitle() const;
    void setHeadlineTitle(std::string value);
    std::shared_ptr<HVQMultimedia> multimedia() const;
    void setMultimedia(std::shared_ptr<HVQMultimedia> value);
    double imageHeight() const;
    void setImageHeight(double value);
    double maximumWidth() const;
    void setMaximumWidth(double value);

    // The row's title and picture are the item's own.
    std::string title() const override;
    std::shared_ptr<HVQImage> image() const override;
    std::shared_ptr<HVQModelObject> activityItemProvider() const override;

protected:
    // The record's properties are atomic: one lock guards them all.
    mutable std::mutex m_mutex;

private:
    std::string m_kicker;
    std::string m_headlineTitle;
    std::shared_ptr<HVQMultimedia> m_multimedia;
    double m_imageHeight = 0;
    double m_maximumWidth = 0;
};

// The record of a video: its kicker is the video's channel.
class HVQMultimediaSectionFrontVideoItem : public HVQMultimediaSectionFrontItem {
public:
    explicit HVQMultimediaSectionFrontVideoItem(std::shared_ptr<HVQNewsVideo> const& video);

    std::string channelTitle() const;
    void setChannelTitle(std::string value);
    std::string showTitle() const;
    void setShowTitle(std::string value);

private:
    std::string m_channelTitle;
    std::string m_showTitle;
};
