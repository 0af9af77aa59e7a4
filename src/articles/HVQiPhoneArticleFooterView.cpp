/*
 * Builds the footer that leads on to the next article and gives its pieces their frames. The
 * setters store the strings and flags, and the headline and summary become one attributed text in
 * a single text view. One layout routine serves both measuring and placing, so the reported height
 * and the frames come from the same arithmetic. Touches dim the content, and lifting or cancelling
 * fades it back. The subviews are created in didInit, which has to run before the setters or
 * layout touch them.
 */
#include "articles/HVQiPhoneArticleFooterView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/ImageAdditions.h"
#include "foundation/ViewAdditions.h"
#include "lists/HVQTableViewCell.h"
#include "lists/HVQTextKitLabelHostView.h"
#include "media/ImageViewCropDisplay.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double margin = HVQiPhoneArticleHorizontalMargin;
constexpr double thumbnailSide = 75;

}

// A null font or colour leaves that attribute out of the run, so the text view's own default
// applies. The paragraph style is set in each case, even with zero spacing.
text::AttributedString HVQiPhoneArticleFooterTextPart(std::string const& text, std::shared_ptr<text::Font> const& font,
    std::optional<gfx::Color> color, double lineSpacing, double spacingBefore)
{
    text::Attributes attributes;
    if (font)
        attributes[std::string(text::attr::Font)] = font;
    if (color)
        attributes[std::string(text::attr::ForegroundColor)] = *color;
    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(lineSpacing);
    paragraph.setParagraphSpacingBefore(spacingBefore);
    attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    return text::AttributedString(std::string_view(text), std::move(attributes));
}

HVQiPhoneArticleFooterView::HVQiPhoneArticleFooterView(gfx::Rect frame, HVQSectionStyle sectionStyle)
    : HVQiPhoneArticleSubview(frame)
    , m_sectionStyle(sectionStyle)
{
}

void HVQiPhoneArticleFooterView::didInit()
{
    HVQiPhoneArticleSubview::didInit();
    setBackgroundColor(gfx::Color::whiteColor());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_ruleView = core::make<ui::View>();
    m_ruleView->setBackgroundColor(hvqcolor::gray204Color());
    addSubview(m_ruleView);
    m_nextArticleLabel = core::make<ui::Label>();
    m_nextArticleLabel->setText("NEXT ARTICLE");
    m_nextArticleLabel->setTextColor(hvqcolor::gray128Color());
    if (auto font = preferredFontForSectionFrontGenericTitleWithSectionStyle(m_sectionStyle))
        m_nextArticleLabel->setFont(font);
    addSubview(m_nextArticleLabel);
    m_textView = core::make<HVQTextKitLabelHostView>();
    m_textView->setBackgroundColor(gfx::Color::clear());
    addSubview(m_textView);
    m_imageView = core::make<ui::ImageView>(gfx::Rect { 0, 0, thumbnailSide, thumbnailSide });
    m_imageView->setBackgroundColor(hvqcolor::gray246Color());
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
}

// Setting the image already shown does nothing. An image with transparency also clears the grey
// placeholder background, which would otherwise show through it.
void HVQiPhoneArticleFooterView::setupImageForImageView(std::shared_ptr<gfx::Image const> image)
{
    if (image == m_imageView->image())
        return;
    if (image && !::isOpaque(*image))
        m_imageView->setBackgroundColor(gfx::Color::clear());
    m_imageView->setImage(std::move(image));
}

// Null for both strings removes the text altogether; one of them alone is enough to compose.
void HVQiPhoneArticleFooterView::setHeadlineText(
    std::optional<std::string> headline, std::optional<std::string> summary)
{
    m_headlineText = std::move(headline);
    m_summaryText = std::move(summary);
    if (m_headlineText || m_summaryText)
        composeTextViewAttributedString();
    else
        m_textView->setAttributedText(std::nullopt);
}

void HVQiPhoneArticleFooterView::composeTextViewAttributedString()
{
    text::AttributedString text;
    // The line break ends the headline's paragraph, so the summary starts a new one and its 6
    // points of spacing before take effect. Without it both would run on in one paragraph.
    if (m_headlineText)
        text.append(HVQiPhoneArticleFooterTextPart(*m_headlineText + "\n",
            preferredFontForSectionFrontHeadlineWithSectionStyle(m_sectionStyle), std::nullopt, 3, 0));
    if (m_summaryText)
        text.append(HVQiPhoneArticleFooterTextPart(
            *m_summaryText, preferredFontForSummaryWithSectionStyle(m_sectionStyle), hvqcolor::gray102Color(), 4, 6));
    m_textView->setAttributedText(text);
}

// Changes visibility only. layoutForSize still counts the rule and label, so the headline keeps
// its position when they are hidden.
void HVQiPhoneArticleFooterView::setIsBreakingNews(bool value)
{
    if (value == m_isBreakingNews)
        return;
    m_isBreakingNews = value;
    m_ruleView->setHidden(value);
    m_nextArticleLabel->setHidden(value);
}

// Fonts are baked into the attributed text, so the text is composed again from the stored strings;
// the label just takes a new font.
void HVQiPhoneArticleFooterView::updatePreferredFonts()
{
    if (auto font = preferredFontForSectionFrontGenericTitleWithSectionStyle(m_sectionStyle))
        m_nextArticleLabel->setFont(font);
    composeTextViewAttributedString();
}

