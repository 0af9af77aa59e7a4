/*
 * Lays out a columnist's photo, byline and hairline as one narrow column, with sizes that depend
 * on whether the device is a phone. The constructor builds the three subviews and didInit attaches
 * them. One calculation, computeFrames, serves both measuring and layout, so the size reported and
 * the frames applied agree. A new byline asks for layout, because its height moves the hairline.
 */
#include "articles/HVQAuthorImageView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/ImageAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/core/TextBoundaries.h"
#include "platform/gfx/Image.h"
#include "platform/text/StringDrawing.h"

#include <cfloat>
#include <cmath>

HVQAuthorImageView::HVQAuthorImageView()
    : HVQAuthorImageView(gfx::Rect {})
{
}

HVQAuthorImageView::HVQAuthorImageView(gfx::Rect frame)
    : ui::View(frame)
{
    setupImageView();
    setupBylineLabel();
    setupLineSeparator();
}

void HVQAuthorImageView::didInit()
{
    addSubview(m_imageView);
    addSubview(m_bylineLabel);
    addSubview(m_separator);
}

float HVQAuthorImageView::viewDimension() { return isiPhoneUserInterface() ? 75 : 90; }

float HVQAuthorImageView::rightPadding() { return isiPhoneUserInterface() ? 16 : 18; }

std::shared_ptr<text::Font> HVQAuthorImageView::fontForLabel()
{
    return brasselBoldFontOfSize(isiPhoneUserInterface() ? 10 : 12);
}

// Measures each word alone, because the byline label wraps between words and only a single
// overlong word cannot fit. On a phone the limit is 75 points: a word 75 wide passes, one of 76
// fails. A kicker with no words fits.
bool HVQAuthorImageView::columnistKickerFits(std::string_view kicker)
{
    auto const text = core::toU16(kicker);
    auto const font = fontForLabel();
    text::Attributes attributes;
    if (font)
        attributes[std::string(text::attr::Font)] = font;
    bool fits = true;
    for (auto word : core::wordRanges(text)) {
        text::AttributedString measured(text.substr(word.location, word.length), attributes);
        if (text::StringDrawing::size(measured).width > viewDimension()) {
            fits = false;
            break;
        }
    }
    return fits;
}

void HVQAuthorImageView::setupImageView()
{
    auto const d = viewDimension();
    m_imageView = core::make<ui::ImageView>(gfx::Rect { 0, 0, d, d });
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(hvqcolor::gray246Color());
}

void HVQAuthorImageView::setupBylineLabel()
{
    m_bylineLabel = core::make<ui::Label>();
    m_bylineLabel->setBackgroundColor(gfx::Color::clear());
    m_bylineLabel->setNumberOfLines(0);
    m_bylineLabel->setTextAlignment(text::TextAlignment::Center);
    m_bylineLabel->setFont(fontForLabel());
}

void HVQAuthorImageView::setupLineSeparator()
{
    m_separator = core::make<ui::View>();
    m_separator->setBackgroundColor(gfx::Color::black());
}

void HVQAuthorImageView::setBylineString(std::string byline)
{
    m_bylineString = std::move(byline);
    // Set from the member, since the parameter has been moved from by now.
    m_bylineLabel->setText(m_bylineString);
    setNeedsLayout();
}

void HVQAuthorImageView::setupImageForImageView(std::shared_ptr<gfx::Image const> image)
{
    if (image == m_imageView->image())
        return;
    m_imageView->setImage(image);
    // The grey backing would show through the transparent parts of the photo.
    if (image && !::isOpaque(*image))
        m_imageView->setBackgroundColor(gfx::Color::clear());
}

float HVQAuthorImageView::separatorHeight() const { return pixelHeight(); }

// On a phone, a byline measured 23.2 high gets a label at y 83, 24 high, so the separator lands at
// 107 + 8 = 115. With no byline the separator moves up to 83.
HVQAuthorImageView::Frames HVQAuthorImageView::computeFrames() const
{
    Frames frames;
    double const d = viewDimension();
    double b = d;
    if (!m_bylineLabel->text().empty()) {
        auto fitted = m_bylineLabel->sizeThatFits({ d, FLT_MAX });
        frames.label = { 0, d + 8, d, std::ceil(fitted.height) };
        b = frames.label.maxY();
    }
    // Only this width depends on the current bounds; the reported size does not, so measuring
    // works before the view has a frame.
    frames.separator = { 0, b + 8, bounds().size.width - rightPadding(), separatorHeight() };
    frames.size = { viewWidthWithPadding(), frames.separator.maxY() + 20 };
    return frames;
}

gfx::Size HVQAuthorImageView::layoutForSize(gfx::Size, bool commitLayout)
{
    auto frames = computeFrames();
    if (commitLayout) {
        m_bylineLabel->setFrame(frames.label);
        m_separator->setFrame(frames.separator);
    }
    return frames.size;
}

gfx::Size HVQAuthorImageView::sizeThatFits(gfx::Size) const { return computeFrames().size; }

void HVQAuthorImageView::layoutSubviews()
{
    ui::View::layoutSubviews();
    layoutForSize(bounds().size, true);
}
