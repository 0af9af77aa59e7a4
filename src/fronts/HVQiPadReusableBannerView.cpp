/*
 * Measures and shows a centred, wrapping headline. Measuring is static and uses the same
 * attributes as the label, so both break lines with one font and line height. The label is created
 * on first use and refilled when the headline changes.
 */
#include "fronts/HVQiPadReusableBannerView.h"

#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"

#include <cfloat>
#include <cmath>

std::shared_ptr<text::Font> HVQiPadReusableBannerView::bannerFont() { return quelmontBoldItalicFontOfSize(34); }

text::Attributes HVQiPadReusableBannerView::bannerAttributes()
{
    text::ParagraphStyle style;
    style.setAlignment(text::TextAlignment::Center);
    style.setLineHeightMultiple(1.15);
    return { { std::string(text::attr::ParagraphStyle), text::AttributeValue(style) },
        { std::string(text::attr::Font), text::AttributeValue(bannerFont()) } };
}

gfx::Rect HVQiPadReusableBannerView::bannerFrameWithBounds(gfx::Rect bounds)
{
    // Insets 16 on both sides: bounds 800 wide give x 16 and width 768. The origin of the bounds
    // is not used.
    return { { 16, 0 }, { bounds.size.width - 32, bounds.size.height } };
}

gfx::Size HVQiPadReusableBannerView::sizeWithHeadline(std::string const& headline, double width)
{
    if (headline.empty())
        return {};
    text::AttributedString string(headline, bannerAttributes());
    // The unlimited height lets the text wrap freely, and UsesLineFragmentOrigin makes the
    // measurement cover several lines instead of one.
    auto rect = text::StringDrawing::boundingRect(
        string, { width - 32, DBL_MAX }, text::StringDrawing::UsesLineFragmentOrigin);
    // Rounds up so that a fractional size such as 40.2 becomes 41 and cuts nothing off.
    return { std::ceil(rect.size.width), std::ceil(rect.size.height) };
}

std::shared_ptr<ui::Label> const& HVQiPadReusableBannerView::bannerLabel()
{
    if (!m_bannerLabel) {
        m_bannerLabel = core::make<ui::Label>(bounds());
        m_bannerLabel->setNumberOfLines(0);
        m_bannerLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        addSubview(m_bannerLabel);
    }
    return m_bannerLabel;
}

void HVQiPadReusableBannerView::setHeadline(std::string headline)
{
    // The label test matters on the first call: an empty headline equals the initial m_headline,
    // yet must still create the label.
    if (headline == m_headline && m_bannerLabel)
        return;
    m_headline = std::move(headline);
    if (m_headline.empty())
        bannerLabel()->setAttributedText({});
    else
        bannerLabel()->setAttributedText(text::AttributedString(m_headline, bannerAttributes()));
}
