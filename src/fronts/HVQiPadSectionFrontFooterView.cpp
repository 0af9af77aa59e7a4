/*
 * Lays out the two controls for a section: a footer with a "More in" text and a plus beside it,
 * and the floating minus for an expanded one. Both build their subviews in didInit, which has to
 * run before a section is set or layout happens, as those steps use the subviews unchecked.
 * Setting a section stores the styled text and asks for layout, which measures that text to place
 * the label and then the plus.
 */
#include "fronts/HVQiPadSectionFrontFooterView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "fronts/HVQFrontFonts.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/text/StringDrawing.h"

#include <cmath>

void HVQiPadSectionFrontFooterView::didInit()
{
    setupExtraPlusImageView();
    setupMoreInLabel();
}

void HVQiPadSectionFrontFooterView::setupExtraPlusImageView()
{
    m_extraPlusImageView = core::make<ui::ImageView>(gfx::Rect { 0, 0, 19, 19 });
    m_extraPlusImageView->setImage(HVQNamedImages::sectionFrontMoreInPlusImage());
    addSubview(m_extraPlusImageView);
}

void HVQiPadSectionFrontFooterView::setupMoreInLabel()
{
    m_moreInLabel = core::make<ui::Label>();
    m_moreInLabel->setFont(HVQFrontFonts::kickerFontOfSize(20));
    m_moreInLabel->setAlpha(1);
    m_moreInLabel->setTextAlignment(text::TextAlignment::Center);
    addSubview(m_moreInLabel);
}

void HVQiPadSectionFrontFooterView::setTapRecognizer(std::shared_ptr<ui::TapGestureRecognizer> recognizer)
{
    // Setting the same recognizer again changes nothing. Otherwise the old one is removed first,
    // so one tap can't fire two handlers; null just removes it.
    if (recognizer == m_tapRecognizer)
        return;
    if (m_tapRecognizer)
        removeGestureRecognizer(m_tapRecognizer.get());
    m_tapRecognizer = std::move(recognizer);
    if (m_tapRecognizer)
        addGestureRecognizer(m_tapRecognizer);
}

void HVQiPadSectionFrontFooterView::setBackgroundColor(std::optional<gfx::Color> color)
{
    ui::CollectionReusableView::setBackgroundColor(color);
    // The colour can be set before didInit has made the subviews, hence the checks.
    if (m_moreInLabel)
        m_moreInLabel->setBackgroundColor(color);
    if (m_extraPlusImageView)
        m_extraPlusImageView->setBackgroundColor(color);
}

text::AttributedString HVQiPadSectionFrontFooterView::moreInTextForTitle(std::string_view title)
{
    if (title.empty())
        return {};
    auto tint = hvqcolor::applicationTintColor();
    text::AttributedString string("More in ",
        { { std::string(text::attr::Font), HVQFrontFonts::helveticaNeueLightFontOfSize(16) },
            { std::string(text::attr::ForegroundColor), tint } });
    string.append(text::AttributedString(title,
        { { std::string(text::attr::Font), HVQFrontFonts::helveticaNeueMediumFontOfSize(16) },
            { std::string(text::attr::ForegroundColor), tint } }));
    return string;
}

void HVQiPadSectionFrontFooterView::setSection(HVQSection const* section)
{
    // A reused footer must not keep the title of the section it showed before.
    std::string title = section ? section->title() : std::string();
    m_moreInLabel->setAttributedText(moreInTextForTitle(title));
    setNeedsLayout();
}

void HVQiPadSectionFrontFooterView::layoutSubviews()
{
    auto b = bounds();
    auto const& string = m_moreInLabel->attributedText();
    gfx::Rect measured = string.length() == 0
        ? gfx::Rect {}
        : text::StringDrawing::boundingRect(string, b.size, text::StringDrawing::UsesLineFragmentOrigin);
    double tw = measured.width();
    double th = measured.height();
    double midX = b.midX();
    double midY = b.midY();
    // Half the plus's 19 is added to x so that plus and label are centred together. In bounds of
    // 768 by 100 with text 150 by 20, x is ceil(384 - 85 + 9.5) = 309 and y is 30.
    m_moreInLabel->setFrame(
        { std::ceil(midX - (tw + 20) * 0.5 + 9.5), std::ceil(midY - th), std::ceil(tw + 20), std::ceil(th) });
    auto label = m_moreInLabel->frame();
    // Centring first gives the plus its vertical place; the next frame keeps that y, rounded up,
    // and moves x to the label's left: 309 - 19 + 1 = 291.
    m_extraPlusImageView->setCenter({ label.midX(), label.midY() });
    auto plus = m_extraPlusImageView->frame();
    m_extraPlusImageView->setFrame({ label.minX() - plus.width() + 1, std::ceil(plus.minY()), 19, 19 });
    // The plus overlaps the label by one point, and the label was added later, so its background
    // would cover that edge.
    bringSubviewToFront(m_extraPlusImageView.get());
}

HVQiPadSectionFrontExpandedFooter::HVQiPadSectionFrontExpandedFooter()
    : HVQiPadSectionFrontExpandedFooter(gfx::Rect {})
{
}

HVQiPadSectionFrontExpandedFooter::HVQiPadSectionFrontExpandedFooter(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQiPadSectionFrontExpandedFooter::didInit()
{
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    m_imageView = core::make<ui::ImageView>(HVQNamedImages::sectionFrontMoreInMinusImage());
    addSubview(m_imageView);
}

gfx::Rect HVQiPadSectionFrontExpandedFooter::tappableRect() const
{
    auto c = m_imageView->center();
    // The area reaches beyond a footer 100 high: with the centre at y 50 it runs from -50 to 150.
    return { c.x - 100, c.y - 100, 200, 200 };
}

void HVQiPadSectionFrontExpandedFooter::layoutSubviews()
{
    auto b = bounds();
    m_imageView->setCenter({ b.midX(), b.midY() });
}

// Touches outside the tappable area fall through to the views beneath, so the full-width footer
// doesn't block them.
ui::View* HVQiPadSectionFrontExpandedFooter::hitTest(gfx::Point p, ui::Event*)
{
    return tappableRect().contains(p) ? this : nullptr;
}
