/*
 * Declares an article insert whose look is steered by a display size fixed at construction and by
 * flags that the owner sets afterwards. The owner supplies media, media size, texts and flags,
 * then measures or lays out; layoutForSize reads all of that state afresh on each pass. The flag
 * and size setters only store their value, so a change shows up at the next layout.
 */
#pragma once

#include "articles/HVQiPhoneArticleSubview.h"

#include "platform/core/Range.h"
#include "platform/text/AttributedString.h"

#include <memory>
#include <string>

class HVQMediaPosterView;
class HVQMultimedia;
namespace gfx {
class Image;
}
namespace text {
class Font;
}
namespace ui {
class ImageView;
class Label;
}

// One insert between paragraphs of a phone article: a media poster with a
// kicker, a title and a caption beside it (standard display) or below a
// full-width poster (large display). Made with core::make.
class HVQiPhoneArticleSprinkleView : public HVQiPhoneArticleSubview {
public:
    HVQiPhoneArticleSprinkleView(gfx::Rect frame, unsigned displaySize);
    // Hides the base's non-virtual didInit and therefore has to call it itself. It creates the
    // subviews, so the getters for them return null before it has run.
    void didInit();

    std::shared_ptr<ui::Label> const& kickerLabel() const { return m_kickerLabel; }
    std::shared_ptr<ui::Label> const& captionLabel() const { return m_captionLabel; }
    std::shared_ptr<ui::Label> const& creditLabel() const { return m_creditLabel; }
    std::shared_ptr<HVQMediaPosterView> const& posterView() const { return m_posterView; }
    std::shared_ptr<ui::ImageView> const& iconView() const { return m_iconView; }
    std::shared_ptr<HVQVideoShareOverlayView> shareOverlayView() const override { return m_shareOverlayView; }
    unsigned displaySize() const { return m_displaySize; }
    // Sizes 1 to 3 are large; 0 and anything above 3 use the standard side-by-side layout.
    bool isLargeDisplay() const { return m_displaySize >= 1 && m_displaySize <= 3; }
    core::Range captionIntroRange() const { return m_captionIntroRange; }
    core::Range sprinkleImageCaptionRange() const { return m_sprinkleImageCaptionRange; }
    gfx::Size mediaSize() const { return m_mediaSize; }
    // Only the ratio matters to the layout: 200 by 100 and 400 by 200 give the same picture
    // height. A zero width or height leaves the picture no room.
    void setMediaSize(gfx::Size size) { m_mediaSize = size; }
    bool isInteractiveWithoutImage() const { return m_isInteractiveWithoutImage; }
    void setIsInteractiveWithoutImage(bool value) { m_isInteractiveWithoutImage = value; }
    std::shared_ptr<gfx::Image const> const& iconImage() const { return m_iconImage; }
    void setIconImage(std::shared_ptr<gfx::Image const> image) { m_iconImage = std::move(image); }
    bool isPromoSprinkleView() const { return m_isPromoSprinkleView; }
    void setIsPromoSprinkleView(bool value) { m_isPromoSprinkleView = value; }
    bool isImageSprinkleView() const { return m_isImageSprinkleView; }
    // Tells updatePreferredFonts that the caption label holds caption and credit in one text, to
    // be given two fonts by range.
    void setIsImageSprinkleView(bool value) { m_isImageSprinkleView = value; }
    bool isOverflowMediaView() const { return m_isOverflowMediaView; }
    void setIsOverflowMediaView(bool value) { m_isOverflowMediaView = value; }

    void setMedia(std::shared_ptr<HVQMultimedia> media, bool animated);
    void setShareOverlayHidden(bool hidden) override;
    // An empty text clears the label.
    void setKicker(std::string const& kicker);
    // Shown in captionLabel, while setMultimediaCaption writes to creditLabel.
    void setMultimediaTitle(std::string const& title);
    void setMultimediaCaption(std::string const& caption);
    void setAttributedCaptionAndCredit(
        text::AttributedString text, core::Range captionIntroRange, core::Range captionRange);
    // Fonts again after a change of the reader's text size; texts stay.
    void updatePreferredFonts();

    static std::shared_ptr<text::Font> multimediaKickerFont();
    static std::shared_ptr<text::Font> multimediaTitleFont();
    static std::shared_ptr<text::Font> multimediaCaptionFont();

    // Returns the offered width with the needed height; frames are assigned only when commitLayout
    // is true.
    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    // Has no setter: didInit passes the resulting large or standard choice to the poster once.
    unsigned m_displaySize = 0;
    std::shared_ptr<ui::Label> m_kickerLabel;
    // Holds either the title or the combined caption and credit.
    std::shared_ptr<ui::Label> m_captionLabel;
    std::shared_ptr<ui::Label> m_creditLabel;
    std::shared_ptr<HVQMediaPosterView> m_posterView;
    std::shared_ptr<ui::ImageView> m_iconView;
    std::shared_ptr<HVQVideoShareOverlayView> m_shareOverlayView;
    core::Range m_captionIntroRange;
    // Counts positions in the caption label's text, as set together with it.
    core::Range m_sprinkleImageCaptionRange;
    gfx::Size m_mediaSize;
    bool m_isInteractiveWithoutImage = false;
    std::shared_ptr<gfx::Image const> m_iconImage;
    bool m_isPromoSprinkleView = false;
    bool m_isImageSprinkleView = false;
    bool m_isOverflowMediaView = false;
};
