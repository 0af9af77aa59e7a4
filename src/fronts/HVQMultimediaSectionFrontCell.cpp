/*
 * Builds and lays out a cell that stacks an image, a kicker and a headline, with an icon and a
 * share overlay over the image. Fonts, image height, width and icon come from virtual getters, so
 * one layout serves subclasses with other values. The static methods work out a stack's height
 * from an item and given attributes without needing a cell, using the same paddings as the layout.
 * The text setters fill the labels, and layoutSubviews then sizes them to their content. The icon
 * and the overlay share one switch: one of them is hidden whenever the other is not.
 */
#include "fronts/HVQMultimediaSectionFrontCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/ViewAdditions.h"
#include "fronts/HVQFrontText.h"
#include "fronts/HVQMultimediaSectionFrontItem.h"
#include "text/HVQBrandFonts.h"
#include "video/HVQVideoShareOverlayView.h"

#include "platform/core/Make.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

std::shared_ptr<text::Font> HVQMultimediaSectionFrontCell::baseKickerFont() { return brasselMediumFontOfSize(10); }
std::shared_ptr<text::Font> HVQMultimediaSectionFrontCell::baseHeadlineFont() { return quelmontMediumFontOfSize(14); }

// Takes the longer side of the screen, so the answer does not change with rotation: 320 by 568 and
// 568 by 320 both pass, while 320 by 480 fails.
bool HVQMultimediaSectionFrontCell::interfaceIsTall()
{
    if (!isiPhoneUserInterface())
        return false;
    auto bounds = ui::Screen::main().bounds();
    return std::max(bounds.size.width, bounds.size.height) >= 568;
}

// Both conditions must hold, so a screen that is too short, or not a phone's, keeps the narrow
// width in every orientation.
bool HVQMultimediaSectionFrontCell::shouldReturnWiderCell()
{
    auto orientation = static_cast<int>(ui::Screen::main().interfaceOrientation());
    return (orientation == 3 || orientation == 4) && interfaceIsTall();
}

// The width is worked out on each call, so a value kept across a rotation can go stale.
double HVQMultimediaSectionFrontCell::baseCellWidth() { return shouldReturnWiderCell() ? 170 : 139; }

// The font alone does not settle the height of a headline: the line spacing of 2 adds to it
// whenever the text wraps. Measuring and drawing must therefore both take their attributes from
// here.
text::Attributes HVQMultimediaSectionFrontCell::headlineAttributesWithFont(std::shared_ptr<text::Font> font)
{
    text::ParagraphStyle style;
    style.setLineSpacing(2);
    return { { std::string(text::attr::Font), text::AttributeValue(std::move(font)) },
        { std::string(text::attr::ParagraphStyle), text::AttributeValue(style) } };
}

// Carries no paragraph style, so kicker lines get no extra spacing, unlike headline lines.
text::Attributes HVQMultimediaSectionFrontCell::kickerAttributesWithFont(std::shared_ptr<text::Font> font)
{
    return { { std::string(text::attr::Font), text::AttributeValue(std::move(font)) } };
}

// Goes through the virtual font getter, so a subclass that overrides only the font gets matching
// attributes.
text::Attributes HVQMultimediaSectionFrontCell::headlineAttributes() const
{
    return headlineAttributesWithFont(headlineFont());
}

text::Attributes HVQMultimediaSectionFrontCell::kickerAttributes() const
{
    return kickerAttributesWithFont(kickerFont());
}

double HVQMultimediaSectionFrontCell::heightForHeadline(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width)
{
    return cappedTextHeight(text, attributes, width, headlineHeightLimit);
}

double HVQMultimediaSectionFrontCell::heightForKicker(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width)
{
    return cappedTextHeight(text, attributes, width, kickerHeightLimit);
}

// The three paddings count even when a text is empty. With no image, a kicker of 12 and a headline
// of 34 give 0 + 6 + 12 + 4 + 34 + 12 = 68; with both texts empty the result is still 22. The
// height limits cap the text part at 50 + 150, so without an image the stack never exceeds 222.
double HVQMultimediaSectionFrontCell::stackHeight(HVQMultimediaSectionFrontItem const& item,
    text::Attributes const& kickerAttributes, text::Attributes const& headlineAttributes, double imageHeight,
    double width)
{
    return imageHeight + paddingAboveKicker + heightForKicker(item.kicker(), kickerAttributes, width)
        + paddingAboveHeadline + heightForHeadline(item.title(), headlineAttributes, width) + paddingBelowHeadline;
}

// Being static, this cannot see a subclass's overrides: it measures with the base fonts, the base
// width and no image. A cell type with other values has to call stackHeight with its own.
double HVQMultimediaSectionFrontCell::cellHeightForSectionFrontItem(HVQMultimediaSectionFrontItem const& item)
{
    return stackHeight(item, kickerAttributesWithFont(baseKickerFont()), headlineAttributesWithFont(baseHeadlineFont()),
        0, baseCellWidth());
}

