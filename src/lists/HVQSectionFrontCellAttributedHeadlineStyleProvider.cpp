/*
 * Chooses the font, colour and paragraph settings of a row's headline from the values held by the
 * provider. headlineFont() branches on group type, then on cell style and, for some groups, on
 * breaking status; ungrouped rows also depend on the orientation at the moment of the call.
 * paragraphStyle() gathers spacing, alignment and indents, and the indent in turn asks
 * headlineFont() whether the face is italic. Nothing is cached, so a changed value shows in the
 * next answer.
 */
#include "lists/HVQSectionFrontCellAttributedHeadlineStyleProvider.h"

#include "lists/HVQTableViewCell.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace {

// Turns a design size into one for the reader's text size, so the callers below pass their sizes
// unscaled.
float p(float size) { return preferredFontSizeForStandardSize(size); }

bool isLede(std::int32_t style) { return HVQTableViewCell::isLedeCellStyle(style); }

constexpr std::uint32_t breaking = HVQGroupStatusBreaking;

}

HVQSectionFrontCellAttributedHeadlineStyleProvider::HVQSectionFrontCellAttributedHeadlineStyleProvider(
    std::int32_t cellStyle, std::uint32_t sectionGroupType, std::uint32_t sectionGroupStatus,
    bool usesLargePresentation, bool isPresentedWithLargeMedia, bool isAssetRead)
    : m_cellStyle(cellStyle)
    , m_sectionGroupType(sectionGroupType)
    , m_sectionGroupStatus(sectionGroupStatus)
    , m_usesLargePresentation(usesLargePresentation)
    , m_isPresentedWithLargeMedia(isPresentedWithLargeMedia)
    , m_isAssetRead(isAssetRead)
{
}

std::shared_ptr<text::Font const> HVQSectionFrontCellAttributedHeadlineStyleProvider::headlineFont() const
{
    switch (m_sectionGroupType) {
    case HVQGroupTypeNews:
    case HVQGroupTypeOpinion:
        return newsAndOpinionGroupHeadlineFontForCellStyle(m_cellStyle, m_sectionGroupStatus);
    case HVQGroupTypeFeature:
        return featureGroupHeadlineFontForCellStyle(m_cellStyle);
    case HVQGroupTypeBriefing:
        return briefingGroupHeadlineFontForCellStyle(m_cellStyle);
    case HVQGroupTypeUrgent:
        return urgentGroupHeadlineFontForCellStyle(m_cellStyle, m_sectionGroupStatus);
    default:
        return ungroupedHeadlineFont();
    }
}

