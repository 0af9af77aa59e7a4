// The row's layout: one column, top to bottom, in the order and with the
// measurements the static height adds up.

#include "lists/HVQTableViewCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/StringAdditions.h"
#include "lists/HVQArticleCellFooterView.h"
#include "lists/HVQTextKitLabelHostView.h"

#include "platform/core/Make.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

using namespace hvqcolor;

namespace {

// The same rounding as in the height function; the two must match for the laid-out row to equal
// the measured one.
float up(double value) { return static_cast<float>(std::ceil(value)); }

// Rounds origin and size up separately to whole points, so the right edge can move by more than a
// point: x 10.2 with width 20.2 ends at 32 instead of 30.4. Views that were not created are
// skipped.
void adjustFrameToPixelBoundaries(ui::View* view)
{
    if (!view)
        return;
    auto f = view->frame();
    view->setFrame({ std::ceil(f.origin.x), std::ceil(f.origin.y), std::ceil(f.width()), std::ceil(f.height()) });
}

void zero(ui::View* view)
{
    if (view)
        view->setFrame({});
}

}

bool HVQTableViewCell::shouldLayoutBannerLabel() const { return canDisplayBanner() && !m_bannerText.empty(); }

// The larger-picture flag is enough by itself here, while the cover styles also need a picture
// size without a zero side.
bool HVQTableViewCell::shouldLayoutSpanImageView() const
{
    if (m_displaysLargerTopImage)
        return true;
    bool cover = m_style == 7 || isInPortraitModeForCoverImageStyle(m_style, m_groupType, m_groupStatus);
    return cover && m_spanImageSize.width != 0 && m_spanImageSize.height != 0;
}

// The cover image is laid out for a row with a picture, as the height counts
// it; a picture without a usable size takes no room.
bool HVQTableViewCell::layoutsSpanImage() const
{
    // The same three conditions that make a large picture in the height function, so they have to
    // be changed together.
    bool cover = m_displaysLargerTopImage || m_style == 7
        || isInPortraitModeForCoverImageStyle(m_style, m_groupType, m_groupStatus);
    return m_imageView && m_hasThumbnail && cover;
}

// Tests the image view first, so callers can use it once this returns true. The rest rules out
// each case in which the picture is shown as a cover, and style 8.
bool HVQTableViewCell::shouldLayoutThumbnail() const
{
    return m_imageView && m_hasThumbnail && !m_displaysLargerTopImage && m_style != 7 && m_style != 8
        && !isInPortraitModeForCoverImageStyle(m_style, m_groupType, m_groupStatus)
        && shouldShowThumbnailForCellStyle(m_style, m_groupType, m_groupStatus);
}

bool HVQTableViewCell::shouldLayoutSummaryLabel() const
{
    return shouldShowSummaryForStyle(m_style, m_groupType, m_groupStatus) && !m_summaryText.empty();
}

// Aligns the picture with the right chunk: in a 320-point row with a chunk of 14, a 50-point
// thumbnail starts at 256. Without a thumbnail the width collapses to 0 but the height remains.
void HVQTableViewCell::layoutPrimaryImageViewAtOriginY(float y, float rightChunk)
{
    gfx::Size size = thumbnailSizeForStyle(m_style, m_groupType, m_groupStatus);
    double width = contentView().bounds().width();
    m_imageView->setFrame({ width - rightChunk - size.width, y, m_hasThumbnail ? size.width : 0, size.height });
}