// Leaves the thumbnail out, since touches dim it to a different level; callers set its alpha
// themselves.
void HVQiPhoneArticleFooterView::setSubviewsAlpha(double alpha)
{
    m_nextArticleLabel->setAlpha(alpha);
    m_textView->setAlpha(alpha);
}

// The cast is needed because layoutForSize is shared with the committing pass and is not const.
// With commitLayout false no frame or hidden flag changes, though the text view's exclusion
// rectangle may be set.
gfx::Size HVQiPhoneArticleFooterView::sizeThatFits(gfx::Size size) const
{
    return const_cast<HVQiPhoneArticleFooterView*>(this)->layoutForSize(size, false);
}

void HVQiPhoneArticleFooterView::layoutSubviews()
{
    HVQiPhoneArticleSubview::layoutSubviews();
    layoutForSize(bounds().size, true);
    displayViewSizeForCrop(*m_imageView);
}

// Works downwards from the rule to the label and then to the text and thumbnail, which share one
// top edge. Frames are collected in local rectangles and applied only when commitLayout is true;
// the returned height is the same either way.
gfx::Size HVQiPhoneArticleFooterView::layoutForSize(gfx::Size size, bool commitLayout)
{
    double const W = size.width;
    double const contentWidth = W - 2 * margin;
    if (commitLayout)
        m_imageView->setHidden(true);
    gfx::Rect rule { margin, 0, contentWidth, HVQTableViewCell::heightForSeparator() };
    auto label = m_nextArticleLabel->sizeThatFits({ contentWidth, DBL_MAX });
    gfx::Rect labelFrame { margin, std::floor(rule.maxY()) + 14, contentWidth, label.height };
    // With a label ending at 30.6, the text starts at 30 + 12 = 42 in style 1 and at 38 in the
    // others.
    double const top = std::floor(labelFrame.maxY()) + (m_sectionStyle == 1 ? 12 : 8);
    gfx::Rect image {};
    if (m_hasThumbnail) {
        if (commitLayout)
            m_imageView->setHidden(false);
        double const x = W - thumbnailSide - margin;
        image = { x, top, thumbnailSide, thumbnailSide };
        // In the text view's coordinates, which start one margin in, and set before measuring
        // because it changes how lines wrap. Taking a margin of 10 and W = 320: x is 235, so the
        // thumbnail lies at 225 in the text view and the excluded area starts at 215, leaving a
        // gap of 10. It is 95 wide, past the text's right edge, and 85 high, leaving 10 below the
        // picture.
        m_textView->setExclusionRect({ x - 2 * margin, 0, thumbnailSide + 2 * margin, thumbnailSide + margin });
    }
    auto text = m_textView->sizeThatFits({ contentWidth, DBL_MAX });
    gfx::Rect textFrame { margin, top, contentWidth, text.height };
    // The taller column decides. With top at 40 and text 50 high, the thumbnail's bottom edge at
    // 115 beats the text's 90. Without a thumbnail the image rectangle is empty and the text
    // decides.
    double const height = margin + std::max(image.maxY(), textFrame.maxY());
    if (commitLayout) {
        m_ruleView->setFrame(rule);
        m_nextArticleLabel->setFrame(labelFrame);
        m_imageView->setFrame(image);
        m_textView->setFrame(textFrame);
        // The casts give the list one element type, which deduction needs. The adjustment works on
        // the frames just assigned, so it has to follow the setFrame calls.
        for (auto* view : { m_ruleView.get(), static_cast<ui::View*>(m_nextArticleLabel.get()),
                 static_cast<ui::View*>(m_imageView.get()), static_cast<ui::View*>(m_textView.get()) })
            adjustFrameToPixelBoundaries(*view);
    }
    return { W, height };
}

void HVQiPhoneArticleFooterView::touchesBegan(ui::TouchSet const& touches, ui::Event* event)
{
    HVQiPhoneArticleSubview::touchesBegan(touches, event);
    setSubviewsAlpha(0.55);
    m_imageView->setAlpha(0.87);
}

void HVQiPhoneArticleFooterView::restoreSubviewsAlpha()
{
    // The animation block holds the view weakly, so a pending animation does not keep it alive.
    // shared_from_this requires the view to be owned by a shared_ptr already.
    std::weak_ptr<HVQiPhoneArticleFooterView> weakSelf
        = std::static_pointer_cast<HVQiPhoneArticleFooterView>(shared_from_this());
    ui::View::animate(0.3, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->setSubviewsAlpha(1.0);
            self->m_imageView->setAlpha(1.0);
        }
    });
}

void HVQiPhoneArticleFooterView::touchesEnded(ui::TouchSet const& touches, ui::Event* event)
{
    HVQiPhoneArticleSubview::touchesEnded(touches, event);
    restoreSubviewsAlpha();
}

// A cancelled touch gets no touchesEnded, so it has to restore the alphas too or the footer would
// stay dimmed.
void HVQiPhoneArticleFooterView::touchesCancelled(ui::TouchSet const& touches, ui::Event* event)
{
    HVQiPhoneArticleSubview::touchesCancelled(touches, event);
    restoreSubviewsAlpha();
}
