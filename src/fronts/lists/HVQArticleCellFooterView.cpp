/*
 * Draws a time stamp in one label and computes beforehand how tall the strip must be. Measuring
 * and drawing use the same styled string, so the height matches the text shown. The label is made
 * in didInit, which must run before a time stamp is set or a layout happens.
 */
#include "fronts/lists/HVQArticleCellFooterView.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQHTMLTranslationStyling.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

using namespace hvqcolor;

namespace {

constexpr float verticalSpace = 17;
constexpr float minimumHeight = 45;

text::AttributedString timestampAttributedString(std::string const& text)
{
    text::Attributes attributes;
    if (auto font = preferredFontForSectionFrontDate())
        attributes[std::string(text::attr::Font)] = std::shared_ptr<text::Font const>(font);
    attributes[std::string(text::attr::ForegroundColor)] = gray165Color();
    return text::AttributedString(std::string_view(text), std::move(attributes));
}

}

HVQArticleCellFooterView::HVQArticleCellFooterView() = default;

void HVQArticleCellFooterView::didInit()
{
    m_label = core::make<ui::Label>();
    addSubview(m_label);
}

// A text 20 high gives 20 + 2 * 17 = 54; a missing or empty one gives 34, raised to 45.
float HVQArticleCellFooterView::heightForFooterWithTimestampString(std::optional<std::string> const& timestamp)
{
    double text = 0;
    // The huge width keeps the text from wrapping, so one line's height is measured.
    if (timestamp && !timestamp->empty())
        text = attributedTextHeightForWidth(timestampAttributedString(*timestamp), FLT_MAX);
    return std::max(static_cast<float>(text) + 2 * verticalSpace, minimumHeight);
}

void HVQArticleCellFooterView::setTimestampString(std::optional<std::string> timestamp)
{
    m_timestamp = std::move(timestamp);
    if (m_timestamp)
        m_label->setAttributedText(timestampAttributedString(*m_timestamp));
    else
        m_label->setText({});
    setNeedsLayout();
}

void HVQArticleCellFooterView::setInsets(gfx::EdgeInsets insets)
{
    m_insets = insets;
    setNeedsLayout();
}

void HVQArticleCellFooterView::layoutSubviews()
{
    auto b = bounds();
    auto const& margins = m_insets;
    // Bounds lower than 34 give a label of height 0, not a negative one.
    m_label->setFrame({ margins.left, verticalSpace, b.width() - margins.left - margins.right,
        std::max(0.0, b.height() - 2 * verticalSpace) });
}
