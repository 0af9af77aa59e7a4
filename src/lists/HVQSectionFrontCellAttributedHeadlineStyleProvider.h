/*
 * Declares a headline style computed from plain values, with no link to the row or asset they came
 * from. The values can be changed one at a time between calls. The overrides serve the headline
 * builder, while the static functions give one group's font without needing a provider.
 */
#pragma once

#include "text/HVQArticleTextFormatter.h"

#include <cstdint>
#include <memory>

// How a row's headline looks when built by the attributed-headline builder:
// the face by group type, cell style and status (ungrouped rows by section
// style and orientation), the colour by read state, and a paragraph style
// that moves an italic headline 2 points in. Computed at each call.
class HVQSectionFrontCellAttributedHeadlineStyleProvider : public HVQAttributedHeadlineStyling {
public:
    // The group type and status share one integer type and the last three arguments are all flags,
    // so swapping neighbours still compiles.
    HVQSectionFrontCellAttributedHeadlineStyleProvider(std::int32_t cellStyle, std::uint32_t sectionGroupType,
        std::uint32_t sectionGroupStatus, bool usesLargePresentation, bool isPresentedWithLargeMedia, bool isAssetRead);

    std::int32_t cellStyle() const { return m_cellStyle; }
    void setCellStyle(std::int32_t v) { m_cellStyle = v; }
    std::uint32_t sectionGroupType() const { return m_sectionGroupType; }
    void setSectionGroupType(std::uint32_t v) { m_sectionGroupType = v; }
    std::uint32_t sectionGroupStatus() const { return m_sectionGroupStatus; }
    void setSectionGroupStatus(std::uint32_t v) { m_sectionGroupStatus = v; }
    bool usesLargePresentation() const { return m_usesLargePresentation; }
    void setUsesLargePresentation(bool v) { m_usesLargePresentation = v; }
    bool isPresentedWithLargeMedia() const { return m_isPresentedWithLargeMedia; }
    void setPresentedWithLargeMedia(bool v) { m_isPresentedWithLargeMedia = v; }
    bool isAssetRead() const { return m_isAssetRead; }
    void setAssetRead(bool v) { m_isAssetRead = v; }

    // HVQAttributedHeadlineStyling
    std::shared_ptr<text::Font const> headlineFont() const override;
    std::shared_ptr<text::Font const> bannerFont() const override;
    std::optional<gfx::Color> headlineColor() const override;
    std::shared_ptr<text::ParagraphStyle const> paragraphStyle() const override;

    long textAlignment() const;
    float headIndent() const;
    // Equal to headIndent(), so the first line starts level with the lines below it.
    float firstLineHeadIndent() const { return headIndent(); }
    float lineSpacing() const;
    static std::shared_ptr<text::Font const> featureGroupHeadlineFontForCellStyle(std::int32_t cellStyle);
    static std::shared_ptr<text::Font const> briefingGroupHeadlineFontForCellStyle(std::int32_t cellStyle);
    static std::shared_ptr<text::Font const> newsAndOpinionGroupHeadlineFontForCellStyle(
        std::int32_t cellStyle, std::uint32_t sectionGroupStatus);
    static std::shared_ptr<text::Font const> urgentGroupHeadlineFontForCellStyle(
        std::int32_t cellStyle, std::uint32_t sectionGroupStatus);

private:
    // Serves the group types for which headlineFont() has no case.
    std::shared_ptr<text::Font const> ungroupedHeadlineFont() const;

    std::int32_t m_cellStyle;
    std::uint32_t m_sectionGroupType;
    // Compared with the breaking value by equality, not tested as a set of bits.
    std::uint32_t m_sectionGroupStatus;
    // Read only for ungrouped rows; the fonts of the named groups ignore it.
    bool m_usesLargePresentation;
    // Affects alignment alone, and only in feature groups.
    bool m_isPresentedWithLargeMedia;
    // Affects the colour alone.
    bool m_isAssetRead;
};
