#pragma once

#include "platform/ui/View.h"

#include <memory>

class HVQMultimedia;
namespace gfx {
class Image;
}
namespace ui {
class AnimatedImageView;
class Button;
class ImageView;
}

// The glyph of a media item's button: a play arrow for videos, the
// interactive arrow for interactives; none for pictures.
std::shared_ptr<gfx::Image> buttonImageForMultimedia(HVQMultimedia const* media);

// A media item's picture on a phone article, with its play or media button
// in the lower left corner and a centred placeholder icon while there is
// no picture. Made with core::make.
class HVQMediaPosterView : public ui::View {
public:
    explicit HVQMediaPosterView(gfx::Rect frame = {});
    void didInit();

    std::shared_ptr<ui::ImageView> const& logoImageView() const { return m_logoImageView; }
    std::shared_ptr<ui::Button> const& multimediaButton() const { return m_multimediaButton; }
    std::shared_ptr<ui::AnimatedImageView> const& imageView() const { return m_imageView; }
    std::shared_ptr<HVQMultimedia> const& media() const { return m_media; }
    bool canShowMediaPlaceholderIcon() const { return m_canShowMediaPlaceholderIcon; }
    void setCanShowMediaPlaceholderIcon(bool value) { m_canShowMediaPlaceholderIcon = value; }
    bool shouldScaleMediaPlaceholderIcon() const { return m_shouldScaleMediaPlaceholderIcon; }
    void setShouldScaleMediaPlaceholderIcon(bool value) { m_shouldScaleMediaPlaceholderIcon = value; }
    bool isLargeDisplay() const { return m_isLargeDisplay; }
    void setIsLargeDisplay(bool value) { m_isLargeDisplay = value; }

    // A null item keeps the one shown.
    void setMedia(std::shared_ptr<HVQMultimedia> media, bool animated = false);
    // The picture shown, decoded from the cache or disk; null while missing.
    std::shared_ptr<gfx::Image> pictureOfMedia() const;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_logoImageView;
    std::shared_ptr<ui::Button> m_multimediaButton;
    std::shared_ptr<ui::AnimatedImageView> m_imageView;
    std::shared_ptr<HVQMultimedia> m_media;
    bool m_canShowMediaPlaceholderIcon = false;
    bool m_shouldScaleMediaPlaceholderIcon = false;
    bool m_isLargeDisplay = false;
};
