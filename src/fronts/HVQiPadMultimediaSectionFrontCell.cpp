#include "fronts/HVQiPadMultimediaSectionFrontCell.h"

#include "fronts/HVQMultimediaSectionFrontItem.h"

#include "foundation/ColorAdditions.h"
#include "media/HVQMediaView.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQModelKinds.h"
#include "model/HVQMultimedia.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/text/StringDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double unlimited = std::numeric_limits<double>::max();

std::string upper(std::string_view text) { return core::fromU16(core::uppercased(core::toU16(text))); }

bool hasText(std::optional<std::string> const& text) { return text && !text->empty(); }

text::Attributes attributesOrDefault(
    HVQCustomAttributes const* attributes, std::string_view key, text::Attributes const& fallback)
{
    if (attributes)
        if (auto found = attributes->find(key); found != attributes->end())
            return found->second;
    return fallback;
}

text::Attributes withFontAndColour(std::shared_ptr<text::Font> font, std::optional<gfx::Color> color)
{
    text::Attributes attributes;
    attributes.emplace(text::attr::Font, text::AttributeValue(std::move(font)));
    if (color)
        attributes.emplace(text::attr::ForegroundColor, text::AttributeValue(*color));
    return attributes;
}

}

// --- Class values

std::shared_ptr<text::Font> HVQiPadMultimediaSectionFrontCell::iPadHeadlineFont()
{
    return quelmontMediumFontOfSize(20);
}
std::shared_ptr<text::Font> HVQiPadMultimediaSectionFrontCell::iPadKickerFont() { return brasselMediumFontOfSize(13); }
std::shared_ptr<text::Font> HVQiPadMultimediaSectionFrontCell::bylineFont() { return text::Font::systemFont(13); }
text::Attributes HVQiPadMultimediaSectionFrontCell::bylineAttributes()
{
    return withFontAndColour(bylineFont(), hvqcolor::gray204Color());
}
std::shared_ptr<text::Font> HVQiPadMultimediaSectionFrontCell::summaryFont() { return text::Font::systemFont(11); }
text::Attributes HVQiPadMultimediaSectionFrontCell::summaryAttributes()
{
    return withFontAndColour(summaryFont(), hvqcolor::gray165Color());
}
std::shared_ptr<text::Font> HVQiPadMultimediaSectionFrontCell::showFont() { return brasselMediumFontOfSize(11); }
gfx::Color HVQiPadMultimediaSectionFrontCell::showColor() { return hvqcolor::defaultTextColor(); }
text::Attributes HVQiPadMultimediaSectionFrontCell::showAttributes() { return withFontAndColour(showFont(), {}); }
text::Attributes HVQiPadMultimediaSectionFrontCell::defaultHeadlineAttributes()
{
    return headlineAttributesWithFont(iPadHeadlineFont());
}
text::Attributes HVQiPadMultimediaSectionFrontCell::defaultKickerAttributes()
{
    return kickerAttributesWithFont(iPadKickerFont());
}

HVQCustomAttributes HVQiPadMultimediaSectionFrontCell::ledeCellAttributes()
{
    auto left = text::TextAlignment::Left;
    return {
        { std::string(HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey),
            attributeDictionaryWithFont(quelmontMediumFontOfSize(32), gfx::Color::black(), 1.0, 1, left, 1) },
        { std::string(HVQiPadMultimediaSectionFrontCellSectionBylineAttributeKey),
            attributeDictionaryWithFont(brasselMediumFontOfSize(10), hvqcolor::gray102Color(), 1.0, 1, left, 1) },
        { std::string(HVQiPadMultimediaSectionFrontCellSectionSummaryAttributeKey),
            attributeDictionaryWithFont(orvaneRegularFontOfSize(14), hvqcolor::gray51Color(), 1.3, 1, left, 1) },
        { std::string(HVQiPadMultimediaSectionFrontCellIsLedeKey), {} },
    };
}

double HVQiPadMultimediaSectionFrontCell::heightForBylineTitle(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width)
{
    return cappedTextHeight(text, attributes, width, 100);
}

double HVQiPadMultimediaSectionFrontCell::heightForSummaryTitle(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width)
{
    return cappedTextHeight(text, attributes, width, 300);
}

