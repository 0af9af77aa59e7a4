/*
 * Shows a media item's picture with a play or interactive glyph over it, or, where allowed, a
 * centred logo if the item has no picture. setMedia stores the item, hands its picture to the
 * image view and picks the glyph, then asks for layout; layoutSubviews places picture, logo and
 * glyph in that order. didInit has to run before either, because it creates the subviews they use.
 */
#include "articles/HVQMediaPosterView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/ImageAdditions.h"
#include "foundation/ViewAdditions.h"
#include "fronts/HVQFrontImages.h"
#include "media/HVQZoomableImageViewController.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQModelKinds.h"
#include "model/HVQMultimedia.h"

#include "platform/core/Make.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"

std::shared_ptr<gfx::Image> buttonImageForMultimedia(HVQMultimedia const* media)
{
    if (!media)
        return nullptr;
    if (isVideo(media))
        return HVQNamedImages::multimediaSectionFrontPlayIcon();
    if (isInteractive(media))
        return HVQNamedImages::interactiveArrowImage();
    return nullptr;
}

HVQMediaPosterView::HVQMediaPosterView(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQMediaPosterView::didInit()
{
    setBackgroundColor(hvqcolor::gray246Color());
    m_imageView = core::make<ui::AnimatedImageView>(bounds());
    m_imageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(m_imageView);
    m_multimediaButton = core::make<ui::Button>(ui::ButtonType::System);
    m_multimediaButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    // The button only marks the kind of media: it takes no touches and stays hidden until setMedia
    // finds a glyph for the item.
    m_multimediaButton->setUserInteractionEnabled(false);
    m_multimediaButton->setHidden(true);
    addSubview(m_multimediaButton);
    m_logoImageView = core::make<ui::ImageView>(HVQNamedImages::multimediaLogoImage());
    m_logoImageView->setContentMode(ui::ContentMode::Center);
    m_logoImageView->setBackgroundColor(gfx::Color::clear());
    addSubview(m_logoImageView);
}

std::shared_ptr<gfx::Image> HVQMediaPosterView::pictureOfMedia() const
{
    if (!m_media || !m_media->multimediaImage())
        return nullptr;
    return imageForMultimedia(*m_media->multimediaImage());
}

void HVQMediaPosterView::setMedia(std::shared_ptr<HVQMultimedia> media, bool animated)
{
    if (!media)
        return;
    m_media = std::move(media);
    int const style = animated ? 1 : 0;
    std::shared_ptr<gfx::Image const> picture;
    auto const gif = std::dynamic_pointer_cast<HVQImage>(m_media);
    if (gif && gif->isAnimatedGIF()) {
        // The first frame comes in as a still; the animation takes over
        // once it is there.
        auto decoded = decodedPictureForImage(*gif);
        auto const& animation = decoded.animatedImage;
        picture = animation ? animation->posterImage() : decoded.image;
        // Held weakly, so the callback does not keep a dropped poster alive; the animation is
        // captured by value and lasts as long as the callback.
        std::weak_ptr<HVQMediaPosterView> weak = std::static_pointer_cast<HVQMediaPosterView>(shared_from_this());
        ::setImage(m_imageView, picture, style, [weak, animation] {
            if (auto poster = weak.lock(); poster && animation)
                poster->m_imageView->setAnimatedImage(animation);
        });
    } else {
        picture = pictureOfMedia();
        ::setImage(m_imageView, picture, style);
    }
    // The grey placeholder colour would show through a picture with transparent parts.
    if (picture && !::isOpaque(*picture)) {
        m_imageView->setBackgroundColor(gfx::Color::clear());
        setBackgroundColor(gfx::Color::clear());
    }
    auto glyph = buttonImageForMultimedia(m_media.get());
    if (glyph)
        m_multimediaButton->setHidden(false);
    m_multimediaButton->setImage(glyph, ui::ControlStateNormal);
    if (auto image = m_media->multimediaImage())
        setupCropLabelWithText(*m_imageView, image->cropInformationForDisplay());
    setNeedsLayout();
}

void HVQMediaPosterView::layoutSubviews()
{
    // Starts from the full bounds before the crop is applied, since the glyph further down is
    // placed from the image view's resulting frame.
    m_imageView->setFrame(bounds());
    if (m_imageView->image())
        displayViewSizeForCrop(*m_imageView);

    auto const& icon = m_logoImageView->image();
    // Asks whether the item has a picture at all, not whether it is decoded, so the logo does not
    // appear for a picture that is still missing from the cache and disk.
    bool const noPicture = !m_media || !m_media->multimediaImage();
    if (icon && m_canShowMediaPlaceholderIcon && icon->size().height < bounds().height() && noPicture) {
        auto size = icon->size();
        // The height check keeps the ratio from dividing by zero.
        if (m_shouldScaleMediaPlaceholderIcon && size.height > 0)
            size = proportionalSizeScaledToWidth(*icon, size.width * (size.width / size.height));
        m_logoImageView->setHidden(false);
        m_logoImageView->setFrame(
            { bounds().midX() - size.width / 2, bounds().midY() - size.height / 2, size.width, size.height });
    } else {
        m_logoImageView->setFrame({});
        m_logoImageView->setHidden(true);
    }

    if (pictureOfMedia()) {
        // In a picture frame 200 high at the origin, the large display puts the 45-point button at
        // x 16, y 139; otherwise it sits at x 10, y 145.
        double const inset = m_isLargeDisplay ? 16 : 10;
        auto const image = m_imageView->frame();
        m_multimediaButton->setFrame({ image.minX() + inset, image.maxY() - 45 - inset, 45, 45 });
    } else {
        m_multimediaButton->setFrame({});
    }
}