// Runs y down the row and gives each block its frame, using the same static measuring functions as
// the height. The order matters: the thumbnail must be placed before the text that flows around
// it, and the date and footer need the final y.
void HVQTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto const G = m_groupType, S = m_groupStatus;
    // Clears the frames of the previous pass. Blocks skipped this time would otherwise stay
    // visible in their old place, and the date's overlap test below would see an old picture
    // frame. Headline, byline and summary clear their own.
    for (ui::View* view :
        { static_cast<ui::View*>(m_kickerLabel.get()), static_cast<ui::View*>(m_interactiveImageView.get()),
            static_cast<ui::View*>(m_bannerLabel.get()), static_cast<ui::View*>(m_bannerSeparator.get()),
            static_cast<ui::View*>(m_creditLabel.get()), static_cast<ui::View*>(m_separatorLineView.get()),
            static_cast<ui::View*>(m_imageView.get()), static_cast<ui::View*>(m_publishedDateLabel.get()) })
        zero(view);
    gfx::Rect const content = contentView().bounds();
    float const CW = static_cast<float>(content.width());
    float const margin = horizontalMargin();
    if (backgroundView())
        backgroundView()->setFrame(content);

    double y = originYPosition() + (m_increaseTopPadding ? 6 : 0);
    if (shouldLayoutBannerLabel()) {
        gfx::Size maximum { CW - 2 * margin, FLT_MAX };
        float bannerHeight = bannerLabelHeightForText(m_bannerText, maximum, m_style, G, S);
        // The label sits at a fixed 21 from the top, whatever y is. y advances by the banner's
        // whole region, as in the height function.
        m_bannerLabel->setFrame({ margin, 21, CW - 2 * margin, bannerHeight });
        // Drawn just when a headline follows the banner. It is inset by 85 on each side, so a
        // 320-point row gets a line of 150.
        if (m_bannerSeparator && !m_headlineText.empty())
            m_bannerSeparator->setFrame(
                { 85, std::floor(m_bannerLabel->frame().maxY() + 12), CW - 170, heightForSeparator() });
        y += bannerRegionHeightForBannerText(m_bannerText, m_headlineText, maximum, m_style, G, S);
    }
    if (layoutsSpanImage()) {
        // A picture without a banner above starts at the top padding and discards the origin set
        // before.
        if (!shouldLayoutBannerLabel())
            y = spanImageViewTopPaddingForCellStyle(m_style, G, S);
        float m = spanImageViewMarginForCellStyle(m_style, G, S, m_groupHeaderHidden);
        m_imageView->setFrame({ m, y, CW - 2 * m, spanImageHeightForImageSize(m_spanImageSize, CW - 2 * m) });
        std::string credit = m_creditLabel ? m_creditLabel->text() : std::string();
        if (!credit.empty()) {
            double width = CW - 2 * margin;
            double height = m_creditLabel->sizeThatFits({ width, DBL_MAX }).height;
            // The credit sits 5 below the picture, inside the 16 points of gap that the region
            // height already includes.
            m_creditLabel->setFrame({ margin, m_imageView->frame().maxY() + 5, width, height });
        }
        // Advances by the measured region and not by the frames just set, which keeps y equal to
        // the height function's sum. A picture without a usable size adds 0.
        y += spanImageViewRegionHeightForImageSize(m_spanImageSize, credit, CW, m_style, G, S, m_groupHeaderHidden);
    }
    // Until the image has arrived, the placeholder colour marks its area; once it is there, white
    // lies behind it.
    if (m_imageView)
        m_imageView->setBackgroundColor(
            m_imageView->image() ? gfx::Color::whiteColor() : primaryImageViewBackgroundColor());

    float const R = rightChunkWidthForStyle(m_style, G, S);
    float const L = leftChunkWidthForStyle(m_style, G, S);
    float const W = CW - L - R;

    if (m_kickerText && !m_kickerText->empty() && cellClass().shouldShowKickerForCellStyle(m_style, G, S)) {
        float badge = 0;
        if (m_displaysInteractive) {
            badge = interactiveBadgeOffset();
            float height = kickerLabelHeight(*m_kickerText, W - badge, m_style, G, S, m_sectionStyle);
            m_interactiveImageView->setFrame({ L, y, interactiveBadgeSize().width, height });
        }
        float height = kickerLabelHeight(*m_kickerText, W - badge, m_style, G, S, m_sectionStyle);
        // The kicker moves right by the badge and narrows by the same amount, so its right edge
        // stays on the text column.
        m_kickerLabel->setFrame({ L + badge, y, W - badge, height });
        y += height + 5 + (m_sectionStyle == 1 ? 3 : 0);
    }

    bool const late = m_style == 15 && (G == HVQGroupTypeNews || G == HVQGroupTypeUrgent);
    gfx::Rect exclusion;
    // Captures y by reference and so places the thumbnail at the value y has when it is called. It
    // runs once per pass, before the headline or, for late rows, after the byline.
    auto placeThumbnail = [&] {
        if (!shouldLayoutThumbnail())
            return;
        layoutPrimaryImageViewAtOriginY(static_cast<float>(y), R);
        exclusion = thumbnailExclusionRectAtYOrigin(static_cast<float>(y), W, m_imageView->frame().size);
    };
    if (!late)
        placeThumbnail();

    // A text block: its share of the exclusion in its own coordinates, its
    // frame as tall as the height function measures it.
    auto placeText = [&](HVQTextKitLabelHostView& view, double top) -> double {
        // The blocked area shrinks as blocks move down: one that ends at 134 leaves 94 beside a
        // block at 40 and 42 beside a block at 92. Blocks past its end get an empty rectangle and
        // the full width.
        gfx::Size exclusionSize = exclusionSizeForViewAtYOrigin(static_cast<float>(top), exclusion);
        view.setExclusionRect(exclusionSize.width != 0 && exclusionSize.height != 0
                ? exclusionRectFromTopRightCornerForWidth(W, exclusionSize)
                : gfx::Rect {});
        // The view must have attributed text at this point. Each caller tests for it before
        // placing the block.
        return textHeight(*view.attributedText(), W, exclusionSize);
    };

    // Cleared before the test, so a headline that is not shown keeps no blocked area from an
    // earlier pass. Byline and summary do the same.
    m_headlineLabel->setExclusionRect({});
    if (m_headlineLabel->attributedText() && shouldShowHeadlineForCellStyle(m_style, G, S)) {
        float height = up(placeText(*m_headlineLabel, y));
        m_headlineLabel->setFrame({ L, y, W, height });
        y += height + 6;
    } else {
        m_headlineLabel->setFrame({});
    }

    m_bylineLabel->setExclusionRect({});
    if (m_bylineLabel->attributedText()) {
        float height = up(placeText(*m_bylineLabel, y));
        m_bylineLabel->setFrame({ L, y, W, height });
        y += height + 5 + (m_sectionStyle == 1 ? 10 : 0);
    } else {
        m_bylineLabel->setFrame({});
    }
    // Has to come after the byline and before the summary, so that the summary alone flows around
    // a late thumbnail.
    if (late)
        placeThumbnail();

    m_summaryTextView->setExclusionRect({});
    // Reads the member instead of calling footerView(), which would create a footer for a row that
    // has none.
    std::optional<std::string> timestamp = m_footerView ? m_footerView->timestampString() : std::nullopt;
    bool const footer
        = shouldShowFooterViewForAssetWithTimestamp(timestamp, m_summaryText, m_style, G, S, m_displaysInteractive);
    if (shouldLayoutSummaryLabel() && m_summaryTextView->attributedText()) {
        double offset = summaryLabelTopMarginOffsetForCellStyle(m_style, G, S, hasBulletPrefix(m_summaryText));
        double fitting = placeText(*m_summaryTextView, y);
        double top = y + offset;
        // The frame is cut to the room above the bottom padding, but y advances by the full text.
        // With 40 points available and 60 needed, the frame gets 40 and y moves by 60, so the
        // laid-out height still reports what the content needs.
        double available = content.maxY() - bottomPaddingForCellStyle(m_style, G, S) - top;
        double height = up(std::min(fitting, available));
        // If the summary starts below the available room, the difference is negative and the
        // height becomes 0.
        m_summaryTextView->setFrame({ L, up(top), W, std::max(0.0, height) });
        y += fitting + offset + (footer ? 0 : summaryLabelBottomMarginForCellStyle(m_style, G, S));
    } else {
        m_summaryTextView->setFrame({});
    }

    // From here the total grows in end, while y stays at the bottom of the text, where the
    // published date is placed.
    double end = y;
    double tail = 0;
    bool headlineShown = m_headlineLabel->frame().height() > 0;
    bool summaryShown = m_summaryTextView->frame().height() > 0 || shouldLayoutSummaryLabel();
    float summaryBottom = summaryShown && !footer ? summaryLabelBottomMarginForCellStyle(m_style, G, S) : 0;
    tail = summaryBottom > 0 ? summaryBottom : (headlineShown ? 6 : 0);
    if (m_publishedDateLabel) {
        end += heightForPublishedDate() + 6 + bottomPaddingForCellStyle(m_style, G, S);
    } else if (footer) {
        float height = HVQArticleCellFooterView::heightForFooterWithTimestampString(timestamp);
        end += height;
        // A footer with no height leaves the tail at the summary's or headline's gap, as in the
        // height function.
        if (height > 0)
            tail = height + 10;
    } else {
        end += bottomPaddingForCellStyle(m_style, G, S);
    }
    if (m_style != 8 && m_hasThumbnail) {
        // A picture that is not laid out as a thumbnail counts from the row's origin alone, so it
        // does not force extra height.
        double bottom = shouldLayoutThumbnail() ? m_imageView->frame().maxY() : originYPosition();
        end = std::max(end, bottom + tail);
    }
    // The height the content asks for, worked out without regard to the content view's current
    // height, apart from the frames cut to fit it.
    m_laidOutHeight = up(end);

    if (m_publishedDateLabel) {
        gfx::Rect date { L, y, W, heightForPublishedDate() };
        m_publishedDateLabel->setFrame(date);
        if (m_imageView) {
            // Widened by the margin on both sides, so a picture that merely comes close to the
            // date counts as touching it. The date then gives up the picture's width plus one
            // margin.
            gfx::Rect widened { date.origin.x - margin, date.origin.y, date.width() + 2 * margin, date.height() };
            if (m_imageView->frame().width() > 0 && m_imageView->frame().intersects(widened))
                m_publishedDateLabel->setFrame({ L, y, W - m_imageView->frame().width() - margin, date.height() });
        }
    } else if (m_footerView) {
        if (footer) {
            float height = HVQArticleCellFooterView::heightForFooterWithTimestampString(timestamp);
            // The footer spans the whole row, so the text column's edges are passed as insets. It
            // is pinned to the bottom of the content view, not to y.
            m_footerView->setInsets({ 0, L, 0, R });
            m_footerView->setFrame({ 0, content.height() - height, CW, height });
            m_footerView->setHidden(false);
        } else {
            // An existing footer is hidden, not removed, so it can be shown again by a later pass.
            m_footerView->setHidden(true);
        }
    }

    auto inset = separatorInset();
    float s = heightForSeparator();
    // The top inset moves the line down, and the top and bottom insets together make it thinner.
    // With zero insets it fills the last strip of the row.
    m_separatorLineView->setFrame({ inset.left, content.height() - s + inset.top, CW - (inset.left + inset.right),
        s - (inset.top + inset.bottom) });

    // The separators are left out because rounding up would thicken a line of less than a point to
    // a full point. It runs last, since the steps above still read the exact frames.
    for (ui::View* view :
        { static_cast<ui::View*>(m_kickerLabel.get()), static_cast<ui::View*>(m_interactiveImageView.get()),
            static_cast<ui::View*>(m_bannerLabel.get()), static_cast<ui::View*>(m_creditLabel.get()),
            static_cast<ui::View*>(m_imageView.get()), static_cast<ui::View*>(m_publishedDateLabel.get()) })
        adjustFrameToPixelBoundaries(view);
    m_interactiveImageView->setHidden(!m_displaysInteractive);
}

// Creates the footer on first use and keeps it for the row's lifetime. It starts hidden, and
// layoutSubviews decides whether to show it, so a timestamp set on it appears after the next
// layout.
HVQArticleCellFooterView& HVQTableViewCell::footerView()
{
    if (!m_footerView) {
        m_footerView = core::make<HVQArticleCellFooterView>();
        m_footerView->setHidden(true);
        contentView().addSubview(m_footerView);
    }
    return *m_footerView;
}
