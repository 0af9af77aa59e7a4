/*
 * Builds a label and two arrow pictures, then places them around the middle of the view. The parts
 * are made in the constructor and attached in didInit. Layout measures the label's text first, and
 * both arrows take their places from the label's resulting frame.
 */
#include "articles/HVQSwipeReminderView.h"

#include "foundation/HVQNamedImages.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/StringDrawing.h"

HVQSwipeReminderView::HVQSwipeReminderView()
    : HVQSwipeReminderView(gfx::Rect {})
{
}

HVQSwipeReminderView::HVQSwipeReminderView(gfx::Rect frame)
    : ui::View(frame)
{
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_textLabel = core::make<ui::Label>();
    m_textLabel->setFont(textLabelFont());
    m_textLabel->setTextColor(gfx::Color::white(0.5));
    m_leftArrowImageView = core::make<ui::ImageView>(HVQNamedImages::swipeReminderLeftArrowImage());
    m_rightArrowImageView = core::make<ui::ImageView>(HVQNamedImages::swipeReminderRightArrowImage());
}

void HVQSwipeReminderView::didInit()
{
    addSubview(m_textLabel);
    addSubview(m_leftArrowImageView);
    addSubview(m_rightArrowImageView);
}

std::shared_ptr<text::Font> HVQSwipeReminderView::textLabelFont() { return brasselMediumFontOfSize(10); }

// Asks for a new layout, since the flag takes effect in layoutSubviews alone.
void HVQSwipeReminderView::setNeedsToAdjustVerticalAlignment(bool value)
{
    m_needsToAdjustVerticalAlignment = value;
    setNeedsLayout();
}

void HVQSwipeReminderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    text::Attributes attributes;
    if (auto font = textLabelFont())
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::Kern)] = 0.3;
    // The label's plain text is measured with this font and kerning, so attributes the label
    // carries itself don't count towards the width.
    text::AttributedString measured(m_textLabel->attributedText().string(), attributes);
    auto const box
        = text::StringDrawing::boundingRect(measured, bounds().size, text::StringDrawing::UsesLineFragmentOrigin);
    double const tw = box.size.width;
    double const th = box.size.height;
    double const v = m_needsToAdjustVerticalAlignment ? 3.5 : 0;
    double const mx = bounds().midX();
    double const my = bounds().midY();
    // In bounds of 320 by 40, text of 100 by 12 lands at x 110, y 13.5; with the adjustment on, y
    // is 17.
    m_textLabel->setFrame({ mx - tw * 0.5, v + my - th * 0.5 - 0.5, tw, th });
    auto arrowSize = [](ui::ImageView const& view) { return view.image() ? view.image()->size() : gfx::Size {}; };
    auto const left = arrowSize(*m_leftArrowImageView);
    // Must follow the label's frame. With the label at x 110, an arrow 10 wide stands at x 90,
    // leaving a gap of 10. An arrow without a picture gets an empty size.
    m_leftArrowImageView->setFrame(
        { m_textLabel->frame().minX() - left.width - 10, v + my - left.height * 0.5, left.width, left.height });
    auto const right = arrowSize(*m_rightArrowImageView);
    m_rightArrowImageView->setFrame(
        { m_textLabel->frame().maxX() + 10, v + my - right.height * 0.5, right.width, right.height });
}
