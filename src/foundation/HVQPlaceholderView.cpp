/*
 * Draws a bordered grey box with a centred label. m_text holds the full text, line breaks
 * included, while the label may show a one-line form of it that layoutSubviews derives again on
 * each pass. Changing the text therefore asks for a new layout.
 */
#include "foundation/HVQPlaceholderView.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

HVQPlaceholderView::HVQPlaceholderView(gfx::Rect frame, std::string label)
    : ui::View(frame)
    , m_text(std::move(label))
{
}

void HVQPlaceholderView::didInit()
{
    setBackgroundColor(gfx::Color::white(0.92));
    setClipsToBounds(true);
    layer().setBorderWidth(1);
    layer().setBorderColor(gfx::Color::white(0.6));
    m_label = core::make<ui::Label>();
    m_label->setFont(text::Font::systemFont(13));
    m_label->setTextColor(gfx::Color::white(0.35));
    m_label->setTextAlignment(text::TextAlignment::Center);
    m_label->setNumberOfLines(0);
    m_label->setText(m_text);
    addSubview(m_label);
}

void HVQPlaceholderView::setLabel(std::string label)
{
    m_text = std::move(label);
    if (m_label)
        m_label->setText(m_text);
    setNeedsLayout();
}

void HVQPlaceholderView::layoutSubviews()
{
    if (!m_label)
        return;
    auto bounds = this->bounds();
    // A box too short for several lines puts its label on one.
    std::string text = m_text;
    // Below 40 points "Ad\n300x250" is shown as "Ad · 300x250"; m_text itself stays as it was.
    if (bounds.height() < 40) {
        for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
            text.replace(at, 1, " · ");
    }
    if (m_label->text() != text)
        m_label->setText(text);
    // Leaves 4 points on each side; a box narrower than 8 points gets width 0, not a negative one.
    double width = std::max(0.0, bounds.width() - 8);
    auto fitted = m_label->sizeThatFits({ width, bounds.height() });
    double height = std::min(fitted.height, bounds.height());
    m_label->setFrame({ 4, std::floor((bounds.height() - height) / 2), width, height });
}
