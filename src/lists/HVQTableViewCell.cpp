/*
 * Builds the views of a table row, keeps its texts and flags, and turns them into styled strings.
 * didInit creates the views that the style and group call for; the setters for kicker, headline,
 * byline and summary use them without a null check, so it has to run first.
 * configureWithSectionFrontItem passes an item's values through those setters. Font and color live
 * inside the strings, so a change of state goes through rebuildStyledTexts, which styles the
 * stored texts again. prepareForReuse blanks the texts and most flags between items.
 */
#include "lists/HVQTableViewCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/StringAdditions.h"
#include "lists/HVQArticleCellFooterView.h"
#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontItem.h"
#include "lists/HVQTextKitLabelHostView.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

using namespace hvqcolor;

namespace {

// White matches the content view behind the label. The text views, the badge and the background
// view use the same color, so a new row color has to change in each of these places.
std::shared_ptr<ui::Label> makeRowLabel(int lines)
{
    auto label = core::make<ui::Label>();
    label->setNumberOfLines(lines);
    label->setBackgroundColor(gfx::Color::whiteColor());
    return label;
}

std::shared_ptr<HVQTextKitLabelHostView> makeTextView()
{
    auto view = core::make<HVQTextKitLabelHostView>();
    view->setBackgroundColor(gfx::Color::whiteColor());
    return view;
}

}

// Records the style and group only; the views wait for didInit. These three values have no setter,
// and didInit decides from them which optional views exist, so a row of another style needs
// another object.
HVQTableViewCell::HVQTableViewCell(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , m_style(style)
    , m_groupType(groupType)
    , m_groupStatus(groupStatus)
{
}

// Banner label, banner rule, date label, picture and credit stay null where the style or group has
// no use for them, so code that touches them checks the pointer first. The kicker, badge,
// headline, byline and summary views are made for every style.
void HVQTableViewCell::didInit()
{
    ui::TableViewCell::didInit();
    auto& content = contentView();
    content.setBackgroundColor(gfx::Color::whiteColor());
    auto background = core::make<ui::View>(content.bounds());
    background->setBackgroundColor(gfx::Color::whiteColor());
    setBackgroundView(background);

    if (canDisplayBanner()) {
        m_bannerLabel = makeRowLabel(0);
        m_bannerLabel->setTextAlignment(text::TextAlignment::Center);
        content.addSubview(m_bannerLabel);
        if (m_style == 6) {
            m_bannerSeparator = core::make<ui::View>();
            m_bannerSeparator->setBackgroundColor(separatorColor());
            content.addSubview(m_bannerSeparator);
        }
    }
    m_kickerLabel = makeRowLabel(2);
    m_kickerLabel->setLineBreakMode(text::LineBreakMode::TruncatingTail);
    content.addSubview(m_kickerLabel);
    m_interactiveImageView = core::make<ui::ImageView>(HVQNamedImages::interactiveArrowImage());
    m_interactiveImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_interactiveImageView->setBackgroundColor(gfx::Color::whiteColor());
    content.addSubview(m_interactiveImageView);
    if (shouldShowPublishedDateForStyle(m_style, m_groupType, m_groupStatus)) {
        m_publishedDateLabel = makeRowLabel(1);
        content.addSubview(m_publishedDateLabel);
    }
    m_headlineLabel = makeTextView();
    content.addSubview(m_headlineLabel);
    m_bylineLabel = makeTextView();
    content.addSubview(m_bylineLabel);
    m_summaryTextView = makeTextView();
    m_summaryTextView->setUserInteractionEnabled(false);
    content.addSubview(m_summaryTextView);
    m_separatorLineView = core::make<ui::View>();
    m_separatorLineView->setBackgroundColor(separatorColor());
    // Added to the row itself, not to the content view like the other views. setSeparatorLineView
    // does the same, so a replaced line sits at the same level.
    addSubview(m_separatorLineView);
    if (m_style != 8) {
        // Animated pictures play through the image view's own frames.
        m_imageView = core::make<ui::AnimatedImageView>();
        // An aspect-fill picture can be larger than its frame, and without clipping it would paint
        // over what is beside it. Style 7 fits the whole picture inside instead.
        m_imageView->setClipsToBounds(true);
        m_imageView->setContentMode(m_style == 7 ? ui::ContentMode::ScaleAspectFit : ui::ContentMode::ScaleAspectFill);
        content.addSubview(m_imageView);
        m_creditLabel = makeRowLabel(0);
        m_creditLabel->setTextAlignment(text::TextAlignment::Right);
        m_creditLabel->setLineBreakMode(text::LineBreakMode::TruncatingTail);
        content.addSubview(m_creditLabel);
    }
    // Both calls restyle the texts through the views made above, so they have to come after the
    // last of them.
    updatePreferredFonts();
    // Called directly because setRead(false) would return at once: m_read already starts as false,
    // and the first colors would not be set.
    setupViewStyleAsRead(false);
    auto inset = separatorInset();
    // Only the right inset is replaced: a left of 15 and a right of 0 become 15 and 15.
    inset.right = inset.left;
    setSeparatorInset(inset);
}

// Takes the old line out before the new one goes in, so two lines never show together. Null is
// allowed and leaves the row without a line. The new view keeps its own background color.
void HVQTableViewCell::setSeparatorLineView(std::shared_ptr<ui::View> view)
{
    if (m_separatorLineView)
        m_separatorLineView->removeFromSuperview();
    m_separatorLineView = std::move(view);
    if (m_separatorLineView)
        addSubview(m_separatorLineView);
}

// --- Texts

void HVQTableViewCell::setSectionStyle(std::uint64_t value)
{
    if (m_sectionStyle == value)
        return;
    m_sectionStyle = value;
    rebuildStyledTexts();
}

// Has no early return for an equal text, because rebuildStyledTexts passes the stored banner back
// in to refresh its font and color. The argument is a copy, so moving it into m_bannerText works
// even then. The text is stored even when the row has no banner label.
void HVQTableViewCell::setBannerText(std::string text)
{
    m_bannerText = std::move(text);
    if (!m_bannerLabel)
        return;
    if (m_bannerText.empty()) {
        m_bannerLabel->setText({});
        return;
    }
    text::Attributes attributes;
    // The lookup may give null; the font attribute is then left out.
    if (auto font = bannerLabelFontForCellStyle(m_style, m_groupType, m_groupStatus))
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::ParagraphStyle)] = bannerLabelParagraphStyle();
    attributes[std::string(text::attr::ForegroundColor)] = m_read ? defaultHeadlineReadColor() : gfx::Color::black();
    m_bannerLabel->setAttributedText(text::AttributedString(std::string_view(m_bannerText), std::move(attributes)));
    updateAccessibility();
    setNeedsLayout();
}

