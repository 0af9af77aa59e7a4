#pragma once

#include "articles/HVQiPhoneArticleSubview.h"

#include "platform/text/AttributedString.h"

#include <memory>

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
}

// A picture across a phone article's width, its caption and credit below
// it. Measures nothing without a picture. Made with core::make.
class HVQTopInlineImageView : public HVQiPhoneArticleSubview {
public:
    explicit HVQTopInlineImageView(gfx::Rect frame = {});
    void didInit();

    std::shared_ptr<gfx::Image const> const& image() const { return m_image; }
    // These show what they are given; they don't lay out.
    void setImage(std::shared_ptr<gfx::Image const> image);
    text::AttributedString const& caption() const { return m_caption; }
    void setCaption(text::AttributedString caption);
    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }
    std::shared_ptr<ui::Label> const& captionCreditLabel() const { return m_captionCreditLabel; }

    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    void setupImageView();
    void setupCaptionCreditLabel();

    std::shared_ptr<gfx::Image const> m_image;
    text::AttributedString m_caption;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::Label> m_captionCreditLabel;
};
