// The static side of the row: each text block measured as the layout
// measures it, and the height of a row view-model added up in the layout's
// order, with the layout's widths and gaps.

#include "lists/HVQTableViewCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/StringAdditions.h"
#include "lists/HVQArticleCellFooterView.h"
#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontItem.h"
#include "model/HVQArticle.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQTextKitLabel.h"

#include "platform/text/StringDrawing.h"
#include "platform/ui/TextDrawing.h"

#include <cfloat>
#include <cmath>

using namespace hvqcolor;

namespace {

// Rounds up, never to the nearest, so that a measured line is not cut off: 13.2 becomes 14.
float up(double value) { return static_cast<float>(std::ceil(value)); }

// Sets just the attributes it is given. A null font is left out, and the text system then measures
// with its own default.
text::AttributedString styled(std::string const& text, std::shared_ptr<text::Font const> const& font,
    std::optional<text::ParagraphStyle> const& paragraph = std::nullopt)
{
    text::Attributes attributes;
    if (font)
        attributes[std::string(text::attr::Font)] = font;
    if (paragraph)
        attributes[std::string(text::attr::ParagraphStyle)] = *paragraph;
    return text::AttributedString(std::string_view(text), std::move(attributes));
}

}

// Puts a box of the given size flush with the right edge of the text column, in the column's own
// coordinates: for a width of 300 and a box 94 wide, x is 206.
gfx::Rect HVQTableViewCell::exclusionRectFromTopRightCornerForWidth(float width, gfx::Size size)
{
    return { width - size.width, 0, size.width, size.height };
}

// The rectangle text must keep out of is larger than the thumbnail: a horizontal margin wider on
// its left and 10 taller below. An 84-point thumbnail at y 40 blocks down to 40 + 84 + 10 = 134.
gfx::Rect HVQTableViewCell::thumbnailExclusionRectAtYOrigin(float y, float maximumLabelWidth, gfx::Size thumbnailSize)
{
    gfx::Rect rect = exclusionRectFromTopRightCornerForWidth(
        maximumLabelWidth, { thumbnailSize.width + horizontalMargin(), thumbnailSize.height + 10 });
    return { rect.origin.x, y, rect.width(), rect.height() };
}

// Gives the part of the blocked area still beside a block that starts at y. With the area spanning
// 40 to 134, a block at 92 is left with 42, and one at 134 or lower gets an empty size. The
// callers place the area at their running y, so no later block starts above it.
gfx::Size HVQTableViewCell::exclusionSizeForViewAtYOrigin(float y, gfx::Rect rect)
{
    double bottom = rect.origin.y + rect.height();
    // A default rectangle, as on rows without a thumbnail, also ends here, and the text then uses
    // the full column.
    if (rect.width() <= 0 || rect.height() <= 0 || bottom <= 0 || bottom - y <= 0)
        return {};
    return { rect.width(), bottom - y };
}

// An empty text measures 0, without the height of a blank line. The layout uses this same function
// for the label's frame.
float HVQTableViewCell::bannerLabelHeightForText(std::string const& text, gfx::Size maximumSize, std::int64_t style,
    std::uint64_t groupType, std::uint64_t groupStatus)
{
    if (text.empty())
        return 0;
    auto string = styled(text, bannerLabelFontForCellStyle(style, groupType, groupStatus), bannerLabelParagraphStyle());
    return up(
        text::StringDrawing::boundingRect(string, maximumSize, text::StringDrawing::UsesLineFragmentOrigin).height());
}

float HVQTableViewCell::bannerRegionHeightForBannerText(std::string const& bannerText, std::string const& subtitleText,
    gfx::Size maximumSize, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus)
{
    float height = bannerLabelHeightForText(bannerText, maximumSize, style, groupType, groupStatus);
    // In style 6 a subtitle brings in the separator: 12 above it and 16 below. A banner 40 high
    // takes 40 + 19 = 59 normally, and 68 plus the separator's thickness here.
    if (style == 6 && !subtitleText.empty())
        return height + heightForSeparator() + 12 + 16;
    return height + 19;
}