double HVQiPadMultimediaSectionFrontCell::heightForShow(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width)
{
    return cappedTextHeight(text, attributes, width, 50);
}

int HVQiPadMultimediaSectionFrontCell::contextForMultimedia(HVQMultimedia const& multimedia)
{
    return isVideo(&multimedia) ? HVQMediaViewContextFullBleedVideo : HVQMediaViewContextFullBleed;
}

gfx::Size HVQiPadMultimediaSectionFrontCell::sizeForMultimedia(HVQMultimedia const& multimedia, double width, bool)
{
    return HVQMediaView::sizeThatFits({ width, unlimited }, multimedia, contextForMultimedia(multimedia));
}

HVQiPadMultimediaSectionFrontCell::Texts HVQiPadMultimediaSectionFrontCell::textsForItem(
    HVQMultimediaSectionFrontItem const& item, HVQCustomAttributes const* attributes)
{
    Texts texts;
    texts.headline = item.headlineTitle();
    if (auto const* video = dynamic_cast<HVQMultimediaSectionFrontVideoItem const*>(&item)) {
        std::string show = video->showTitle();
        texts.show = show.empty() ? std::string(" ") : upper(show);
        texts.kicker = video->channelTitle();
    } else {
        texts.kicker = upper(item.kicker());
    }
    // Only a cell given custom attributes (the lede) shows byline and summary.
    if (attributes) {
        if (!item.bylineText().empty())
            texts.byline = upper(item.bylineText());
        if (!item.summary().empty())
            texts.summary = item.summary();
    }
    return texts;
}

HVQiPadMultimediaSectionFrontCell::Frames HVQiPadMultimediaSectionFrontCell::framesForTexts(Texts const& texts,
    HVQCustomAttributes const* attributes, double cellWidth, double mediaHeight, bool rightAlignedByline)
{
    double m = margin;
    double w = widthExcludingMarginForWidth(cellWidth);
    Frames frames;
    double y = m;
    if (texts.show) {
        auto show
            = attributesOrDefault(attributes, HVQiPadMultimediaSectionFrontCellShowAttributeKey, showAttributes());
        frames.show = { m, m, w, heightForShow(texts.show, show, w) };
        y = frames.show.maxY() + 8;
    }
    frames.media = { m, y, w, std::floor(mediaHeight) };
    y = frames.media.maxY();
    double gap = 20;
    if (hasText(texts.kicker)) {
        auto kicker = attributesOrDefault(
            attributes, HVQiPadMultimediaSectionFrontCellKickerAttributeKey, defaultKickerAttributes());
        frames.kicker = { m, y + 10, w, heightForKicker(texts.kicker, kicker, w) };
        y = frames.kicker.maxY();
        gap = 8;
    }
    if (hasText(texts.byline)) {
        auto byline = attributesOrDefault(
            attributes, HVQiPadMultimediaSectionFrontCellSectionBylineAttributeKey, bylineAttributes());
        double height = heightForBylineTitle(texts.byline, byline, w);
        double width = w;
        if (rightAlignedByline) {
            auto fitted = text::StringDrawing::boundingRect(text::AttributedString(*texts.byline, byline),
                { w, height }, text::StringDrawing::UsesLineFragmentOrigin);
            // A point of slack: a line exactly as wide as its text may wrap.
            width = std::min(w, std::ceil(fitted.width()) + 1);
        }
        frames.byline = { rightAlignedByline ? m + w - width : m, y + 8, width, height };
        y = frames.byline.maxY();
        gap = 20;
    }
    auto headline = attributesOrDefault(
        attributes, HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey, defaultHeadlineAttributes());
    frames.headline = { m, y + gap, w, heightForHeadline(texts.headline, headline, w) };
    y = frames.headline.maxY();
    if (hasText(texts.summary)) {
        auto summary = attributesOrDefault(
            attributes, HVQiPadMultimediaSectionFrontCellSectionSummaryAttributeKey, summaryAttributes());
        frames.summary = { m, y + 2, w, heightForSummaryTitle(texts.summary, summary, w) };
        y = frames.summary.maxY();
    }
    frames.height = y + 4 + m;
    return frames;
}