// Calls virtual getters for the fonts and the icon, which reach a subclass's overrides only once
// the object is fully constructed; the same calls in the constructor would get the base values.
void HVQMultimediaSectionFrontCell::didInit()
{
    HVQCollectionViewCell::didInit();
    auto background = hvqcolor::multimediaSectionBackgroundColor();
    setBackgroundColor(background);
    contentView().setBackgroundColor(background);

    m_imageView = core::make<ui::ImageView>(gfx::Rect {});
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(background);
    contentView().addSubview(m_imageView);

    m_kickerLabel = core::make<ui::Label>(gfx::Rect {});
    m_kickerLabel->setFont(kickerFont());
    m_kickerLabel->setNumberOfLines(0);
    m_kickerLabel->setBackgroundColor(background);
    m_kickerLabel->setTextColor(hvqcolor::kickerColor());
    contentView().addSubview(m_kickerLabel);

    m_headlineLabel = core::make<ui::Label>(gfx::Rect {});
    m_headlineLabel->setFont(headlineFont());
    m_headlineLabel->setNumberOfLines(0);
    m_headlineLabel->setBackgroundColor(background);
    m_headlineLabel->setTextColor(gfx::Color::black());
    contentView().addSubview(m_headlineLabel);

    // Added after the image view so that it draws on top of it; the share overlay follows and
    // covers both.
    m_overlayIconImageView = core::make<ui::ImageView>(gfx::Rect {});
    m_overlayIconImageView->setImage(overlayIconImage());
    contentView().addSubview(m_overlayIconImageView);

    m_shareOverlayView = core::make<HVQVideoShareOverlayView>();
    // Starts hidden, which leaves the icon as the visible one of the pair.
    m_shareOverlayView->setHidden(true);
    contentView().addSubview(m_shareOverlayView);
}

void HVQMultimediaSectionFrontCell::setHeadlineText(std::optional<std::string> text)
{
    // An unchanged text returns early and saves building the attributed string again. The font is
    // read only when the text changes, so a later font change does not reach the label by itself.
    if (text == m_headlineText)
        return;
    m_headlineText = std::move(text);
    // An empty text keeps the label's previous one, as the cell always did.
    if (m_headlineText && !m_headlineText->empty())
        m_headlineLabel->setAttributedText(text::AttributedString(*m_headlineText, headlineAttributes()));
}

void HVQMultimediaSectionFrontCell::setKickerText(std::optional<std::string> text)
{
    if (text == m_kickerText)
        return;
    m_kickerText = std::move(text);
    if (m_kickerText && !m_kickerText->empty())
        m_kickerLabel->setAttributedText(text::AttributedString(*m_kickerText, kickerAttributes()));
}

bool HVQMultimediaSectionFrontCell::shareOverlayHidden() const { return m_shareOverlayView->isHidden(); }

// Switches both views together; layoutSubviews derives the icon's state from the overlay again, so
// the two stay opposite after a layout pass.
void HVQMultimediaSectionFrontCell::setShareOverlayHidden(bool hidden)
{
    m_shareOverlayView->setHidden(hidden);
    m_overlayIconImageView->setHidden(!hidden);
}

std::function<void()> HVQMultimediaSectionFrontCell::playButtonTappedBlock() const
{
    return m_shareOverlayView->playButtonTappedBlock();
}

void HVQMultimediaSectionFrontCell::setPlayButtonTappedBlock(std::function<void()> block)
{
    m_shareOverlayView->setPlayButtonTappedBlock(std::move(block));
}

std::function<void()> HVQMultimediaSectionFrontCell::shareButtonTappedBlock() const
{
    return m_shareOverlayView->shareButtonTappedBlock();
}

void HVQMultimediaSectionFrontCell::setShareButtonTappedBlock(std::function<void()> block)
{
    m_shareOverlayView->setShareButtonTappedBlock(std::move(block));
}

// Dims at once, so that a touch shows immediately, but fades back over 0.3 seconds.
void HVQMultimediaSectionFrontCell::setHighlighted(bool highlighted)
{
    HVQCollectionViewCell::setHighlighted(highlighted);
    if (highlighted) {
        m_imageView->setAlpha(0.87);
        m_kickerLabel->setAlpha(0.55);
        m_headlineLabel->setAlpha(0.55);
        return;
    }
    // Weak references keep the animation block from prolonging the life of the views; a view that
    // is gone by then is skipped.
    std::weak_ptr<ui::View> image = m_imageView, kicker = m_kickerLabel, headline = m_headlineLabel;
    ui::View::animate(0.3, [image, kicker, headline] {
        for (auto const& view : { image.lock(), kicker.lock(), headline.lock() }) {
            if (view)
                view->setAlpha(1.0);
        }
    });
}

void HVQMultimediaSectionFrontCell::layoutSubviews()
{
    HVQCollectionViewCell::layoutSubviews();
    double width = cellWidth();
    // The frames below build on this one from top to bottom, so the image has to be placed first.
    gfx::Rect image { { 0, yOriginForImageView() }, { width, imageHeight() } };
    m_imageView->setFrame(image);
    if (m_imageView->image())
        m_overlayIconImageView->setFrame({ { 8, image.maxY() - 38 }, { 29, 27 } });
    else
        m_overlayIconImageView->setFrame({});
    double kickerHeight = sizeThatFitsWithinWidth(*m_kickerLabel, width).height;
    m_kickerLabel->setFrame({ { 0, image.maxY() + paddingAboveKicker }, { width, kickerHeight } });
    double headlineHeight = sizeThatFitsWithinWidth(*m_headlineLabel, width).height;
    // Starts from the kicker's new frame, so the kicker must be laid out before the headline.
    m_headlineLabel->setFrame(
        { { 0, m_kickerLabel->frame().maxY() + paddingAboveHeadline }, { width, headlineHeight } });
    m_shareOverlayView->setFrame(image);
    m_overlayIconImageView->setHidden(!m_shareOverlayView->isHidden());
}

// The frame given here lasts until the next layoutSubviews, which puts the overlay back over the
// image.
void HVQMultimediaSectionFrontCell::layoutShareOverlayViewWithFrame(gfx::Rect frame)
{
    m_shareOverlayView->setFrame(frame);
    contentView().bringSubviewToFront(m_shareOverlayView.get());
}
