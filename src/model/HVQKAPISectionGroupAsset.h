/*
 * Pairs an optional asset ID with display flags, texts and a promotional picture or other media
 * for one place in a group. Flags and texts are stored independently: a setter changes its own
 * member and no other, and applying a flag is left to whoever reads it.
 */
#pragma once

#include "model/HVQKAPIMultimedia.h"

// How one asset shows in a front group, as the content API gives it.
class HVQKAPISectionGroupAsset {
public:
    // No ID is distinct from an ID of 0, so test the optional before reading its value.
    std::optional<std::int64_t> assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> value) { m_assetID = value; }
    bool showLargeImage() const { return m_showLargeImage; }
    void setShowLargeImage(bool value) { m_showLargeImage = value; }
    bool hideImage() const { return m_hideImage; }
    void setHideImage(bool value) { m_hideImage = value; }
    // Does not affect title(): with hideTitle true and a title of "Results", title() still returns
    // "Results". The other hide flags work the same way.
    bool hideTitle() const { return m_hideTitle; }
    void setHideTitle(bool value) { m_hideTitle = value; }
    bool hideSubTitle() const { return m_hideSubTitle; }
    void setHideSubTitle(bool value) { m_hideSubTitle = value; }
    bool hideSummary() const { return m_hideSummary; }
    void setHideSummary(bool value) { m_hideSummary = value; }
    bool hidePlaylist() const { return m_hidePlaylist; }
    void setHidePlaylist(bool value) { m_hidePlaylist = value; }
    bool hideKicker() const { return m_hideKicker; }
    void setHideKicker(bool value) { m_hideKicker = value; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::string const& subTitle() const { return m_subTitle; }
    void setSubTitle(std::string value) { m_subTitle = std::move(value); }
    std::string const& summary() const { return m_summary; }
    void setSummary(std::string value) { m_summary = std::move(value); }
    std::string const& summaryHTMLString() const { return m_summaryHTMLString; }
    // Kept apart from the plain summary; setting one does not update the other, so a caller
    // changing the text has to set both.
    void setSummaryHTMLString(std::string value) { m_summaryHTMLString = std::move(value); }
    std::string const& kicker() const { return m_kicker; }
    void setKicker(std::string value) { m_kicker = std::move(value); }
    // Null when no media was set for this entry.
    std::shared_ptr<HVQKAPIMultimedia> const& promotionalMedia() const { return m_promotionalMedia; }
    void setPromotionalMedia(std::shared_ptr<HVQKAPIMultimedia> value) { m_promotionalMedia = std::move(value); }

private:
    std::optional<std::int64_t> m_assetID;
    // All flags start false, so an entry with nothing set hides nothing and does not ask for the
    // large image.
    bool m_showLargeImage = false;
    bool m_hideImage = false;
    bool m_hideTitle = false;
    bool m_hideSubTitle = false;
    bool m_hideSummary = false;
    bool m_hidePlaylist = false;
    bool m_hideKicker = false;
    std::string m_title;
    std::string m_subTitle;
    std::string m_summary;
    std::string m_summaryHTMLString;
    std::string m_kicker;
    std::shared_ptr<HVQKAPIMultimedia> m_promotionalMedia;
};
