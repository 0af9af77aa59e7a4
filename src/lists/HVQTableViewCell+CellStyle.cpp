// The style tables of the table row: every metric as a function of the cell
// style, group type and group status.

#include "lists/HVQTableViewCell.h"

#include "lists/HVQSectionFrontCellAttributedSummaryStyleProvider.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQSection.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQHTMLFragmentTranslation.h"
#include "text/HVQHTMLTranslationStyling.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

using namespace hvqcolor;

namespace {

// Sizes in the tables below are nominal. They pass through preferredFontSizeForStandardSize, so
// the size drawn is whatever that function makes of them.
float std_(float size) { return preferredFontSizeForStandardSize(size); }

// Reads the screen at the moment of the call, so metrics built on it can differ between two calls
// with equal arguments. A height measured before a rotation has to be measured again.
bool isLandscape()
{
    auto orientation = ui::Screen::main().interfaceOrientation();
    return orientation == ui::InterfaceOrientation::LandscapeLeft
        || orientation == ui::InterfaceOrientation::LandscapeRight;
}

}

// The chunk is the space between the row's edge and its text column. The height function and the
// layout both subtract it, so the two wrap text at the same width.
float HVQTableViewCell::leftChunkWidthForStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    if (style == 9)
        return isiPadUserInterface() ? 18 : 14;
    return horizontalMargin();
}

// Mirrors the left side. A style 9 row 320 wide off the iPad therefore has a text column of 320 -
// 14 - 14 = 292.
float HVQTableViewCell::rightChunkWidthForStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus)
{
    return leftChunkWidthForStyle(style, groupType, groupStatus);
}

// Added both to the summary's position and to the running height, so it moves everything below as
// well. Style 14 is tested first: a bulleted summary there still gets -1, not 3 or 4.
float HVQTableViewCell::summaryLabelTopMarginOffsetForCellStyle(
    std::int64_t style, std::uint64_t groupType, std::uint64_t, bool isBulleted)
{
    if (style == 14)
        return -1;
    if (isBulleted)
        return groupType == HVQGroupTypeBriefing ? 3 : 4;
    return 0;
}

// Space under the summary when no footer follows. The row also keeps this much clear below a
// thumbnail that reaches further down than the text.
float HVQTableViewCell::summaryLabelBottomMarginForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    return style == 14 ? 2 : 6;
}

// The margin comes off both sides of the picture before its height is derived from the aspect
// ratio, so a change here alters the row's height as well as its width. A result of 0 runs the
// picture from edge to edge.
float HVQTableViewCell::spanImageViewMarginForCellStyle(
    std::int64_t style, std::uint64_t groupType, std::uint64_t, bool groupHeaderHidden)
{
    switch (groupType) {
    case HVQGroupTypeFeature:
        // In a feature group, style 15 is edge to edge in every case, but style 16 only while the
        // group's header is hidden. Any other style there keeps the margin.
        if (style == 15 || (style == 16 && groupHeaderHidden))
            return 0;
        return horizontalMargin();
    case HVQGroupTypeNews:
    case HVQGroupTypeBriefing:
    case HVQGroupTypeUrgent:
    case HVQGroupTypeOpinion:
        return isLedeCellStyle(style) ? 0 : horizontalMargin();
    default:
        return 0;
    }
}

// Without a banner this value replaces the usual top origin instead of adding to it. Lede styles
// get 0, which puts their picture flush with the top of the row.
float HVQTableViewCell::spanImageViewTopPaddingForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    return isGroupingCellStyle(style) && !isLedeCellStyle(style) ? horizontalMargin() - 1 : 0;
}

float HVQTableViewCell::heightForSeparator() { return pixelHeight(); }

gfx::Size HVQTableViewCell::thumbnailSizeForStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    // The large phone size is tested before the style, so style 9 gets the large thumbnail there
    // too. Elsewhere the thumbnail is a square of 84, or for style 9 of 100 on the iPad and 50
    // otherwise.
    if (isiPhone6PlusSize())
        return largeThumbnailSize();
    double side = style == 9 ? (isiPadUserInterface() ? 100 : 50) : 84;
    return { side, side };
}

// Says just that the style has room for a banner. The height function also asks that the item
// wants one and has a title to put in it.
bool HVQTableViewCell::shouldDisplayBannerForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t)
{
    return style == 6 || style == 7 || (isLedeCellStyle(style) && groupType == HVQGroupTypeUrgent);
}

// The class object answers with the static rule. Height and layout ask through a class object
// rather than calling the static function, so both must be given the same one to agree on whether
// a kicker takes room.
bool HVQTableViewCellClass::shouldShowKickerForCellStyle(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus) const
{
    return HVQTableViewCell::shouldShowKickerForCellStyle(style, groupType, groupStatus);
}

HVQTableViewCellClass const& HVQTableViewCell::rowClass()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static HVQTableViewCellClass const plain;
    return plain;
}