void HVQTableViewCell::setKickerText(std::optional<std::string> text)
{
    m_kickerText = std::move(text);
    setupKickerLabelAttributedText();
    setNeedsLayout();
}

// The tone affects only the kicker's color, so no new layout is requested.
void HVQTableViewCell::setToneName(std::string tone)
{
    m_toneName = std::move(tone);
    setupKickerLabelAttributedText();
}

// Takes the label's current text color as the base color, so setupViewStyleAsRead has to set that
// color before this runs. The opinion color replaces it only outside an opinion group: the tone
// "Opinion" gets it in a news group, but in group type 5 the base color stays.
void HVQTableViewCell::setupKickerLabelAttributedText()
{
    if (!m_kickerText) {
        m_kickerLabel->setText({});
        return;
    }
    bool opinion = core::caseInsensitiveCompare(std::string_view(m_toneName), std::string_view("OPINION")) == 0;
    text::Attributes attributes;
    auto font = m_style == 10 ? kickerFixedFont(m_sectionStyle)
                              : kickerLabelFontForCellStyle(m_style, m_groupType, m_groupStatus);
    if (font)
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::ForegroundColor)] = m_kickerLabel->textColor();
    if (opinion && m_groupType != HVQGroupTypeOpinion)
        attributes[std::string(text::attr::ForegroundColor)] = opinionKickerColor();
    // True for styles 3 and 4. The test derives its value from the cell style and does not look at
    // m_sectionStyle.
    if (sectionStyleForCellStyle(m_style) == 1)
        attributes[std::string(text::attr::Kern)] = 1.0;
    m_kickerLabel->setAttributedText(text::AttributedString(std::string_view(*m_kickerText), std::move(attributes)));
}

// An equal text returns early, so a change of styling alone cannot come in this way; the state
// setters call rebuildStyledTexts for that.
void HVQTableViewCell::setHeadlineText(std::string text)
{
    if (text == m_headlineText)
        return;
    m_headlineText = std::move(text);
    m_headlineLabel->setAttributedText(attributedHeadline(m_headlineText, m_read, m_displaysLargerHeadline, m_style,
        m_groupType, m_groupStatus, shouldLayoutSpanImageView(), m_sectionStyle));
    updateAccessibility();
    setNeedsLayout();
}

void HVQTableViewCell::setBylineText(std::string text)
{
    if (text == m_bylineText)
        return;
    m_bylineText = std::move(text);
    m_bylineLabel->setAttributedText(attributedByline(m_bylineText, m_read, m_style, m_groupType, m_groupStatus));
    setNeedsLayout();
}

