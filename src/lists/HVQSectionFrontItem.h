#pragma once

#include "platform/core/Date.h"
#include "platform/gfx/Geometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HVQImage;
class HVQModelObject;

// The row model of section lists: the texts, picture and display flags a
// row shows, and one cached row height (-1 while none is cached).
class HVQSectionFrontItem {
public:
    HVQSectionFrontItem() = default;
    virtual ~HVQSectionFrontItem() = default;

    virtual std::shared_ptr<HVQImage> image() const { return m_image; }
    virtual void setImage(std::shared_ptr<HVQImage> value) { m_image = std::move(value); }
    virtual std::string title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::string const& subtitle() const { return m_subtitle; }
    void setSubtitle(std::string value) { m_subtitle = std::move(value); }
    std::string const& summary() const { return m_summary; }
    void setSummary(std::string value) { m_summary = std::move(value); }
    // The stored kicker in upper case.
    std::optional<std::string> kickerText() const;
    void setKickerText(std::optional<std::string> value) { m_kickerText = std::move(value); }
    std::string const& bylineText() const { return m_bylineText; }
    void setBylineText(std::string value) { m_bylineText = std::move(value); }
    std::string const& creditText() const { return m_creditText; }
    void setCreditText(std::string value) { m_creditText = std::move(value); }
    std::optional<core::Date> lastUpdatedDate() const { return m_lastUpdatedDate; }
    void setLastUpdatedDate(std::optional<core::Date> value) { m_lastUpdatedDate = value; }
    // The relative time of lastUpdatedDate, worked out on every read.
    std::optional<std::string> timestampText() const;

    // The picture's size in pixels as the row lays it out; no size without
    // both numbers.
    virtual gfx::Size imageSize() const;

    float cellHeight() const { return m_cellHeight; }
    void setCellHeight(float value) { m_cellHeight = value; }
    // The cached row height, measured on first request through the row class
    // that draws the item. One value: not keyed by style or width.
    virtual float cellHeightForStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width);
    float cellHeightForStyle(std::int64_t style, float width) { return cellHeightForStyle(style, 0, 0, width); }
    void uncacheCellHeight() { m_cellHeight = -1; }
    // What the share sheet shares for the row; the base shares nothing.
    virtual std::shared_ptr<HVQModelObject> activityItemProvider() const { return nullptr; }

    virtual bool isRead() const { return m_read; }
    virtual void setRead(bool value) { m_read = value; }
    bool displaysBanner() const { return m_displaysBanner; }
    void setDisplaysBanner(bool value) { m_displaysBanner = value; }
    bool displaysLargerHeadline() const { return m_displaysLargerHeadline; }
    void setDisplaysLargerHeadline(bool value) { m_displaysLargerHeadline = value; }
    bool displaysLargerTopImage() const { return m_displaysLargerTopImage; }
    virtual void setDisplaysLargerTopImage(bool value) { m_displaysLargerTopImage = value; }
    bool hasIncreasedTopMargin() const { return m_hasIncreasedTopMargin; }
    void setHasIncreasedTopMargin(bool value) { m_hasIncreasedTopMargin = value; }
    bool isGroupHeaderHidden() const { return m_groupHeaderHidden; }
    void setGroupHeaderHidden(bool value) { m_groupHeaderHidden = value; }
    bool isHeadlineHidden() const { return m_headlineHidden; }
    void setHeadlineHidden(bool value) { m_headlineHidden = value; }
    bool isSubHeadlineHidden() const { return m_subHeadlineHidden; }
    void setSubHeadlineHidden(bool value) { m_subHeadlineHidden = value; }
    bool isSummaryHidden() const { return m_summaryHidden; }
    void setSummaryHidden(bool value) { m_summaryHidden = value; }
    bool isPlaylistHidden() const { return m_playlistHidden; }
    void setPlaylistHidden(bool value) { m_playlistHidden = value; }
    bool isKickerHidden() const { return m_kickerHidden; }
    void setKickerHidden(bool value) { m_kickerHidden = value; }

private:
    std::shared_ptr<HVQImage> m_image;
    std::string m_title;
    std::string m_subtitle;
    std::string m_summary;
    std::optional<std::string> m_kickerText;
    std::string m_bylineText;
    std::string m_creditText;
    std::optional<core::Date> m_lastUpdatedDate;
    float m_cellHeight = -1;
    std::atomic<bool> m_read = false;
    std::atomic<bool> m_displaysBanner = false;
    std::atomic<bool> m_displaysLargerHeadline = false;
    std::atomic<bool> m_displaysLargerTopImage = false;
    bool m_hasIncreasedTopMargin = false;
    bool m_groupHeaderHidden = false;
    bool m_headlineHidden = false;
    bool m_subHeadlineHidden = false;
    bool m_summaryHidden = false;
    bool m_playlistHidden = false;
    bool m_kickerHidden = false;
};