double HVQiPadMultimediaSectionFrontCell::cellHeightForSectionFrontItem(
    HVQMultimediaSectionFrontItem const& item, HVQCustomAttributes const* attributes)
{
    auto media = item.multimedia();
    bool slideshow = media && isSlideshow(media.get());
    return framesForTexts(
        textsForItem(item, attributes), attributes, item.maximumWidth(), item.imageHeight(), slideshow)
        .height;
}

// --- The cell

void HVQiPadMultimediaSectionFrontCell::didInit()
{
    HVQMultimediaSectionFrontCell::didInit();
    auto background = backgroundColor();
    m_bylineLabel = core::make<ui::Label>();
    m_bylineLabel->setNumberOfLines(0);
    m_bylineLabel->setBackgroundColor(background);
    m_summaryLabel = core::make<ui::Label>();
    m_summaryLabel->setNumberOfLines(0);
    m_summaryLabel->setBackgroundColor(background);
    m_showLabel = core::make<ui::Label>();
    m_showLabel->setNumberOfLines(1);
    m_showLabel->setFont(showFont());
    m_showLabel->setTextColor(showColor());
    m_showLabel->setBackgroundColor(background);
    contentView().addSubview(m_bylineLabel);
    contentView().addSubview(m_summaryLabel);
    contentView().addSubview(m_showLabel);
}

bool HVQiPadMultimediaSectionFrontCell::isLede() const
{
    return m_customAttributes && m_customAttributes->count(HVQiPadMultimediaSectionFrontCellIsLedeKey) > 0;
}

std::shared_ptr<HVQModelObject> HVQiPadMultimediaSectionFrontCell::representedObject() const { return m_multimedia; }

text::Attributes HVQiPadMultimediaSectionFrontCell::attributesFor(
    std::string_view key, text::Attributes const& fallback) const
{
    return attributesOrDefault(customAttributeList(), key, fallback);
}

void HVQiPadMultimediaSectionFrontCell::setMultimedia(std::shared_ptr<HVQMultimedia> multimedia)
{
    if (multimedia && m_multimedia && multimedia->url() == m_multimedia->url())
        return;
    m_multimedia = std::move(multimedia);
    if (m_mediaView)
        m_mediaView->removeFromSuperview();
    m_mediaView.reset();
    if (!m_multimedia)
        return;
    double width = std::ceil(widthExcludingMarginForWidth(bounds().width()));
    auto size = sizeForMultimedia(*m_multimedia, width, isLede());
    m_mediaView
        = HVQMediaView::mediaViewWithMultimedia(m_multimedia, { { 0, 0 }, size }, contextForMultimedia(*m_multimedia));
    if (!m_mediaView)
        return;
    m_mediaView->setPlaceholderBorderColor(hvqcolor::gray51Color());
    m_mediaView->setUserInteractionEnabled(false);
    contentView().addSubview(m_mediaView);
    if (m_mediaView->imageView())
        setupCropLabelWithText(*m_mediaView->imageView(), m_multimedia->cropInformationForDisplay());
}

void HVQiPadMultimediaSectionFrontCell::setSectionFrontItem(std::shared_ptr<HVQMultimediaSectionFrontItem> item)
{
    if (item == m_item)
        return;
    m_item = std::move(item);
    if (!m_item)
        return;
    auto texts = textsForItem(*m_item, customAttributeList());
    setHeadlineText(texts.headline);
    if (texts.show)
        setShowText(dynamic_cast<HVQMultimediaSectionFrontVideoItem const&>(*m_item).showTitle());
    setKickerText(texts.kicker);
    if (m_customAttributes) {
        setBylineText(m_item->bylineText());
        setSummaryText(m_item->summary());
    }
    setNeedsLayout();
}

void HVQiPadMultimediaSectionFrontCell::setHeadlineText(std::optional<std::string> text)
{
    m_shownHeadline = text;
    auto custom = customAttributeList();
    if (custom && custom->count(HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey) && hasText(text)) {
        headlineLabel()->setAttributedText(text::AttributedString(
            *text, custom->at(std::string(HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey))));
        return;
    }
    if (!hasText(text))
        headlineLabel()->setAttributedText({});
    HVQMultimediaSectionFrontCell::setHeadlineText(std::move(text));
}