void HVQTableViewCell::setSummaryText(std::string text)
{
    if (text == m_summaryText)
        return;
    m_summaryText = std::move(text);
    m_summaryTextView->setAttributedText(attributedSummary(
        m_summaryText, m_read, m_style, m_groupType, m_groupStatus, shouldLayoutSpanImageView(), m_sectionStyle));
    updateAccessibility();
    setNeedsLayout();
}

void HVQTableViewCell::setCreditText(std::string text)
{
    if (!m_creditLabel)
        return;
    m_creditLabel->setText(std::move(text));
    setNeedsLayout();
}

// Goes past the equality checks in the text setters by building each string directly. Only the
// banner goes through its setter, which has no such check.
void HVQTableViewCell::rebuildStyledTexts()
{
    setupKickerLabelAttributedText();
    m_headlineLabel->setAttributedText(attributedHeadline(m_headlineText, m_read, m_displaysLargerHeadline, m_style,
        m_groupType, m_groupStatus, shouldLayoutSpanImageView(), m_sectionStyle));
    m_bylineLabel->setAttributedText(attributedByline(m_bylineText, m_read, m_style, m_groupType, m_groupStatus));
    m_summaryTextView->setAttributedText(attributedSummary(
        m_summaryText, m_read, m_style, m_groupType, m_groupStatus, shouldLayoutSpanImageView(), m_sectionStyle));
    if (!m_bannerText.empty())
        setBannerText(m_bannerText);
    setNeedsLayout();
}

// Credit and date get their font on the label itself. The other texts carry theirs in the string
// and have to be built again.
void HVQTableViewCell::updatePreferredFonts()
{
    if (m_creditLabel)
        m_creditLabel->setFont(preferredFontForSectionFrontCredit());
    if (m_publishedDateLabel)
        m_publishedDateLabel->setFont(publishedDateLabelFont());
    rebuildStyledTexts();
}

// --- States

void HVQTableViewCell::setRead(bool read)
{
    if (read == m_read)
        return;
    // Stored before styling, since rebuildStyledTexts reads m_read and not the argument given to
    // setupViewStyleAsRead.
    m_read = read;
    setupViewStyleAsRead(m_read);
    setNeedsDisplay();
}

void HVQTableViewCell::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    // The live flag changes only the color shared by kicker and date, and only in an unread row
    // whose style is not 3.
    setupViewStyleAsRead(m_read);
    setNeedsDisplay();
}

// Colors the labels first and rebuilds the texts last, because the kicker string copies its color
// from the label.
void HVQTableViewCell::setupViewStyleAsRead(bool read)
{
    gfx::Color kicker = read ? (m_style == 3 ? gray165Color() : defaultReadColor())
                             : (m_style == 3 ? gray51Color() : kickerColorIsLive(m_live));
    m_kickerLabel->setTextColor(kicker);
    m_interactiveImageView->setAlpha(read ? 0.87 : 1.0);
    // At an alpha of 0.87 the view behind shows through, so the badge must not claim to be opaque.
    m_interactiveImageView->setOpaque(!read);
    if (m_creditLabel)
        m_creditLabel->setTextColor(gray165Color());
    if (m_publishedDateLabel)
        m_publishedDateLabel->setTextColor(kicker);
    rebuildStyledTexts();
}

void HVQTableViewCell::setHasThumbnail(bool value)
{
    m_hasThumbnail = value;
    setNeedsLayout();
}

void HVQTableViewCell::setShouldIncreaseTopPadding(bool value)
{
    m_increaseTopPadding = value;
    setNeedsLayout();
}

void HVQTableViewCell::setDisplaysInteractive(bool value)
{
    m_displaysInteractive = value;
    setNeedsLayout();
}

void HVQTableViewCell::setDisplaysLargerHeadline(bool value)
{
    if (value == m_displaysLargerHeadline)
        return;
    m_displaysLargerHeadline = value;
    updatePreferredFonts();
}

void HVQTableViewCell::setDisplaysLargerTopImage(bool value)
{
    if (value == m_displaysLargerTopImage)
        return;
    m_displaysLargerTopImage = value;
    // The headline and summary ask shouldLayoutSpanImageView() while they are built, so a new
    // layout alone would leave their styling behind.
    rebuildStyledTexts();
}

void HVQTableViewCell::setGroupHeaderHidden(bool value)
{
    m_groupHeaderHidden = value;
    setNeedsLayout();
}

void HVQTableViewCell::setSpanImageSize(gfx::Size size)
{
    m_spanImageSize = size;
    setNeedsLayout();
}

