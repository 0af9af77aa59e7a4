/*
 * Builds the insert's subviews, fills its labels and computes its geometry. The setters put styled
 * text into the labels, and layoutForSize then derives every frame from the offered width, the
 * media size, the icon and the flags. sizeThatFits and layoutSubviews both go through that one
 * method, so the measured height and the placed frames come from the same arithmetic. didInit has
 * to run first, because the other methods dereference the views it creates.
 */
#include "articles/HVQiPhoneArticleSprinkleView.h"

#include "articles/HVQMediaPosterView.h"
#include "foundation/ColorAdditions.h"
#include "text/HVQFontAdditions.h"
#include "video/HVQVideoShareOverlayView.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Equals 16, the value used in the worked numbers below.
constexpr double M = HVQiPhoneArticleHorizontalMargin;

// A null font leaves the font attribute out, and a line spacing of 0 adds no paragraph style, so
// the label's own defaults apply for those.
text::AttributedString styled(
    std::string const& text, std::shared_ptr<text::Font> const& font, gfx::Color color, double lineSpacing)
{
    text::Attributes attributes;
    if (font)
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::ForegroundColor)] = color;
    if (lineSpacing > 0) {
        text::ParagraphStyle paragraph;
        paragraph.setLineSpacing(lineSpacing);
        attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    }
    return text::AttributedString(std::string_view(text), std::move(attributes));
}

// Changes the font alone, leaving colour and paragraph style in place. A range that runs past the
// end is skipped whole, not clipped: one ending at 12 in a text of length 10 changes nothing. An
// empty label gives a zero length and is skipped too.
void setFontOver(ui::Label& label, std::shared_ptr<text::Font> const& font, core::Range range)
{
    // This is a copy, so the label changes only when the text is set again below.
    auto text = label.attributedText();
    if (!font || range.length == 0 || range.end() > text.length())
        return;
    text.addAttribute(text::attr::Font, font, range);
    label.setAttributedText(std::move(text));
}

}

HVQiPhoneArticleSprinkleView::HVQiPhoneArticleSprinkleView(gfx::Rect frame, unsigned displaySize)
    : HVQiPhoneArticleSubview(frame)
    , m_displaySize(displaySize)
{
}

void HVQiPhoneArticleSprinkleView::didInit()
{
    HVQiPhoneArticleSubview::didInit();
    // Must follow the base didInit, which resets the highlighted alpha to the current alpha; set
    // earlier, the 0.7 would be lost and a touch would not dim the view.
    setHighlightedAlpha(0.7);
    m_posterView = core::make<HVQMediaPosterView>();
    m_posterView->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_posterView->setBackgroundColor(hvqcolor::gray246Color());
    m_posterView->setCanShowMediaPlaceholderIcon(true);
    m_posterView->setIsLargeDisplay(isLargeDisplay());
    addSubview(m_posterView);
    m_iconView = core::make<ui::ImageView>(gfx::Rect {});
    addSubview(m_iconView);
    // Iterates over addresses of the members so that the loop can assign them. Zero lines means no
    // limit, which lets the texts wrap to the heights measured in layoutForSize.
    for (auto* label : { &m_kickerLabel, &m_captionLabel, &m_creditLabel }) {
        *label = core::make<ui::Label>();
        (*label)->setBackgroundColor(gfx::Color::whiteColor());
        (*label)->setNumberOfLines(0);
        addSubview(*label);
    }
    // Added after the poster so that it lies in front of it; layoutForSize gives both the same
    // frame.
    m_shareOverlayView = core::make<HVQVideoShareOverlayView>();
    m_shareOverlayView->setHidden(true);
    addSubview(m_shareOverlayView);
}

std::shared_ptr<text::Font> HVQiPhoneArticleSprinkleView::multimediaKickerFont()
{
    return preferredFontForSprinkleViewKicker();
}
std::shared_ptr<text::Font> HVQiPhoneArticleSprinkleView::multimediaTitleFont()
{
    return preferredFontForSprinkleViewMultimediaTitle();
}
std::shared_ptr<text::Font> HVQiPhoneArticleSprinkleView::multimediaCaptionFont()
{
    return preferredFontForSprinkleViewMultimediaCaption();
}

void HVQiPhoneArticleSprinkleView::setMedia(std::shared_ptr<HVQMultimedia> media, bool animated)
{
    // The picture's proportions are not taken from the media here. They come from setMediaSize,
    // and without them the poster gets no height.
    m_posterView->setMedia(std::move(media), animated);
}