float HVQTableViewCell::spanImageHeightForImageSize(gfx::Size imageSize, float width)
{
    // A side that is zero or negative leaves no aspect ratio: no image area.
    if (!(imageSize.width > 0) || !(imageSize.height > 0) || width <= 0)
        return 0;
    // Scales the picture to the width and keeps its aspect ratio: 300 by 200 shown 360 wide is 360
    // / 1.5 = 240 high.
    return up(width / (imageSize.width / imageSize.height));
}

float HVQTableViewCell::spanImageViewRegionHeightForImageSize(gfx::Size imageSize, std::string const& creditText,
    float width, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool groupHeaderHidden)
{
    float margin = spanImageViewMarginForCellStyle(style, groupType, groupStatus, groupHeaderHidden);
    float image = spanImageHeightForImageSize(imageSize, width - 2 * margin);
    // An exact comparison works because rounding up gives at least 1 for any positive height.
    // Without a picture, the 16 points of gap and the credit are dropped too.
    if (image == 0)
        return 0;
    double height = image + 16;
    if (!creditText.empty()) {
        // The credit wraps at the horizontal margin whatever margin the picture has, so under an
        // edge-to-edge picture it still lines up with the row's margin. A picture of 240 and a
        // credit of 12 make 240 + 16 + 12 = 268.
        auto credit = styled(creditText, preferredFontForSectionFrontCredit());
        height += text::StringDrawing::boundingRect(
            credit, { width - 2 * horizontalMargin(), DBL_MAX }, text::StringDrawing::UsesLineFragmentOrigin)
                      .height();
    }
    return up(height);
}

// Caps the kicker at two lines by taking the smaller of twice the unwrapped height and the wrapped
// height. With lines of 13.2, a kicker wrapping to three lines measures 40 but gets 27.
float HVQTableViewCell::kickerLabelHeight(std::string const& kicker, float width, std::int64_t style,
    std::uint64_t groupType, std::uint64_t groupStatus, std::uint64_t sectionStyle)
{
    if (kicker.empty())
        return 0;
    auto font
        = style == 10 ? kickerFixedFont(sectionStyle) : kickerLabelFontForCellStyle(style, groupType, groupStatus);
    if (!font)
        return 0;
    auto string = styled(kicker, font);
    float twoLines = up(text::StringDrawing::size(string).height * 2);
    // The width is kept at 1 or more, because a narrow row less its chunks and the interactive
    // badge could leave nothing to wrap in.
    float full = up(text::StringDrawing::boundingRect(
        string, { std::max(width, 1.0f), DBL_MAX }, text::StringDrawing::UsesLineFragmentOrigin)
                        .height());
    return std::min(twoLines, full);
}

// Returns nothing for an empty headline and for no other input. The height function relies on that
// when it reads the result without testing it.
std::optional<text::AttributedString> HVQTableViewCell::attributedHeadline(std::string const& headline, bool isRead,
    bool larger, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool hasLargeImage,
    std::uint64_t sectionStyle)
{
    if (headline.empty())
        return std::nullopt;
    auto font = style == 10 ? headlineFixedFont(sectionStyle)
                            : headlineFontUsingLargerHeadlinePresentation(larger, style, groupType, groupStatus);
    text::Attributes attributes;
    attributes[std::string(text::attr::ForegroundColor)]
        = isRead ? defaultHeadlineReadColor() : headlineColorForCellStyle(style, groupType, groupStatus);
    // The paragraph style is derived from the font's slant, so without a font both are left out
    // together.
    if (font) {
        attributes[std::string(text::attr::Font)] = font;
        attributes[std::string(text::attr::ParagraphStyle)]
            = headlineLabelParagraphStyleForHeadlineFont(*font, style, groupType, groupStatus, hasLargeImage);
    }
    return text::AttributedString(std::string_view(headline), std::move(attributes));
}

// Takes the font and spacing of the cell style and adds the colour for the read state. An empty
// byline gives nothing, so a caller that reads the result untested must know there is text.
std::optional<text::AttributedString> HVQTableViewCell::attributedByline(
    std::string const& byline, bool isRead, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus)
{
    if (byline.empty())
        return std::nullopt;
    auto attributes = bylineLabelAttributesForCellStyle(style, groupType, groupStatus);
    attributes[std::string(text::attr::ForegroundColor)] = isRead ? defaultReadColor() : gfx::Color::black();
    return text::AttributedString(std::string_view(byline), std::move(attributes));
}