void HVQiPadMultimediaSectionFrontCell::setKickerText(std::optional<std::string> text)
{
    m_shownKicker = text;
    auto custom = customAttributeList();
    if (custom && custom->count(HVQiPadMultimediaSectionFrontCellKickerAttributeKey) && hasText(text)) {
        kickerLabel()->setAttributedText(text::AttributedString(
            *text, custom->at(std::string(HVQiPadMultimediaSectionFrontCellKickerAttributeKey))));
        return;
    }
    if (!hasText(text))
        kickerLabel()->setAttributedText({});
    HVQMultimediaSectionFrontCell::setKickerText(std::move(text));
}

void HVQiPadMultimediaSectionFrontCell::setBylineText(std::optional<std::string> text)
{
    if (text && hasText(text))
        text = upper(*text);
    if (text == m_bylineText)
        return;
    m_bylineText = text;
    if (hasText(text))
        m_bylineLabel->setAttributedText(text::AttributedString(
            *text, attributesFor(HVQiPadMultimediaSectionFrontCellSectionBylineAttributeKey, bylineAttributes())));
    else
        m_bylineLabel->setAttributedText({});
}

void HVQiPadMultimediaSectionFrontCell::setSummaryText(std::optional<std::string> text)
{
    if (text == m_summaryText)
        return;
    m_summaryText = text;
    if (hasText(text))
        m_summaryLabel->setAttributedText(text::AttributedString(
            *text, attributesFor(HVQiPadMultimediaSectionFrontCellSectionSummaryAttributeKey, summaryAttributes())));
    else
        m_summaryLabel->setAttributedText({});
}

void HVQiPadMultimediaSectionFrontCell::setShowText(std::optional<std::string> text)
{
    if (text && hasText(text))
        text = upper(*text);
    if (text == m_showText && m_showLabel->text().size())
        return;
    m_showText = text;
    if (hasText(text)) {
        m_showLabel->setAttributedText(text::AttributedString(
            *text, attributesFor(HVQiPadMultimediaSectionFrontCellShowAttributeKey, showAttributes())));
    } else {
        // One space keeps the line's height.
        m_showLabel->setAttributedText({});
        m_showLabel->setText(" ");
    }
}

void HVQiPadMultimediaSectionFrontCell::setShareOverlayHidden(bool hidden)
{
    HVQMultimediaSectionFrontCell::setShareOverlayHidden(hidden);
    if (m_mediaView)
        m_mediaView->setPlayArrowViewHidden(!hidden);
}

HVQiPadMultimediaSectionFrontCell::Texts HVQiPadMultimediaSectionFrontCell::shownTexts() const
{
    Texts texts;
    if (m_multimedia && isVideo(m_multimedia.get()))
        texts.show = hasText(m_showText) ? *m_showText : std::string(" ");
    texts.kicker = m_shownKicker;
    texts.headline = m_shownHeadline;
    texts.byline = m_bylineText;
    texts.summary = m_summaryText;
    return texts;
}

void HVQiPadMultimediaSectionFrontCell::prepareForReuse()
{
    HVQMultimediaSectionFrontCell::prepareForReuse();
    setHeadlineText(std::nullopt);
    setBylineText(std::nullopt);
    setSummaryText(std::nullopt);
    setKickerText(std::nullopt);
    setShowText(std::nullopt);
    m_item.reset();
}

void HVQiPadMultimediaSectionFrontCell::layoutSubviews()
{
    HVQMultimediaSectionFrontCell::layoutSubviews();
    double width = bounds().width();
    double mediaHeight = m_multimedia
        ? std::floor(sizeForMultimedia(*m_multimedia, widthExcludingMarginForWidth(width), isLede()).height)
        : 0;
    bool slideshow = m_multimedia && isSlideshow(m_multimedia.get());
    auto frames = framesForTexts(shownTexts(), customAttributeList(), width, mediaHeight, slideshow);
    m_showLabel->setFrame(frames.show);
    m_showLabel->setHidden(frames.show.isEmpty());
    if (m_mediaView) {
        m_mediaView->setFrame(frames.media);
        if (m_mediaView->imageView())
            displayViewSizeForCrop(*m_mediaView->imageView());
    }
    m_bylineLabel->setFrame(frames.byline);
    kickerLabel()->setFrame(frames.kicker);
    headlineLabel()->setFrame(frames.headline);
    m_summaryLabel->setFrame(frames.summary);
    layoutShareOverlayViewWithFrame(frames.media);
}
