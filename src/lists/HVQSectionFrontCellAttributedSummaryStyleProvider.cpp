/*
 * Works out how a summary is set: its regular, bold and italic faces, colour, alignment and
 * spacing. The three font getters share summaryFontForFontStyle(), which picks a family by group
 * type, then by cell style, and leaves the face to a static function. An unknown font style gives
 * a null font there, so callers of these functions must be ready for one. Line spacing also puts
 * the group before the cell style, while colour ignores the group.
 */
#include "lists/HVQSectionFrontCellAttributedSummaryStyleProvider.h"

#include "lists/HVQTableViewCell.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"

HVQSectionFrontCellAttributedSummaryStyleProvider::HVQSectionFrontCellAttributedSummaryStyleProvider(
    std::int32_t cellStyle, std::uint32_t sectionGroupType, std::uint32_t sectionStyle, bool isSummaryBulleted,
    bool isDisplayedWithLargeImage, bool isAssetRead)
    : m_cellStyle(cellStyle)
    , m_sectionGroupType(sectionGroupType)
    , m_sectionStyle(sectionStyle)
    , m_isSummaryBulleted(isSummaryBulleted)
    , m_isDisplayedWithLargeImage(isDisplayedWithLargeImage)
    , m_isAssetRead(isAssetRead)
{
}

std::shared_ptr<text::Font const> HVQSectionFrontCellAttributedSummaryStyleProvider::summaryFontForFontStyle(
    int fontStyle) const
{
    // Must come first: a briefing in cell style 15 gets the briefing faces, not the story ones.
    if (m_sectionGroupType == HVQGroupTypeBriefing)
        return briefingGroupSummaryFontForFontStyle(fontStyle);
    if (m_cellStyle == 15 || m_cellStyle == 16 || m_cellStyle == 17)
        return storyCellSummaryFontForFontStyle(fontStyle);
    if (m_cellStyle == 14)
        return summaryOnlyCellSummaryFontForFontStyle(fontStyle);
    // The cell style's own section style, not the provider's.
    return preferredFontForSummaryWithFontStyle(fontStyle, m_cellStyle == 3 || m_cellStyle == 4 ? 1 : 0);
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedSummaryStyleProvider::briefingGroupSummaryFontForFontStyle(int fontStyle)
{
    float const size = preferredFontSizeForStandardSize(15);
    switch (fontStyle) {
    // The medium weight serves as this family's regular text.
    case Regular:
        return brasselMediumFontOfSize(size);
    case Bold:
        return brasselBoldFontOfSize(size);
    case Italic:
        return brasselMediumItalicFontOfSize(size);
    default:
        return nullptr;
    }
}

std::shared_ptr<text::Font const> HVQSectionFrontCellAttributedSummaryStyleProvider::storyCellSummaryFontForFontStyle(
    int fontStyle)
{
    // The size is passed unscaled, because the shared function does the scaling; doing it here as
    // well would apply the reader's text size twice.
    return quelmontShortFontForFontStyle(fontStyle, 14.5f);
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedSummaryStyleProvider::summaryOnlyCellSummaryFontForFontStyle(int fontStyle)
{
    return quelmontShortFontForFontStyle(fontStyle, 16);
}

std::shared_ptr<text::Font const> HVQSectionFrontCellAttributedSummaryStyleProvider::quelmontShortFontForFontStyle(
    int fontStyle, float standardFontSize)
{
    float const size = preferredFontSizeForStandardSize(standardFontSize);
    switch (fontStyle) {
    case Regular:
        return quelmontShortFontOfSize(size);
    case Bold:
        return quelmontShortBoldFontOfSize(size);
    case Italic:
        return quelmontShortItalicFontOfSize(size);
    default:
        return nullptr;
    }
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedSummaryStyleProvider::preferredFontForSummaryWithFontStyle(
    int fontStyle, std::uint64_t sectionStyle)
{
    switch (fontStyle) {
    case Regular:
        return preferredFontForSummaryWithSectionStyle(sectionStyle);
    case Bold:
        return preferredBoldFontForSummaryWithSectionStyle(sectionStyle);
    case Italic:
        return preferredItalicFontForSummaryWithSectionStyle(sectionStyle);
    default:
        return nullptr;
    }
}

std::optional<gfx::Color> HVQSectionFrontCellAttributedSummaryStyleProvider::color() const
{
    // Read state wins over the rest: in style 14 a read summary is gray165 and an unread one
    // black. The section style counts only when neither test applies.
    if (m_isAssetRead)
        return hvqcolor::gray165Color();
    if (m_cellStyle == 14)
        return gfx::Color::black();
    if (m_sectionStyle == 1)
        return hvqcolor::gray51Color();
    return hvqcolor::gray102Color();
}

long HVQSectionFrontCellAttributedSummaryStyleProvider::textAlignment() const
{
    // The same test as in the headline provider, so headline and summary line up as long as both
    // are given the same group type and large-picture flag.
    return m_sectionGroupType == HVQGroupTypeFeature && m_isDisplayedWithLargeImage ? 1 : 0;
}

float HVQSectionFrontCellAttributedSummaryStyleProvider::lineSpacing() const
{
    // A briefing keeps 0.7 even in style 14; outside briefings that style gets 3 and the others 4.
    if (m_sectionGroupType == HVQGroupTypeBriefing)
        return 0.7f;
    return m_cellStyle == 14 ? 3.0f : 4.0f;
}

float HVQSectionFrontCellAttributedSummaryStyleProvider::paragraphSpacing() const
{
    // The extra gap exists only to set bullets apart: 7 in a briefing, 10 elsewhere, and none for
    // plain text.
    if (!m_isSummaryBulleted)
        return 0;
    return m_sectionGroupType == HVQGroupTypeBriefing ? 7.0f : 10.0f;
}
