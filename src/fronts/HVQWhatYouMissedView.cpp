#include "fronts/HVQWhatYouMissedView.h"

#include "fronts/HVQFrontImages.h"
#include "fronts/HVQFrontText.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQImage.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr gfx::EdgeInsets textInsets { 3, 18, 0, 18 };

text::Attributes teaserAttributes(
    std::shared_ptr<text::Font> font, gfx::Color color, double multiple, bool wordWrapping)
{
    text::ParagraphStyle style;
    style.setLineHeightMultiple(multiple);
    if (wordWrapping)
        style.setLineBreakMode(text::LineBreakMode::WordWrapping);
    text::Attributes attributes;
    if (font)
        attributes.emplace(text::attr::Font, text::AttributeValue(std::move(font)));
    attributes.emplace(text::attr::ForegroundColor, text::AttributeValue(color));
    attributes.emplace(text::attr::ParagraphStyle, text::AttributeValue(style));
    return attributes;
}

bool hasText(std::optional<text::AttributedString> const& string) { return string && string->length() > 0; }

}

void HVQWhatYouMissedView::didInit()
{
    setBackgroundColor(gfx::Color::whiteColor());
    auto background = backgroundColor();
    m_timestampLabel = core::make<ui::Label>();
    m_timestampLabel->setFont(text::Font::systemFont(11));
    m_timestampLabel->setTextColor(hvqcolor::gray144Color());
    m_kickerLabel = core::make<ui::Label>();
    m_kickerLabel->setFont(brasselMediumFontOfSize(12));
    m_kickerLabel->setTextColor(textColorForReadState());
    m_headlineLabel = core::make<HVQTextKitLabelHostView>();
    m_headlineLabel->setInsets(textInsets);
    m_bylineLabel = core::make<HVQTextKitLabelHostView>();
    m_summaryLabel = core::make<HVQTextKitLabelHostView>();
    m_summaryLabel->setInsets(textInsets);
    m_thumbnailImageView = core::make<ui::ImageView>();
    m_thumbnailImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_thumbnailImageView->setClipsToBounds(true);
    m_horizontalRuleView = core::make<ui::View>();
    m_horizontalRuleView->setBackgroundColor(hvqcolor::gray246Color());
    for (ui::View* view : std::initializer_list<ui::View*> { m_timestampLabel.get(), m_kickerLabel.get(),
             m_headlineLabel.get(), m_bylineLabel.get(), m_summaryLabel.get(), m_thumbnailImageView.get() })
        view->setBackgroundColor(background);
    addSubview(m_timestampLabel);
    addSubview(m_kickerLabel);
    addSubview(m_headlineLabel);
    addSubview(m_bylineLabel);
    addSubview(m_summaryLabel);
    addSubview(m_thumbnailImageView);
    addSubview(m_horizontalRuleView);
}

gfx::Color HVQWhatYouMissedView::textColorForReadState() const
{
    return m_isRead ? hvqcolor::defaultHeadlineReadColor() : gfx::Color::black();
}

gfx::Color HVQWhatYouMissedView::bylineColor() const
{
    return m_isRead ? hvqcolor::gray102Color() : hvqcolor::gray128Color();
}

std::optional<text::AttributedString> HVQWhatYouMissedView::attributedStringForHeadline(
    std::optional<std::string> const& text) const
{
    if (!text || text->empty())
        return std::nullopt;
    return text::AttributedString(
        *text, teaserAttributes(quelmontMediumFontOfSize(22), textColorForReadState(), 0.9, false));
}

std::optional<text::AttributedString> HVQWhatYouMissedView::attributedStringForByline(
    std::optional<std::string> const& text) const
{
    if (!text || text->empty())
        return std::nullopt;
    return text::AttributedString(*text, teaserAttributes(quelmontShortFontOfSize(12.25), bylineColor(), 1.05, true));
}

std::optional<text::AttributedString> HVQWhatYouMissedView::attributedStringForSummary(
    std::optional<std::string> const& text, bool) const
{
    if (!text || text->empty())
        return std::nullopt;
    return text::AttributedString(
        *text, teaserAttributes(orvaneRegularFontOfSize(14.5), gfx::Color::black(), 1.3, true));
}

void HVQWhatYouMissedView::setKicker(std::optional<std::string> kicker)
{
    if (kicker && m_kicker && *kicker == *m_kicker)
        return;
    m_kicker = std::move(kicker);
    m_kickerLabel->setText(m_kicker ? core::fromU16(core::uppercased(core::toU16(*m_kicker))) : std::string());
    m_kickerLabel->setTextColor(textColorForReadState());
    setNeedsLayout();
}

void HVQWhatYouMissedView::setTimestamp(std::optional<std::string> timestamp)
{
    if (timestamp && m_timestamp && *timestamp == *m_timestamp)
        return;
    m_timestamp = std::move(timestamp);
    m_timestampLabel->setText(m_timestamp.value_or(std::string()));
    setNeedsLayout();
}

void HVQWhatYouMissedView::setHeadline(std::optional<std::string> headline)
{
    if (headline && m_headline && *headline == *m_headline)
        return;
    m_headline = std::move(headline);
    m_headlineLabel->setAttributedText(std::nullopt);
    m_headlineLabel->setExclusionRect({});
    m_headlineLabel->setAttributedText(attributedStringForHeadline(m_headline));
    setNeedsLayout();
}