void HVQiPhoneArticleSprinkleView::setShareOverlayHidden(bool hidden)
{
    HVQiPhoneArticleSubview::setShareOverlayHidden(hidden);
    // The poster's own button is the overlay's opposite: hiding the overlay shows the button, and
    // showing the overlay hides it, so the two do not compete over the same picture.
    m_posterView->multimediaButton()->setHidden(!hidden);
}

void HVQiPhoneArticleSprinkleView::setKicker(std::string const& kicker)
{
    // An empty text has length 0, which makes layoutForSize drop the kicker and its spacing.
    m_kickerLabel->setAttributedText(kicker.empty()
            ? text::AttributedString()
            : styled(kicker, multimediaKickerFont(), hvqcolor::gray102Color(), 0));
}

void HVQiPhoneArticleSprinkleView::setMultimediaTitle(std::string const& title)
{
    // The title shares m_captionLabel with setAttributedCaptionAndCredit, so whichever is called
    // last decides what is shown.
    m_captionLabel->setAttributedText(
        title.empty() ? text::AttributedString() : styled(title, multimediaTitleFont(), hvqcolor::gray51Color(), 2));
}

void HVQiPhoneArticleSprinkleView::setMultimediaCaption(std::string const& caption)
{
    m_creditLabel->setAttributedText(caption.empty()
            ? text::AttributedString()
            : styled(caption, multimediaCaptionFont(), hvqcolor::gray102Color(), 2));
}

void HVQiPhoneArticleSprinkleView::setAttributedCaptionAndCredit(
    text::AttributedString text, core::Range captionIntroRange, core::Range captionRange)
{
    // The text arrives already styled. The caption range is kept so that updatePreferredFonts can
    // later tell caption from credit, which it does only when the image flag is set.
    m_captionIntroRange = captionIntroRange;
    m_sprinkleImageCaptionRange = captionRange;
    m_captionLabel->setAttributedText(std::move(text));
}

void HVQiPhoneArticleSprinkleView::updatePreferredFonts()
{
    setFontOver(*m_kickerLabel, multimediaKickerFont(), { 0, m_kickerLabel->attributedText().length() });
    if (m_isImageSprinkleView) {
        auto const length = m_captionLabel->attributedText().length();
        setFontOver(*m_captionLabel, preferredFontForCaption(), m_sprinkleImageCaptionRange);
        // Everything after the caption counts as credit. With a text of 50 and a caption range of
        // 0 to 30, the credit gets 20 characters from position 30. The minimum keeps the remaining
        // length from going below zero when the range reaches past the text.
        auto const creditStart = std::min(m_sprinkleImageCaptionRange.end(), length);
        setFontOver(*m_captionLabel, preferredFontForArticleCredit(), { creditStart, length - creditStart });
        return;
    }
    setFontOver(*m_captionLabel, multimediaTitleFont(), { 0, m_captionLabel->attributedText().length() });
    setFontOver(*m_creditLabel, multimediaCaptionFont(), { 0, m_creditLabel->attributedText().length() });
}

gfx::Size HVQiPhoneArticleSprinkleView::sizeThatFits(gfx::Size size) const
{
    // The cast is needed because layoutForSize is shared with the committing pass. With false it
    // sets no frames, though it may still hand the icon image to its view.
    return const_cast<HVQiPhoneArticleSprinkleView*>(this)->layoutForSize(size, false);
}

void HVQiPhoneArticleSprinkleView::layoutSubviews()
{
    HVQiPhoneArticleSubview::layoutSubviews();
    layoutForSize(bounds().size, true);
}

