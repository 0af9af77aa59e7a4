/*
 * Holds one package: its media and the assets grouped in it, by shared ownership and without
 * checks.
 */
#pragma once

#include "model/HVQKAPIMultimedia.h"

// A package as the content API gives it.
class HVQKAPIPackage {
public:
    // A plain number, 0 until set; nothing in this class depends on it.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    bool hasBannerHeadline() const { return m_hasBannerHeadline; }
    void setHasBannerHeadline(bool value) { m_hasBannerHeadline = value; }
    // Null until set, like the other media. The slots are independent: with just a portrait cover
    // set, the landscape getter still gives null.
    std::shared_ptr<HVQKAPIMultimedia> const& spanMultimedia() const { return m_spanMultimedia; }
    void setSpanMultimedia(std::shared_ptr<HVQKAPIMultimedia> value) { m_spanMultimedia = std::move(value); }
    std::shared_ptr<HVQKAPIMultimedia> const& primaryMultimedia() const { return m_primaryMultimedia; }
    void setPrimaryMultimedia(std::shared_ptr<HVQKAPIMultimedia> value) { m_primaryMultimedia = std::move(value); }
    // Articles and media items mixed, as base pointers. HVQKAPISection takes them out of its own
    // sets by object identity, so they must be the very objects added to the section; an equal
    // copy would leave the section's object in place.
    std::vector<std::shared_ptr<HVQKAPIAsset>> const& packageItems() const { return m_packageItems; }
    void setPackageItems(std::vector<std::shared_ptr<HVQKAPIAsset>> value) { m_packageItems = std::move(value); }
    std::shared_ptr<HVQKAPIMultimedia> const& portraitCoverMultimedia() const { return m_portraitCoverMultimedia; }
    void setPortraitCoverMultimedia(std::shared_ptr<HVQKAPIMultimedia> value)
    {
        m_portraitCoverMultimedia = std::move(value);
    }
    std::shared_ptr<HVQKAPIMultimedia> const& landscapeCoverMultimedia() const { return m_landscapeCoverMultimedia; }
    void setLandscapeCoverMultimedia(std::shared_ptr<HVQKAPIMultimedia> value)
    {
        m_landscapeCoverMultimedia = std::move(value);
    }

private:
    int m_type = 0;
    bool m_hasBannerHeadline = false;
    std::shared_ptr<HVQKAPIMultimedia> m_spanMultimedia;
    std::shared_ptr<HVQKAPIMultimedia> m_primaryMultimedia;
    std::vector<std::shared_ptr<HVQKAPIAsset>> m_packageItems;
    std::shared_ptr<HVQKAPIMultimedia> m_portraitCoverMultimedia;
    std::shared_ptr<HVQKAPIMultimedia> m_landscapeCoverMultimedia;
};
