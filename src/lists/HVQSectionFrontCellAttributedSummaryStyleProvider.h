#pragma once

#include "text/HVQHTMLTranslationStyling.h"

#include <cstdint>
#include <memory>

// How a table row's summary looks, from the row's values alone: faces by
// group type and cell style, the colour by read state and section style,
// spacing by group type and bullets. Every answer is computed at the call,
// so it follows the reader's text size.
class HVQSectionFrontCellAttributedSummaryStyleProvider : public HVQHTMLTranslationStyling {
public:
    enum FontStyle : int { Regular = 0, Bold = 1, Italic = 2 };

    HVQSectionFrontCellAttributedSummaryStyleProvider(std::int32_t cellStyle, std::uint32_t sectionGroupType,
        std::uint32_t sectionStyle, bool isSummaryBulleted, bool isDisplayedWithLargeImage, bool isAssetRead);

    std::int32_t cellStyle() const { return m_cellStyle; }
    void setCellStyle(std::int32_t v) { m_cellStyle = v; }
    std::uint32_t sectionGroupType() const { return m_sectionGroupType; }
    void setSectionGroupType(std::uint32_t v) { m_sectionGroupType = v; }
    std::uint32_t sectionStyle() const { return m_sectionStyle; }
    void setSectionStyle(std::uint32_t v) { m_sectionStyle = v; }
    bool isSummaryBulleted() const { return m_isSummaryBulleted; }
    void setSummaryBulleted(bool v) { m_isSummaryBulleted = v; }
    bool isDisplayedWithLargeImage() const { return m_isDisplayedWithLargeImage; }
    void setDisplayedWithLargeImage(bool v) { m_isDisplayedWithLargeImage = v; }
    bool isAssetRead() const { return m_isAssetRead; }
    void setAssetRead(bool v) { m_isAssetRead = v; }

    // HVQHTMLTranslationStyling
    std::shared_ptr<text::Font const> font() const override { return summaryFontForFontStyle(Regular); }
    std::shared_ptr<text::Font const> boldFont() const override { return summaryFontForFontStyle(Bold); }
    std::shared_ptr<text::Font const> italicFont() const override { return summaryFontForFontStyle(Italic); }
    std::optional<gfx::Color> color() const override;
    long textAlignment() const override;
    float lineSpacing() const override;
    float paragraphSpacing() const override;

    // Null for a font style other than regular, bold and italic.
    std::shared_ptr<text::Font const> summaryFontForFontStyle(int fontStyle) const;
    static std::shared_ptr<text::Font const> briefingGroupSummaryFontForFontStyle(int fontStyle);
    static std::shared_ptr<text::Font const> storyCellSummaryFontForFontStyle(int fontStyle);
    static std::shared_ptr<text::Font const> summaryOnlyCellSummaryFontForFontStyle(int fontStyle);
    static std::shared_ptr<text::Font const> quelmontShortFontForFontStyle(int fontStyle, float standardFontSize);
    static std::shared_ptr<text::Font const> preferredFontForSummaryWithFontStyle(
        int fontStyle, std::uint64_t sectionStyle);

private:
    std::int32_t m_cellStyle;
    std::uint32_t m_sectionGroupType;
    std::uint32_t m_sectionStyle;
    bool m_isSummaryBulleted;
    bool m_isDisplayedWithLargeImage;
    bool m_isAssetRead;
};