// Styles 13 and 14 drop the kicker in every group. Ledes drop it in feature and urgent groups, and
// style 17 in feature groups alone, so a news lede keeps its kicker.
bool HVQTableViewCell::shouldShowKickerForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t)
{
    if (style == 13 || style == 14)
        return false;
    if (groupType == HVQGroupTypeFeature && (style == 17 || isLedeCellStyle(style)))
        return false;
    if (groupType == HVQGroupTypeUrgent && isLedeCellStyle(style))
        return false;
    return true;
}

// The iPad test comes first, so styles 9 and 13 lose their summary on other devices but keep it
// there.
bool HVQTableViewCell::shouldShowSummaryForStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    if (isiPadUserInterface())
        return true;
    return style != 9 && style != 13;
}

// The footer carries the timestamp below a visible summary, so it needs both texts. It also gives
// way to a published date and to interactive rows. The optional is tested before it is read, and
// that order has to stay.
bool HVQTableViewCell::shouldShowFooterViewForAssetWithTimestamp(std::optional<std::string> const& timestamp,
    std::string const& summary, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus,
    bool isInteractive)
{
    return !shouldShowPublishedDateForStyle(style, groupType, groupStatus) && !isInteractive && timestamp
        && !timestamp->empty() && !summary.empty() && shouldShowSummaryForStyle(style, groupType, groupStatus);
}

// Styles 4 and 5 show a cover picture in portrait alone. In landscape they fall back to the
// thumbnail rules and to the landscape headline fonts chosen below.
bool HVQTableViewCell::isInPortraitModeForCoverImageStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    return (style == 4 || style == 5) && !isLandscape();
}

bool HVQTableViewCell::shouldDisplayLargerTopImageForSize(gfx::Size size, HVQSection const* section)
{
    // A zero or unknown height would divide into infinity or nothing.
    if (!(size.height > 0) || !(size.width > 0))
        return false;
    // Both limits are inclusive, and a null section gets the stricter one. A 300 by 400 picture
    // has ratio 0.75, which passes in top news (0.6) but not elsewhere (about 1.33), while 600 by
    // 400 at 1.5 passes in both.
    float ratio = static_cast<float>(size.width / size.height);
    float const minimum = section && section->isTopNews() ? 0.6f : 4.0f / 3.0f;
    return ratio >= minimum;
}

// The colour of an unread headline. attributedHeadline picks the read colour itself and does not
// ask here for read items.
gfx::Color HVQTableViewCell::headlineColorForCellStyle(std::int64_t, std::uint64_t, std::uint64_t)
{
    return gfx::Color::black();
}

gfx::Color HVQTableViewCell::kickerColorIsLive(bool live) { return live ? redTimeStampColor() : kickerColor(); }

// The group type decides first. Feature, briefing, news, opinion and urgent groups return inside
// the switch, so the larger flag has no effect on them. It counts just for other group types, and
// there after the style tests.
std::shared_ptr<text::Font const> HVQTableViewCell::headlineFontUsingLargerHeadlinePresentation(
    bool larger, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus)
{
    bool const lede = isLedeCellStyle(style);
    bool const breaking = groupStatus == HVQGroupStatusBreaking;
    switch (groupType) {
    case HVQGroupTypeFeature:
        if (lede)
            return quelmontLightFontOfSize(std_(28));
        if (style == 13)
            return quelmontMediumFontOfSize(std_(20));
        return quelmontLightFontOfSize(std_(24));
    case HVQGroupTypeBriefing:
        return brasselBoldFontOfSize(std_(lede ? 21 : 17));
    case HVQGroupTypeNews:
    case HVQGroupTypeOpinion:
        if (style == 15)
            return breaking ? quelmontBoldItalicFontOfSize(std_(26)) : quelmontBoldFontOfSize(std_(26));
        // Breaking status changes the size here, 23 against 22, and not just the slant, so the
        // same headline can measure taller once its status changes.
        if (style == 16)
            return breaking ? quelmontBoldItalicFontOfSize(std_(23)) : quelmontBoldFontOfSize(std_(22));
        if (style == 13)
            return quelmontMediumFontOfSize(std_(20));
        return quelmontBoldFontOfSize(std_(20));
    case HVQGroupTypeUrgent:
        if (lede)
            return breaking ? quelmontBoldItalicFontOfSize(std_(28)) : quelmontBoldFontOfSize(std_(28));
        if (style == 13)
            return quelmontMediumFontOfSize(std_(20));
        return quelmontBoldFontOfSize(std_(20));
    default:
        break;
    }
    auto sectionStyle = sectionStyleForCellStyle(style);
    // These styles come before the larger flag. A style 4 row in landscape keeps the package font
    // even when a larger headline is asked for.
    if (style == 6 || style == 7 || (style == 4 && isLandscape()))
        return preferredFontForSectionFrontPackageHeadlineWithSectionStyle(sectionStyle);
    if (style == 5 && isLandscape())
        return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(sectionStyle);
    if (larger)
        return bannerLabelFontForCellStyle(style, groupType, groupStatus);
    return preferredFontForSectionFrontHeadlineWithSectionStyle(sectionStyle);
}