// Works from top to bottom, with textTop as the running position. On a standard display 320 wide,
// the picture is ceil(160 - 32) = 128 wide at x 16, and the text starts at 156 with width 144. On
// a large display the picture takes all 320 and the text gets 288 from x 16.
gfx::Size HVQiPhoneArticleSprinkleView::layoutForSize(gfx::Size size, bool commitLayout)
{
    double const W = size.width;
    double const H = size.height;
    bool const large = isLargeDisplay();
    double imageX = large ? 0 : M;
    double w = large ? W : std::ceil(W * 0.5 - 2 * M);
    double textX = large ? M : w + 28;
    double textWidth = large ? W - 2 * M : w + M;

    // A picture without a usable size takes no room rather than dividing
    // by zero or stretching to infinity.
    bool const hasPictureSize = m_mediaSize.width > 0 && m_mediaSize.height > 0;
    // Keeps the media's proportions: media of 200 by 100 shown 128 wide becomes 64 high.
    double h = hasPictureSize ? std::ceil(w / (m_mediaSize.width / m_mediaSize.height)) : 0;
    // textX and textWidth were computed before this, so the text column keeps its place when the
    // picture collapses.
    if (!hasPictureSize)
        w = 0;
    gfx::Rect poster { imageX, M, w, h };
    // Large: below the picture with a gap of 12. Standard: 3 above the picture's top edge, at 13.
    double textTop = large ? M + h + 12 : M - 3;

    auto const buttonImage = m_posterView->multimediaButton()->imageForState(ui::ControlStateNormal);
    gfx::Rect icon = m_iconView->frame();
    gfx::Rect const iconBefore = icon;
    // The poster gives up its room. With an icon 24 wide and a width of 320, the text starts at 50
    // and is 254 wide, ending at 304, one margin from the right edge. Without an icon it spans
    // both margins.
    if (m_isInteractiveWithoutImage) {
        poster = {};
        if (buttonImage && m_iconImage) {
            auto const iconSize = m_iconImage->size();
            icon = { M, M, iconSize.width, iconSize.height };
            m_iconView->setImage(m_iconImage);
            textX = M + iconSize.width + 10;
            textWidth = W - (M + iconSize.width) - M - 10;
        } else {
            textX = M;
            textWidth = W - 2 * M;
            icon = {};
        }
    }

    gfx::Rect kicker {};
    // A kicker 14 high in the standard layout sits at y 14 and moves the title from 13 to 31.
    if (m_kickerLabel->attributedText().length()) {
        auto fitted = m_kickerLabel->sizeThatFits({ textWidth, H });
        kicker = { textX, textTop + 1, fitted.width, fitted.height };
        textTop += fitted.height + 4;
    }

    gfx::Rect caption;
    // Cannot coincide with the icon placement above, which needs a button image. On a large
    // display 320 wide, an icon of width 20 puts the title at x 44 with 252 left for it.
    if (!buttonImage && m_iconImage) {
        auto const iconSize = m_iconImage->size();
        icon = { M, textTop, iconSize.width, iconSize.height };
        m_iconView->setImage(m_iconImage);
        auto fitted = m_captionLabel->sizeThatFits({ textWidth - iconSize.width - M, H });
        caption = { textX + iconSize.width + M * 0.5, textTop, fitted.width, fitted.height };
    } else {
        auto fitted = m_captionLabel->sizeThatFits({ textWidth, H });
        caption = { textX, textTop, fitted.width, fitted.height };
    }
    double bottom = std::max(caption.maxY(), iconBefore.maxY());

    gfx::Rect credit {};
    if (m_creditLabel->attributedText().length()) {
        auto fitted = m_creditLabel->sizeThatFits({ textWidth, H });
        // The gap is 4.5, or 7.5 for a promo insert.
        credit = { textX, bottom + 4.5 + (m_isPromoSprinkleView ? 3 : 0), fitted.width, fitted.height };
        bottom = credit.maxY();
    }

    if (commitLayout) {
        m_iconView->setFrame(icon);
        m_posterView->setFrame(poster);
        m_kickerLabel->setFrame(kicker);
        m_captionLabel->setFrame(caption);
        m_creditLabel->setFrame(credit);
        m_shareOverlayView->setFrame(poster);
        // An inline video takes over the poster's frame, so poster and overlay are hidden to leave
        // the player uncovered.
        if (auto video = videoView()) {
            setShareOverlayHidden(true);
            m_posterView->setHidden(true);
            video->setFrame(poster);
        }
    }
    if (m_displaySize == 0)
        m_posterView->setShouldScaleMediaPlaceholderIcon(true);

    double const picture = m_isInteractiveWithoutImage ? (m_iconImage ? m_iconImage->size().height : 0) : h;
    // The taller column wins. A picture 64 high needs 96 and a text ending at 100 needs 116, so
    // 116 is used and 120 returned. An overflow insert takes off 24 first and returns 96.
    double height = std::max(picture + 2 * M, bottom + M);
    if (m_isOverflowMediaView)
        height -= 1.5 * M;
    return { W, height + 4 };
}