std::shared_ptr<text::Font const> HVQSectionFrontCellAttributedHeadlineStyleProvider::ungroupedHeadlineFont() const
{
    auto const sectionStyle = HVQTableViewCell::sectionStyleForCellStyle(m_cellStyle);
    bool const landscape = ui::isLandscape(ui::Application::shared().statusBarOrientation());
    // The style tests come before the large-presentation flag, so style 6 keeps the package face
    // even with the flag set. Style 4 gets that face only in landscape; otherwise it goes on to
    // the flag and then the plain headline face.
    if (m_cellStyle == 6 || m_cellStyle == 7 || (m_cellStyle == 4 && landscape))
        return preferredFontForSectionFrontPackageHeadlineWithSectionStyle(sectionStyle);
    if (m_cellStyle == 5 && landscape)
        return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(sectionStyle);
    // From here bannerFont() gives the hero face, since headlineFont() sends urgent groups
    // elsewhere.
    if (m_usesLargePresentation)
        return bannerFont();
    return preferredFontForSectionFrontHeadlineWithSectionStyle(sectionStyle);
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedHeadlineStyleProvider::newsAndOpinionGroupHeadlineFontForCellStyle(
    std::int32_t cellStyle, std::uint32_t status)
{
    // Only styles 15 and 16 turn italic for breaking news, and style 16 also grows: 23 when
    // breaking, 22 otherwise. In other styles the status has no effect.
    switch (cellStyle) {
    case 15:
        return status == breaking ? quelmontBoldItalicFontOfSize(p(26)) : quelmontBoldFontOfSize(p(26));
    case 16:
        return status == breaking ? quelmontBoldItalicFontOfSize(p(23)) : quelmontBoldFontOfSize(p(22));
    case 13:
        return quelmontMediumFontOfSize(p(20));
    default:
        return quelmontBoldFontOfSize(p(20));
    }
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedHeadlineStyleProvider::featureGroupHeadlineFontForCellStyle(std::int32_t cellStyle)
{
    // The lede test wins over the later ones: 28 for a lede, else 20 in medium for style 13, else
    // 24.
    if (isLede(cellStyle))
        return quelmontLightFontOfSize(p(28));
    if (cellStyle == 13)
        return quelmontMediumFontOfSize(p(20));
    return quelmontLightFontOfSize(p(24));
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedHeadlineStyleProvider::briefingGroupHeadlineFontForCellStyle(std::int32_t cellStyle)
{
    // Unlike the other groups, briefings have no separate face for style 13.
    return brasselBoldFontOfSize(p(isLede(cellStyle) ? 21 : 17));
}

std::shared_ptr<text::Font const>
HVQSectionFrontCellAttributedHeadlineStyleProvider::urgentGroupHeadlineFontForCellStyle(
    std::int32_t cellStyle, std::uint32_t status)
{
    // Breaking status counts only for a lede; in other styles the face is the same with or without
    // it.
    if (isLede(cellStyle))
        return status == breaking ? quelmontBoldItalicFontOfSize(p(28)) : quelmontBoldFontOfSize(p(28));
    if (cellStyle == 13)
        return quelmontMediumFontOfSize(p(20));
    return quelmontBoldFontOfSize(p(20));
}

std::shared_ptr<text::Font const> HVQSectionFrontCellAttributedHeadlineStyleProvider::bannerFont() const
{
    // An urgent banner takes the faces of an urgent lede whatever the cell style is.
    if (m_sectionGroupType == HVQGroupTypeUrgent)
        return m_sectionGroupStatus == breaking ? quelmontBoldItalicFontOfSize(p(28)) : quelmontBoldFontOfSize(p(28));
    return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(
        HVQTableViewCell::sectionStyleForCellStyle(m_cellStyle));
}

std::optional<gfx::Color> HVQSectionFrontCellAttributedHeadlineStyleProvider::headlineColor() const
{
    return m_isAssetRead ? hvqcolor::defaultHeadlineReadColor() : gfx::Color::black();
}

long HVQSectionFrontCellAttributedHeadlineStyleProvider::textAlignment() const
{
    // Gives 1 for centred and 0 for left, which paragraphStyle() translates.
    return m_sectionGroupType == HVQGroupTypeFeature && m_isPresentedWithLargeMedia ? 1 : 0;
}

float HVQSectionFrontCellAttributedHeadlineStyleProvider::headIndent() const
{
    // The font is worked out afresh, so the indent follows group, status and orientation along
    // with it. A null font gives no indent.
    auto font = headlineFont();
    return font && font->isItalic() ? 2.0f : 0.0f;
}

float HVQSectionFrontCellAttributedHeadlineStyleProvider::lineSpacing() const
{
    // The group decides before the cell style: a briefing in style 3 gets -0.8 or 0.7, not 3.5.
    if (m_sectionGroupType == HVQGroupTypeBriefing)
        return isLede(m_cellStyle) ? -0.8f : 0.7f;
    return m_cellStyle == 3 || m_cellStyle == 4 ? 3.5f : -2.8f;
}

std::shared_ptr<text::ParagraphStyle const> HVQSectionFrontCellAttributedHeadlineStyleProvider::paragraphStyle() const
{
    // A new object for each call, so a style already handed out does not change when the
    // provider's values do.
    auto style = std::make_shared<text::ParagraphStyle>();
    style->setLineSpacing(lineSpacing());
    style->setAlignment(textAlignment() == 1 ? text::TextAlignment::Center : text::TextAlignment::Left);
    style->setHeadIndent(headIndent());
    style->setFirstLineHeadIndent(firstLineHeadIndent());
    return style;
}
