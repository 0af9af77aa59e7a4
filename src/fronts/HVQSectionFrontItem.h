/*
 * Holds what a row of a section list displays, with plain getters and setters around private
 * fields. Image, title, read state and share provider are virtual, so a subclass can answer from
 * its own source; the setters still write the base fields. Kicker and timestamp are derived from
 * stored values when read.
 */
#pragma once

#include "platform/core/Date.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

// Named only: a shared pointer can hold an incomplete type, so no image or model header is needed
// here.
class HVQImage;
class HVQModelObject;

// The row model of section lists: the texts, picture and display flags a
// row shows, and one cached row height (-1 while none is cached).
class HVQSectionFrontItem {
public:
    HVQSectionFrontItem() = default;
    virtual ~HVQSectionFrontItem() = default;

    virtual std::shared_ptr<HVQImage> image() const { return m_image; }
    void setImage(std::shared_ptr<HVQImage> value) { m_image = std::move(value); }
    virtual std::string title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    // A reference to the field, so a later setSubtitle shows through it.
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

    float cellHeight() const { return m_cellHeight; }
    // Nothing here resets the height when a text or flag changes; whoever changes one sets -1 to
    // drop the cached value.
    void setCellHeight(float value) { m_cellHeight = value; }
    // What the share sheet shares for the row; the base shares nothing.
    virtual std::shared_ptr<HVQModelObject> activityItemProvider() const { return nullptr; }

    virtual bool isRead() const { return m_read; }
    void setRead(bool value) { m_read = value; }
    bool displaysBanner() const { return m_displaysBanner; }
    void setDisplaysBanner(bool value) { m_displaysBanner = value; }
    bool displaysLargerHeadline() const { return m_displaysLargerHeadline; }
    void setDisplaysLargerHeadline(bool value) { m_displaysLargerHeadline = value; }
    bool displaysLargerTopImage() const { return m_displaysLargerTopImage; }
    void setDisplaysLargerTopImage(bool value) { m_displaysLargerTopImage = value; }

private:
    std::shared_ptr<HVQImage> m_image;
    std::string m_title;
    std::string m_subtitle;
    std::string m_summary;
    // None means no kicker; an empty string is still a value and comes back empty.
    std::optional<std::string> m_kickerText;
    std::string m_bylineText;
    std::string m_creditText;
    std::optional<core::Date> m_lastUpdatedDate;
    float m_cellHeight = -1;
    // Each flag can be read and set on its own from different threads; the texts, picture, date
    // and height have no such guard. The atomics also make the class non-copyable.
    std::atomic<bool> m_read = false;
    std::atomic<bool> m_displaysBanner = false;
    std::atomic<bool> m_displaysLargerHeadline = false;
    std::atomic<bool> m_displaysLargerTopImage = false;
};
