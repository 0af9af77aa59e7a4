/*
 * Holds the display settings for a single asset in a group: replacement texts, flags that hide
 * parts of the display, and promotional media in several shapes. It is a plain record. The setters
 * store a value without checking it or touching a neighbouring field, so combining the flags with
 * the texts and pictures is left to the code that reads them. A new object has no asset id, empty
 * texts, cleared flags and null media.
 */
#pragma once

#include "model/HVQImage.h"

// How one asset shows in a front group.
class HVQSectionGroupAsset : public HVQModelObject {
public:
    // archiveClassName() reports this literal, which is separate from the C++ class name: renaming
    // the class does not change it by itself.
    static constexpr std::string_view archiveName = "HVQSectionGroupAsset";

    HVQSectionGroupAsset() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // An unset id is distinct from the id 0, so test the optional before using its value.
    std::optional<std::int64_t> assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> value) { m_assetID = value; }
    // Independent of hideImage(): both flags can be true at once, and nothing here gives one
    // precedence over the other.
    bool showLargeImage() const { return m_showLargeImage; }
    void setShowLargeImage(bool value) { m_showLargeImage = value; }
    bool hideImage() const { return m_hideImage; }
    void setHideImage(bool value) { m_hideImage = value; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    // Hiding does not erase. After setHideTitle(true), title() still returns the stored text, so a
    // reader has to check the flag as well as the string. The subtitle, summary, kicker and image
    // flags work the same way.
    bool hideTitle() const { return m_hideTitle; }
    void setHideTitle(bool value) { m_hideTitle = value; }
    std::string const& subTitle() const { return m_subTitle; }
    void setSubTitle(std::string value) { m_subTitle = std::move(value); }
    bool hideSubTitle() const { return m_hideSubTitle; }
    void setHideSubTitle(bool value) { m_hideSubTitle = value; }
    std::string const& summary() const { return m_summary; }
    void setSummary(std::string value) { m_summary = std::move(value); }
    // Stored separately from summary(). Setting one does not update the other, so a caller that
    // changes the text must set both to keep them in step.
    std::string const& summaryHTMLString() const { return m_summaryHTMLString; }
    void setSummaryHTMLString(std::string value) { m_summaryHTMLString = std::move(value); }
    bool hideSummary() const { return m_hideSummary; }
    void setHideSummary(bool value) { m_hideSummary = value; }
    std::string const& kicker() const { return m_kicker; }
    void setKicker(std::string value) { m_kicker = std::move(value); }
    bool hideKicker() const { return m_hideKicker; }
    void setHideKicker(bool value) { m_hideKicker = value; }
    bool hidePlaylist() const { return m_hidePlaylist; }
    void setHidePlaylist(bool value) { m_hidePlaylist = value; }
    // The media getters return a reference to the member itself. Copy the pointer to keep the
    // object beyond a later set call or the life of this record. Null means that nothing was set.
    std::shared_ptr<HVQMultimedia> const& promotionalMedia() const { return m_promotionalMedia; }
    void setPromotionalMedia(std::shared_ptr<HVQMultimedia> value) { m_promotionalMedia = std::move(value); }
    std::shared_ptr<HVQImage> const& promotionalMediaSquareThumbnail() const
    {
        return m_promotionalMediaSquareThumbnail;
    }
    void setPromotionalMediaSquareThumbnail(std::shared_ptr<HVQImage> value)
    {
        m_promotionalMediaSquareThumbnail = std::move(value);
    }
    std::shared_ptr<HVQImage> const& promotionalMediaWideThumbnail() const { return m_promotionalMediaWideThumbnail; }
    void setPromotionalMediaWideThumbnail(std::shared_ptr<HVQImage> value)
    {
        m_promotionalMediaWideThumbnail = std::move(value);
    }
    std::shared_ptr<HVQImage> const& promotionalMedia3x2Image() const { return m_promotionalMedia3x2Image; }
    void setPromotionalMedia3x2Image(std::shared_ptr<HVQImage> value) { m_promotionalMedia3x2Image = std::move(value); }

private:
    // Empty until set, so "no asset" needs no reserved number.
    std::optional<std::int64_t> m_assetID;
    bool m_showLargeImage = false;
    bool m_hideImage = false;
    std::string m_title;
    bool m_hideTitle = false;
    std::string m_subTitle;
    bool m_hideSubTitle = false;
    std::string m_summary;
    std::string m_summaryHTMLString;
    bool m_hideSummary = false;
    std::string m_kicker;
    bool m_hideKicker = false;
    bool m_hidePlaylist = false;
    std::shared_ptr<HVQMultimedia> m_promotionalMedia;
    // The three pictures are separate slots with no fallback between them: a missing wide
    // thumbnail stays null even when the square one is set.
    std::shared_ptr<HVQImage> m_promotionalMediaSquareThumbnail;
    std::shared_ptr<HVQImage> m_promotionalMediaWideThumbnail;
    std::shared_ptr<HVQImage> m_promotionalMedia3x2Image;
};