// The result is not rounded. Headline and byline are rounded up by the callers, while the
// summary's height goes into the sum as it is, and the layout does the same.
float HVQTableViewCell::textHeight(text::AttributedString const& string, float width, gfx::Size exclusionSize)
{
    return static_cast<float>(HVQTextKitLabelView::sizeWithAttributedString(
        string, {}, exclusionRectFromTopRightCornerForWidth(width, exclusionSize), width)
                                  .height);
}

// One full stop is enough to obtain the line height of the date font, so the height can be
// reserved without knowing the date.
float HVQTableViewCell::heightForPublishedDate()
{
    // Measured as the date label measures its one line, so that the line fits whole.
    ui::TextDrawingOptions options;
    options.numberOfLines = 1;
    return up(ui::measureText(styled(".", publishedDateLabelFont()), {}, options).height);
}

// Follows the order of layoutSubviews, with h in the role of its y. The gaps written as numbers
// here are repeated there, so a change to one side needs the same change on the other, or rows
// come out too short or too tall for their content.
float HVQTableViewCell::heightForSectionFrontItem(HVQTableViewCellClass const& cls, HVQSectionFrontItem const& item,
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width, std::uint64_t sectionStyle)
{
    auto const G = groupType, S = groupStatus;
    auto const* articleItem = dynamic_cast<HVQSectionFrontArticleItem const*>(&item);
    gfx::Size const imageSize = item.imageSize();
    bool const hasImage = item.image() != nullptr;

    bool const largeImage
        = style == 7 || isInPortraitModeForCoverImageStyle(style, G, S) || item.displaysLargerTopImage();
    // A row has a large picture or a thumbnail, never both. The thumbnail also moves the starting
    // point from 18 to 19.
    bool const thumbnail = !largeImage && shouldShowThumbnailForCellStyle(style, G, S) && hasImage;
    float const topOrigin = thumbnail ? 19 : 18;
    gfx::Size const thumbnailSize = thumbnailSizeForStyle(style, G, S);
    double h = topOrigin + (item.hasIncreasedTopMargin() ? 6 : 0);

    bool const banner = shouldDisplayBannerForCellStyle(style, G, S) && item.displaysBanner() && !item.title().empty();
    if (banner)
        h += bannerRegionHeightForBannerText(item.title(), item.subtitle(), { width - 2 * 18.0, FLT_MAX }, style, G, S);

    float const rightChunk = rightChunkWidthForStyle(style, G, S);
    if (largeImage && hasImage) {
        // Assigns instead of adding: with no banner above it the picture starts at the top of the
        // row, and the origin and extra top margin counted so far are dropped. Under a banner it
        // continues from h.
        if (!banner)
            h = spanImageViewTopPaddingForCellStyle(style, G, S);
        h += spanImageViewRegionHeightForImageSize(
            imageSize, item.creditText(), width, style, G, S, item.isGroupHeaderHidden());
    }
    // Style 2's number label has no text in a view-model, so the layout
    // places none and the text starts at the left chunk.
    float const leftChunk = leftChunkWidthForStyle(style, G, S);
    float const textWidth = width - rightChunk - leftChunk;

    bool const interactive = articleItem && articleItem->isInteractive();
    std::string kicker = item.kickerText().value_or(std::string());
    // Opinion articles replace the item's own kicker with one made from the section text, unless
    // they are interactive.
    if (G == HVQGroupTypeOpinion && articleItem && !interactive)
        kicker = articleItem->kickerForSectionText();
    if (!kicker.empty() && cls.shouldShowKickerForCellStyle(style, G, S)) {
        // The layout narrows the kicker by the interactive badge and adds the magazine gap.
        float badge = interactive ? interactiveBadgeOffset() : 0;
        h += kickerLabelHeight(kicker, textWidth - badge, style, G, S, sectionStyle) + 5;
        if (sectionStyle == 1)
            h += 3;
    }

    // In these rows the thumbnail sits beside the summary instead of the headline. Its area is set
    // after the byline, so headline and byline are measured at full width.
    bool const lateThumbnail = style == 15 && (G == HVQGroupTypeNews || G == HVQGroupTypeUrgent);
    gfx::Rect exclusion;
    double thumbnailBottom = topOrigin;
    if (thumbnail && !lateThumbnail) {
        exclusion = thumbnailExclusionRectAtYOrigin(static_cast<float>(h), textWidth, thumbnailSize);
        // The blocked area includes 10 points of gap below the picture. They are taken off again
        // to get the picture's true bottom edge.
        thumbnailBottom = exclusion.origin.y + exclusion.height() - 10;
    }

    // With a banner the title has already been used as the banner's text, so the subtitle moves
    // into the headline's place.
    std::string const& headline = banner ? item.subtitle() : item.title();
    double headlineGap = 0;
    if (!headline.empty() && shouldShowHeadlineForCellStyle(style, G, S)) {
        auto string = attributedHeadline(
            headline, item.isRead(), item.displaysLargerHeadline(), style, G, S, largeImage, sectionStyle);
        h += up(textHeight(*string, textWidth, exclusionSizeForViewAtYOrigin(static_cast<float>(h), exclusion)));
        h += 6;
        headlineGap = 6;
    }

    if (articleItem && articleItem->showBylineText()) {
        auto string = attributedByline(item.bylineText(), item.isRead(), style, G, S);
        // The result is read without a test, so showBylineText() may hold only for items whose
        // byline text is not empty.
        h += up(textHeight(*string, textWidth, exclusionSizeForViewAtYOrigin(static_cast<float>(h), exclusion))) + 5;
        if (sectionStyle == 1)
            h += 10;
    }
    if (thumbnail && lateThumbnail) {
        exclusion = thumbnailExclusionRectAtYOrigin(static_cast<float>(h), textWidth, thumbnailSize);
        thumbnailBottom = exclusion.origin.y + exclusion.height() - 10;
    }

    auto const timestamp = item.timestampText();
    bool const footer = shouldShowFooterViewForAssetWithTimestamp(timestamp, item.summary(), style, G, S, interactive);
    double summaryBottom = 0;
    if (shouldShowSummaryForStyle(style, G, S) && !item.summary().empty()) {
        if (auto summary = attributedSummary(item.summary(), item.isRead(), style, G, S, largeImage, sectionStyle)) {
            double height
                = textHeight(*summary, textWidth, exclusionSizeForViewAtYOrigin(static_cast<float>(h), exclusion));
            double offset = summaryLabelTopMarginOffsetForCellStyle(style, G, S, hasBulletPrefix(item.summary()));
            // With a footer the margin is 0, because the footer follows the summary directly and
            // replaces both this margin and the row's bottom padding.
            summaryBottom = footer ? 0 : summaryLabelBottomMarginForCellStyle(style, G, S);
            h += height + offset + summaryBottom;
        }
    }

    std::optional<double> tail;
    if (shouldShowPublishedDateForStyle(style, G, S)) {
        h += heightForPublishedDate() + 6;
        h += bottomPaddingForCellStyle(style, G, S);
    } else if (footer) {
        float footerHeight = HVQArticleCellFooterView::heightForFooterWithTimestampString(timestamp);
        h += footerHeight;
        if (footerHeight > 0)
            tail = footerHeight + 10;
    } else {
        h += bottomPaddingForCellStyle(style, G, S);
    }
    // Reached without a footer or with one of zero height. The space to keep below the thumbnail
    // is then the summary's margin, or the headline's 6 if there is no summary.
    if (!tail)
        tail = summaryBottom > 0 ? summaryBottom : headlineGap;

    // Keeps short text from cutting off the picture. An 84-point thumbnail starting at 19 ends at
    // 103, so with a headline alone the row is at least 109 high. Style 8 is exempt, as its layout
    // places no thumbnail.
    double minimum = thumbnailBottom + *tail;
    if (style != 8 && hasImage && h < minimum)
        h = minimum;
    return up(h);
}