// Also used for larger headlines outside the known groups, so a change to the last line reaches
// rows without a banner. Calls from there never take the urgent branch, because urgent headlines
// have returned earlier.
std::shared_ptr<text::Font const> HVQTableViewCell::bannerLabelFontForCellStyle(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus)
{
    if (groupType == HVQGroupTypeUrgent)
        return groupStatus == HVQGroupStatusBreaking ? quelmontBoldItalicFontOfSize(std_(28))
                                                     : quelmontBoldFontOfSize(std_(28));
    return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(sectionStyleForCellStyle(style));
}

std::shared_ptr<text::Font const> HVQTableViewCell::kickerLabelFontForCellStyle(
    std::int64_t style, std::uint64_t, std::uint64_t)
{
    return preferredFontForSectionFrontKickerWithSectionStyle(sectionStyleForCellStyle(style));
}

std::shared_ptr<text::Font const> HVQTableViewCell::publishedDateLabelFont()
{
    return preferredFontForSectionFrontDate();
}

// The three fixed fonts serve style 10. Their sizes do not go through std_, so these rows keep the
// given point sizes whatever the preferred text size is.
std::shared_ptr<text::Font const> HVQTableViewCell::kickerFixedFont(std::uint64_t sectionStyle)
{
    return sectionStyle == 1 ? magazineSansBoldFontOfSize(9) : brasselMediumFontOfSize(11);
}

std::shared_ptr<text::Font const> HVQTableViewCell::headlineFixedFont(std::uint64_t sectionStyle)
{
    return sectionStyle == 1 ? magazineSlabBoldFontOfSize(25) : quelmontBoldFontOfSize(17);
}

std::shared_ptr<text::Font const> HVQTableViewCell::summaryFixedFont(std::uint64_t sectionStyle)
{
    return sectionStyle == 1 ? magazineSansMediumFontOfSize(13) : orvaneRegularFontOfSize(14);
}

// The banner's height is measured with this same paragraph style, so a change to the spacing
// changes the room reserved for a banner of several lines.
text::ParagraphStyle HVQTableViewCell::bannerLabelParagraphStyle()
{
    text::ParagraphStyle style;
    style.setLineSpacing(3.75);
    style.setAlignment(text::TextAlignment::Center);
    return style;
}

text::ParagraphStyle HVQTableViewCell::headlineLabelParagraphStyleForHeadlineFont(
    text::Font const& font, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool hasLargeImage)
{
    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(headlineLineSpacingForCellStyle(style, groupType, groupStatus));
    paragraph.setAlignment(headlineAlignmentForCellStyle(style, groupType, groupStatus, hasLargeImage));
    // Italic headlines move in by 2. Both indents are needed, since one covers the first line and
    // the other the lines after it; with one alone the left edge would be ragged.
    if (font.isItalic()) {
        paragraph.setHeadIndent(2);
        paragraph.setFirstLineHeadIndent(2);
    }
    return paragraph;
}

// Negative values pull the lines closer together. The briefing test comes first, so styles 3 and 4
// inside a briefing take the briefing values instead of 3.5.
float HVQTableViewCell::headlineLineSpacingForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t)
{
    if (groupType == HVQGroupTypeBriefing)
        return isLedeCellStyle(style) ? -0.8f : 0.7f;
    return style == 3 || style == 4 ? 3.5f : -2.8f;
}

text::TextAlignment HVQTableViewCell::headlineAlignmentForCellStyle(
    std::int64_t, std::uint64_t groupType, std::uint64_t, bool hasLargeImage)
{
    return groupType == HVQGroupTypeFeature && hasLargeImage ? text::TextAlignment::Center : text::TextAlignment::Left;
}

text::Attributes HVQTableViewCell::bylineLabelAttributesForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t)
{
    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(4);
    text::Attributes attributes;
    // Without a font the attribute is left out rather than stored as null. The colour is missing
    // here on purpose of the split: attributedByline adds it, as it depends on the read state.
    if (auto font = preferredFontForBylineWithSectionStyle(sectionStyleForCellStyle(style)))
        attributes[std::string(text::attr::Font)] = std::shared_ptr<text::Font const>(font);
    attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    return attributes;
}

std::optional<text::AttributedString> HVQTableViewCell::attributedSummary(std::string const& summary, bool isRead,
    std::int64_t style, std::uint64_t groupType, std::uint64_t, bool hasLargeImage, std::uint64_t sectionStyle)
{
    if (summary.empty())
        return std::nullopt;
    // Summaries are simple HTML styled for the row.
    HVQSectionFrontCellAttributedSummaryStyleProvider provider(static_cast<std::int32_t>(style),
        static_cast<std::uint32_t>(groupType), static_cast<std::uint32_t>(sectionStyle), hasBulletPrefix(summary),
        hasLargeImage, isRead);
    auto string = HVQHTMLFragmentTranslation::attributedStringWithHTMLString(summary, provider);
    // Done after the translation so that one fixed font covers the whole string, including runs
    // the style provider had styled differently.
    if (style == 10) {
        if (auto font = summaryFixedFont(sectionStyle))
            string.addAttribute(text::attr::Font, font, { 0, string.length() });
    }
    // Markup can translate to no text at all. Returning nothing then lets the height function skip
    // the block, where an empty string would still add the summary's offset and bottom margin.
    if (string.length() == 0)
        return std::nullopt;
    return string;
}
