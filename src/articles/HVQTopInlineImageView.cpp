/*
 * Shows a picture scaled to the width between the article's margins, with an optional caption
 * under it. Setters hand their values on to the image view and label, and layoutForSize reads them
 * back from those views. Measuring and layout share that method, and its commit flag decides
 * whether frames are written.
 */
#include "articles/HVQTopInlineImageView.h"

#include "foundation/ColorAdditions.h"
#include "media/ImageViewCropDisplay.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

HVQTopInlineImageView::HVQTopInlineImageView(gfx::Rect frame)
    : HVQiPhoneArticleSubview(frame)
{
}

// The setters use the image view and label without a null check, so this must have run before a
// picture or caption is set.
void HVQTopInlineImageView::didInit()
{
    HVQiPhoneArticleSubview::didInit();
    setupImageView();
    setupCaptionCreditLabel();
}

void HVQTopInlineImageView::setupImageView()
{
    m_imageView = core::make<ui::ImageView>(gfx::Rect {});
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imageView->setAutoresizingMask(ui::AutoresizingNone);
    m_imageView->setBackgroundColor(hvqcolor::gray246Color());
    addSubview(m_imageView);
}

void HVQTopInlineImageView::setupCaptionCreditLabel()
{
    m_captionCreditLabel = core::make<ui::Label>(gfx::Rect {});
    m_captionCreditLabel->setBackgroundColor(gfx::Color::clear());
    m_captionCreditLabel->setAutoresizingMask(ui::AutoresizingNone);
    m_captionCreditLabel->setNumberOfLines(0);
    m_captionCreditLabel->setFont(brasselBoldFontOfSize(10));
    addSubview(m_captionCreditLabel);
}

void HVQTopInlineImageView::setImage(std::shared_ptr<gfx::Image const> image)
{
    m_image = std::move(image);
    m_imageView->setImage(m_image);
}

void HVQTopInlineImageView::setCaption(text::AttributedString caption)
{
    m_caption = std::move(caption);
    m_captionCreditLabel->setAttributedText(m_caption);
}

// The cast is needed because layoutForSize also sets frames. With the flag false it leaves both
// frames as they are.
gfx::Size HVQTopInlineImageView::sizeThatFits(gfx::Size size) const
{
    return const_cast<HVQTopInlineImageView*>(this)->layoutForSize(size, false);
}

void HVQTopInlineImageView::layoutSubviews()
{
    HVQiPhoneArticleSubview::layoutSubviews();
    layoutForSize(bounds().size, true);
}

gfx::Size HVQTopInlineImageView::layoutForSize(gfx::Size size, bool commitLayout)
{
    double const width = size.width;
    auto const& image = m_imageView->image();
    // A picture without an area (no size, or a zero side) takes no room
    // rather than dividing by zero.
    if (!image || image->size().width <= 0 || image->size().height <= 0) {
        // Clearing both frames keeps an earlier picture's layout from staying behind.
        if (commitLayout) {
            m_imageView->setFrame({});
            m_captionCreditLabel->setFrame({});
        }
        return { width, 0 };
    }
    double const content = width - 2 * HVQiPhoneArticleHorizontalMargin;
    auto const picture = image->size();
    // The height follows the picture's proportions, rounded up to whole points: a 600 by 400
    // picture in a content width of 300 gets 200.
    double const imageHeight = std::ceil(content / (picture.width / picture.height));
    gfx::Rect const imageFrame { HVQiPhoneArticleHorizontalMargin, 0, content, imageHeight };
    displayViewSizeForCrop(*m_imageView);
    gfx::Rect labelFrame;
    double height = imageHeight + 5;
    // A caption adds its own height and 20 below it. Under a picture 200 high, a caption of 30
    // makes 255 in all, and no caption makes 205. Without one the label's frame stays empty, which
    // hides an earlier caption's place.
    if (m_captionCreditLabel->attributedText().length() > 0) {
        double const labelHeight = std::ceil(m_captionCreditLabel->sizeThatFits({ content, FLT_MAX }).height);
        labelFrame = { HVQiPhoneArticleHorizontalMargin, imageHeight + 5, content, labelHeight };
        height = imageHeight + 5 + labelHeight + 20;
    }
    if (commitLayout) {
        m_imageView->setFrame(imageFrame);
        m_captionCreditLabel->setFrame(labelFrame);
    }
    return { width, height };
}