// The line colors are read before the base call and put back after it, so whatever the base does
// to them does not last. The animated flag reaches only the base: dimming is immediate, and the
// way back fades over 0.3 whatever the flag says.
void HVQTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    auto separator = m_separatorLineView ? m_separatorLineView->backgroundColor() : std::optional<gfx::Color> {};
    auto rule = m_bannerSeparator ? m_bannerSeparator->backgroundColor() : std::optional<gfx::Color> {};
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (m_separatorLineView)
        m_separatorLineView->setBackgroundColor(separator);
    if (m_bannerSeparator)
        m_bannerSeparator->setBackgroundColor(rule);
    auto setAlphas = [this](double text, double image) {
        // The casts give the pointers one common type for the list. A missing date or credit label
        // arrives as null and is skipped.
        for (ui::View* view :
            { static_cast<ui::View*>(m_kickerLabel.get()), static_cast<ui::View*>(m_publishedDateLabel.get()),
                static_cast<ui::View*>(m_creditLabel.get()), static_cast<ui::View*>(m_headlineLabel.get()),
                static_cast<ui::View*>(m_bylineLabel.get()), static_cast<ui::View*>(m_summaryTextView.get()) })
            if (view)
                view->setAlpha(text);
        m_interactiveImageView->setAlpha(image);
        if (m_imageView)
            m_imageView->setAlpha(image);
    };
    if (highlighted)
        setAlphas(0.55, m_displaysLargerTopImage ? 0.87 : 0.77);
    else
        ui::View::animate(0.3, [setAlphas] { setAlphas(1.0, 1.0); });
}

// Texts are blanked first, so the state resets after them restyle empty strings. Top padding,
// group header, span size and thumbnail flag are not reset here; configureWithSectionFrontItem
// sets all four.
void HVQTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    setKickerText(std::nullopt);
    setSummaryText({});
    setHeadlineText({});
    setBannerText({});
    setBylineText({});
    // Cleared without its setter, as the kicker is already gone and there is nothing to recolor.
    m_toneName.clear();
    if (m_imageView)
        m_imageView->setImage(nullptr);
    setCreditText({});
    setRead(false);
    setLive(false);
    setDisplaysLargerHeadline(false);
    setDisplaysLargerTopImage(false);
    setDisplaysInteractive(false);
}

// Joins banner, headline and summary in that order, with a line break after each and empty ones
// left out. Kicker, byline and credit are not part of the label.
void HVQTableViewCell::updateAccessibility()
{
    std::string label;
    for (auto const* text : { &m_bannerText, &m_headlineText, &m_summaryText })
        if (!text->empty())
            label += *text + "\n";
    setAccessibilityLabel(std::move(label));
}

// --- Filling from a view-model

void HVQTableViewCell::configureWithSectionFrontItem(HVQSectionFrontItem const& item)
{
    // Null when the item is not an article. Such a row gets no badge and no byline, and keeps the
    // item's own kicker text.
    auto const* articleItem = dynamic_cast<HVQSectionFrontArticleItem const*>(&item);
    setShouldIncreaseTopPadding(item.hasIncreasedTopMargin());
    setGroupHeaderHidden(item.isGroupHeaderHidden());
    setDisplaysLargerTopImage(item.displaysLargerTopImage());
    setSpanImageSize(item.imageSize());
    setDisplaysInteractive(articleItem && articleItem->isInteractive());
    // With a banner, the title moves into it and the subtitle becomes the headline; otherwise the
    // title is the headline. An empty title rules the banner out.
    bool banner = canDisplayBanner() && item.displaysBanner() && !item.title().empty();
    setBannerText(banner ? item.title() : std::string());
    std::optional<std::string> kicker = item.kickerText();
    if (m_groupType == HVQGroupTypeOpinion && articleItem && !articleItem->isInteractive())
        kicker = articleItem->kickerForSectionText();
    // An empty kicker counts as none, so this path stores either nullopt or real text.
    setKickerText(kicker && !kicker->empty() ? kicker : std::nullopt);
    setHeadlineText(banner ? item.subtitle() : item.title());
    // The byline shows only where the item allows it, as its height counts it.
    setBylineText(articleItem && articleItem->showBylineText() ? item.bylineText() : std::string());
    setSummaryText(item.summary());
    setCreditText(item.creditText());
    // Records only that a picture exists; the picture itself is not handed to m_imageView here.
    setHasThumbnail(item.image() != nullptr);
    // These two may follow the texts: if a value changes, its setter restyles them all, and if
    // not, they were already built with it.
    setRead(item.isRead());
    setDisplaysLargerHeadline(item.displaysLargerHeadline());
}