void HVQWhatYouMissedView::setByline(std::optional<std::string> byline)
{
    if (byline && m_byline && *byline == *m_byline)
        return;
    m_byline = std::move(byline);
    m_bylineLabel->setAttributedText(std::nullopt);
    m_bylineLabel->setExclusionRect({});
    m_bylineLabel->setAttributedText(attributedStringForByline(m_byline));
    setNeedsLayout();
}

void HVQWhatYouMissedView::setSummary(std::optional<std::string> summary)
{
    if (summary && m_summary && *summary == *m_summary)
        return;
    m_summary = std::move(summary);
    m_summaryLabel->setAttributedText(std::nullopt);
    m_summaryLabel->setExclusionRect({});
    m_summaryLabel->setAttributedText(attributedStringForSummary(m_summary, false));
    setNeedsLayout();
}

void HVQWhatYouMissedView::setImageThumbnail(std::shared_ptr<HVQImage> thumbnail)
{
    if (thumbnail != m_imageThumbnail)
        m_imageThumbnail = std::move(thumbnail);
    m_thumbnailImageView->setImage(m_imageThumbnail ? imageForMultimedia(*m_imageThumbnail) : nullptr);
    setNeedsLayout();
}

void HVQWhatYouMissedView::setIsRead(bool read)
{
    if (read == m_isRead)
        return;
    m_isRead = read;
    m_kickerLabel->setTextColor(textColorForReadState());
    if (m_headline)
        m_headlineLabel->setAttributedText(attributedStringForHeadline(m_headline));
    if (m_summary)
        m_summaryLabel->setAttributedText(attributedStringForSummary(m_summary, m_isRead));
}

double HVQWhatYouMissedView::kickerLabelHeight() const { return m_kicker ? m_kickerLabel->frame().height() : 0; }

gfx::Rect HVQWhatYouMissedView::frameForImageThumbnail() const
{
    double width = frame().width();
    double top = m_kicker ? m_kickerLabel->frame().minY() : m_headlineLabel->frame().minY();
    return { width - thumbnailSide - 16, top + 6, thumbnailSide, thumbnailSide };
}

gfx::Rect HVQWhatYouMissedView::exclusionRectForHeadlineLabel() const
{
    if (!shouldExcludeTextForThumbnail())
        return gfx::Rect::zero();
    auto t = frameForImageThumbnail();
    return { t.minX() - 20, 6, t.width() + 16 + 20, t.height() + 5 };
}

gfx::Rect HVQWhatYouMissedView::exclusionRectForBylineLabel() const
{
    if (!shouldExcludeTextForThumbnail())
        return gfx::Rect::zero();
    auto t = frameForImageThumbnail();
    return { t.minX() - 20, -m_headlineLabel->frame().height(), t.width() + 16 + 20, t.height() + 5 };
}

gfx::Rect HVQWhatYouMissedView::exclusionRectForSummaryLabel(bool bylineShown) const
{
    if (!shouldExcludeTextForThumbnail())
        return gfx::Rect::zero();
    auto t = frameForImageThumbnail();
    double above = m_headlineLabel->frame().height() + (bylineShown ? m_bylineLabel->frame().height() : 0);
    return { t.minX() - 20, -above, t.width() + 16 + 20, t.height() + 6 + 5 - kickerLabelHeight() };
}

void HVQWhatYouMissedView::layoutSubviews()
{
    ui::View::layoutSubviews();
    layoutFramesForSubviews();
}

void HVQWhatYouMissedView::layoutFramesForSubviews()
{
    double w = frame().width();
    m_timestampLabel->setFrame({ 18, 0, w - 36, 38 });
    double rule = pixelHeight();
    m_horizontalRuleView->setFrame({ 0, m_timestampLabel->frame().maxY(), w, rule });
    // From the kicker and headline frames as they stand before this pass.
    m_headlineLabel->setExclusionRect(exclusionRectForHeadlineLabel());
    double y = m_horizontalRuleView->frame().maxY();
    if (!m_kickerLabel->text().empty()) {
        m_kickerLabel->setFrame({ 18, m_horizontalRuleView->frame().maxY() + rule + 7, w - 18, 20 });
        y = m_kickerLabel->frame().maxY();
    } else {
        y += 10;
    }
    double headlineHeight = m_headlineLabel->sizeThatFits({ w, FLT_MAX }).height;
    m_headlineLabel->setFrame({ 0, y, w, headlineHeight });

    bool bylineShown = hasText(m_bylineLabel->attributedText());
    if (bylineShown) {
        m_bylineLabel->setExclusionRect(exclusionRectForBylineLabel());
        // Measured at the width it is drawn at, so no line is cut.
        double height = m_bylineLabel->sizeThatFits({ w - 36, FLT_MAX }).height;
        m_bylineLabel->setFrame({ 18, m_headlineLabel->frame().maxY() + 5, w - 36, height });
    } else {
        m_bylineLabel->setFrame(gfx::Rect::zero());
    }

    m_summaryLabel->setExclusionRect(exclusionRectForSummaryLabel(bylineShown));
    double summaryHeight = m_summaryLabel->sizeThatFits({ w, FLT_MAX }).height;
    double top = bylineShown ? m_bylineLabel->frame().maxY() : m_headlineLabel->frame().maxY();
    // The card's own height bounds the summary, wherever the card sits.
    double limit = bounds().height() - 14 - top;
    m_summaryLabel->setFrame({ 0, top, w, std::max(0.0, std::min(summaryHeight, limit)) });

    m_thumbnailImageView->setFrame(m_thumbnailImageView->image() ? frameForImageThumbnail() : gfx::Rect::zero());
}
