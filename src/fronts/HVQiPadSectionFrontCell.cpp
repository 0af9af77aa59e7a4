#include "fronts/HVQiPadSectionFrontCell.h"

#include "fronts/HVQFrontConstants.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/StringAdditions.h"
#include "fronts/HVQFrontFonts.h"
#include "model/HVQArticle.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/TextAttachment.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double numberGutter = 32;
constexpr std::string_view fromTheMagazine = "FROM THE MAGAZINE";

bool isMagazine(HVQSection const* section) { return section && section->isMagazineSection(); }

// Read state greys nothing in the recently viewed section, where every article is read.
bool showsAsRead(HVQArticle const& article, HVQSection const* section)
{
    if (section && section->isRecentlyViewedSection())
        return false;
    return article.isRead();
}

bool contains(HVQFieldList const& fields, std::string_view key)
{
    return std::find(fields.begin(), fields.end(), key) != fields.end();
}

// One attachment for every interactive headline, so equal articles build equal strings.
std::shared_ptr<text::TextAttachment const> const& interactiveArrowAttachment()
{
    static auto const attachment = [] {
        auto made = std::make_shared<text::TextAttachment>();
        made->setImage(HVQNamedImages::interactiveArrowImage());
        return std::shared_ptr<text::TextAttachment const>(made);
    }();
    return attachment;
}

text::Attributes fontOnly(std::shared_ptr<text::Font> font)
{
    text::Attributes attributes;
    attributes.emplace(text::attr::Font, text::AttributeValue(std::move(font)));
    return attributes;
}

}

// --- Class methods

gfx::Color HVQiPadSectionFrontCell::kickerColorForArticle(HVQArticle const& article, HVQSection const* section)
{
    if (article.isLiveBlog() && HVQNetworkReachability::isOnline())
        return hvqcolor::liveKickerColor();
    if (showsAsRead(article, section))
        return hvqcolor::defaultHeadlineReadColor();
    if (isMagazine(section))
        return hvqcolor::gray51Color();
    return gfx::Color::black();
}

gfx::Color HVQiPadSectionFrontCell::headlineColorForArticle(HVQArticle const& article, HVQSection const* section)
{
    return showsAsRead(article, section) ? hvqcolor::defaultHeadlineReadColor() : gfx::Color::black();
}

gfx::Color HVQiPadSectionFrontCell::bylineColorForArticle(HVQArticle const& article, HVQSection const* section)
{
    if (showsAsRead(article, section))
        return hvqcolor::defaultHeadlineReadColor();
    return isMagazine(section) ? hvqcolor::gray165Color() : hvqcolor::gray144Color();
}

double HVQiPadSectionFrontCell::sizeForHeadlineWithStyle(long headlineStyle)
{
    switch (headlineStyle) {
    case 1:
        return 32;
    case 2:
        return 28;
    default:
        return 22;
    }
}

bool HVQiPadSectionFrontCell::articleIsLedeStory(HVQArticle const& article)
{
    auto own = article.section();
    if (!own)
        return false;
    if (auto package = own->package(); package && package->isLedePackage()) {
        auto const& items = package->packageItems();
        return !items.empty() && items.front().get() == &article;
    }
    auto articles = own->articles();
    return !articles.empty() && articles.front().get() == &article;
}

std::shared_ptr<text::Font> HVQiPadSectionFrontCell::headlineFontNameForArticle(
    HVQArticle const& article, double size, HVQSection const* section)
{
    unsigned style = section ? section->sectionStyle() : 0;
    if (section && section->isRecentlyViewedSection()) {
        style = 0;
        size = 22;
    } else if (isMagazine(section)) {
        style = 1;
    } else if (style == 2 && !articleIsLedeStory(article)) {
        style = 0;
    }
    return HVQFrontFonts::headlineFontForSectionStyle(style, size);
}

namespace {

std::shared_ptr<text::Attributes const> sharedHeadlineAttributes(
    long headlineStyle, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    double multiple = headlineStyle == 2 ? 0.85 : isMagazine(section) ? 1.11 : 0.9;
    return sharedAttributeDictionaryWithFont(
        HVQiPadSectionFrontCell::headlineFontNameForArticle(
            article, HVQiPadSectionFrontCell::sizeForHeadlineWithStyle(headlineStyle), section),
        HVQiPadSectionFrontCell::headlineColorForArticle(article, section), multiple, 0, alignment, 6);
}

std::shared_ptr<text::Attributes const> sharedSummaryAttributes(double size, HVQSection const* section)
{
    bool magazine = isMagazine(section);
    return sharedAttributeDictionaryWithFont(
        magazine ? magazineSansMediumFontOfSize(size) : orvaneRegularFontOfSize(size), hvqcolor::gray51Color(),
        magazine ? 1.2 : 1.3, 0, text::TextAlignment::Left, 0);
}

std::shared_ptr<text::Attributes const> sharedBylineAttributes(
    double size, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    bool magazine = isMagazine(section);
    return sharedAttributeDictionaryWithFont(
        magazine ? magazineSansBoldFontOfSize(size) : quelmontShortFontOfSize(size),
        HVQiPadSectionFrontCell::bylineColorForArticle(article, section), magazine ? 1.25 : 1.05, 0, alignment, 3);
}

std::shared_ptr<text::Attributes const> sharedKickerAttributes(gfx::Color color, double size, HVQSection const* section)
{
    return sharedAttributeDictionaryWithFont(
        isMagazine(section) ? magazineSansBoldFontOfSize(size) : brasselMediumFontOfSize(size), color, 1.0, 0,
        text::TextAlignment::Left, 5.5);
}

std::shared_ptr<text::Attributes const> sharedTimestampAttributes(gfx::Color color, double size)
{
    return sharedAttributeDictionaryWithFont(brasselMediumFontOfSize(size), color, 0, 0, text::TextAlignment::Left, 0);
}

}

text::Attributes HVQiPadSectionFrontCell::headlineAttributesWithStyle(
    long headlineStyle, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    return *sharedHeadlineAttributes(headlineStyle, alignment, article, section);
}

text::Attributes HVQiPadSectionFrontCell::summaryAttributesWithSize(double size, HVQSection const* section)
{
    return *sharedSummaryAttributes(size, section);
}

text::Attributes HVQiPadSectionFrontCell::bylineAttributesWithSize(
    double size, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    return *sharedBylineAttributes(size, alignment, article, section);
}

text::Attributes HVQiPadSectionFrontCell::kickerAttributesWithColor(
    gfx::Color color, double size, HVQSection const* section)
{
    return *sharedKickerAttributes(color, size, section);
}

text::Attributes HVQiPadSectionFrontCell::timestampAttributesWithColor(gfx::Color color, double size)
{
    return *sharedTimestampAttributes(color, size);
}

std::shared_ptr<text::Attributes const> HVQiPadSectionFrontCell::sharedDefaultAttributesForFieldWithName(
    std::string_view key, HVQArticle const& article, HVQSection const* section)
{
    bool magazine = isMagazine(section);
    if (key == "kicker")
        return sharedKickerAttributes(kickerColorForArticle(article, section), magazine ? 11 : 12.75, section);
    if (key == "headline" || key == "subHeadline")
        return sharedHeadlineAttributes(0, text::TextAlignment::Left, article, section);
    if (key == "byline")
        return sharedBylineAttributes(magazine ? 10 : 12.25, text::TextAlignment::Left, article, section);
    if (key == "timestamp")
        return sharedTimestampAttributes(hvqcolor::redTimeStampColor(), 11);
    if (key == "summary")
        return sharedSummaryAttributes(14.5, section);
    return nullptr;
}

std::optional<text::Attributes> HVQiPadSectionFrontCell::defaultAttributesForFieldWithName(
    std::string_view key, HVQArticle const& article, HVQSection const* section)
{
    if (auto shared = sharedDefaultAttributesForFieldWithName(key, article, section))
        return *shared;
    return std::nullopt;
}

namespace {

// The field's text into out (replaced); false for a field the article has not.
bool readField(std::string& out, HVQArticle const& article, std::string_view key, HVQSection const* section)
{
    if (key == "kicker") {
        if (article.isLiveBlog()) {
            auto kicker = article.liveKicker();
            if (!kicker)
                return false;
            out = std::move(*kicker);
            return true;
        }
        out = article.kickerForSection();
        bool ownKicker = section && (section->isMagazineSection() || section->isTopNews());
        if (article.isMagazineArticle() && !ownKicker) {
            // The model keeps no difference between a missing and an empty
            // kicker; both read as missing, so no bare " | " is shown.
            if (!out.empty())
                out.insert(0, " | ");
            out.insert(0, fromTheMagazine);
        }
        return true;
    }
    if (key == "byline") {
        if (article.isLiveBlog() || article.isColumn())
            return false;
        out.assign(article.byline());
        return true;
    }
    if (key == "headline") {
        out = article.headline();
        return true;
    }
    if (key == "summary") {
        out.assign(article.summary());
        return true;
    }
    if (key == "subHeadline") {
        out.assign(article.subHeadline());
        return true;
    }
    if (key == "timestamp") {
        out = article.shortTimestamp();
        std::string twice = std::string(HVQNarrowNoBreakSpace) + std::string(HVQNarrowNoBreakSpace);
        replaceAllOccurrencesOfString(out, " ", twice);
        return true;
    }
    return false;
}

}

std::optional<std::string> HVQiPadSectionFrontCell::fieldFromArticle(
    HVQArticle const& article, std::string_view key, HVQSection const* section)
{
    std::string value;
    if (!readField(value, article, key, section))
        return std::nullopt;
    return value;
}

HVQFieldList const& HVQiPadSectionFrontCell::defaultFields()
{
    static HVQFieldList const fields { "kicker", "headline", "byline", "timestamp", "summary" };
    return fields;
}

text::Attributes HVQiPadSectionFrontCell::refreshedCustomAttributes(
    text::Attributes const& attributes, HVQArticle const& article, HVQSection const* section)
{
    text::Attributes refreshed = attributes;
    refreshed.insert_or_assign(
        std::string(text::attr::ForegroundColor), text::AttributeValue(headlineColorForArticle(article, section)));
    return refreshed;
}

text::AttributedString HVQiPadSectionFrontCell::attributedStringForArticle(HVQArticle const& article,
    HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes)
{
    static HVQFieldList const none;
    return attributedStringForArticle(article, section, fields, customAttributes, none);
}

text::AttributedString HVQiPadSectionFrontCell::attributedStringForArticle(HVQArticle const& article,
    HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes,
    HVQFieldList const& leftOut)
{
    HVQFieldList const& keys = fields ? *fields : defaultFields();
    auto listed = [&](std::string const& key) { return !contains(leftOut, key); };
    bool showTimestamp = false;
    for (auto const& key : keys)
        showTimestamp = showTimestamp || (key == "timestamp" && listed(key));
    showTimestamp = showTimestamp && article.shouldShowTimestampOnSectionFronts();
    auto kept = [&](std::string const& key) { return listed(key) && (showTimestamp || key != "timestamp"); };
    auto last = std::find_if(keys.rbegin(), keys.rend(), kept);

    text::AttributedString result;
    if (article.isInteractive() && std::any_of(keys.begin(), keys.end(), [&](auto const& key) {
            return key == "headline" && kept(key);
        })) {
        result.append(text::AttributedString::withAttachment(interactiveArrowAttachment()));
        result.append(text::AttributedString("  ", fontOnly(text::Font::systemFont(9))));
    }
    // One buffer for every field's text and separator, kept for the next article.
    thread_local std::string piece;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        std::string const& key = *it;
        if (!kept(key))
            continue;
        if (!readField(piece, article, key, section) || piece.empty())
            continue;
        if (key == "byline" && showTimestamp)
            piece += "  ";
        else if (key != "headline" || &*last != &key)
            piece += '\n';
        std::shared_ptr<text::Attributes const> attributes;
        auto custom = customAttributes ? customAttributes->find(key) : HVQCustomAttributes::const_iterator();
        if (customAttributes && custom != customAttributes->end())
            attributes = sharedAttributes(
                key == "headline" ? refreshedCustomAttributes(custom->second, article, section) : custom->second);
        else
            attributes = sharedDefaultAttributesForFieldWithName(key, article, section);
        if (key == "timestamp")
            result.append(stringByReplacingFontOfString(text::AttributedString::sharing(piece, std::move(attributes)),
                HVQNarrowNoBreakSpace, text::Font::systemFont(7)));
        else
            result.append(text::AttributedString::sharing(piece, std::move(attributes)));
    }
    return result;
}

gfx::Size HVQiPadSectionFrontCell::sizeWithArticle(HVQArticle const& article, HVQSection const* section,
    HVQFieldList const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type)
{
    if (type == 1)
        insets.left += numberGutter;
    auto string = attributedStringForArticle(article, section, fields, attributes);
    return HVQTextKitLabelView::sizeWithAttributedString(string, insets, {}, width);
}

std::string HVQiPadSectionFrontCell::accessibilityLabelForArticle(HVQArticle const& article)
{
    std::string label;
    bool first = true;
    for (auto const& key : defaultFields()) {
        // The model keeps missing values as empty ones: both are skipped.
        auto value = fieldFromArticle(article, key, nullptr);
        if (!value || value->empty())
            continue;
        if (!first)
            label += ": ";
        label += *value;
        first = false;
    }
    std::replace(label.begin(), label.end(), '|', ':');
    return label;
}

// --- The cell

void HVQiPadSectionFrontCell::didInit()
{
    HVQCollectionViewCell::didInit();
    setBackgroundColor(gfx::Color::whiteColor());
    m_insets = HVQSectionFrontDefaultInsets;
    m_labelView = core::make<HVQTextKitLabelHostView>();
    m_labelView->setBackgroundColor(gfx::Color::whiteColor());
    contentView().addSubview(m_labelView);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraitStaticText);
    setAccessibilityHint("Read this article");
}

std::shared_ptr<HVQModelObject> HVQiPadSectionFrontCell::representedObject() const { return m_article; }

void HVQiPadSectionFrontCell::setInsets(gfx::EdgeInsets insets)
{
    m_insets = insets;
    setNeedsLayout();
}

gfx::EdgeInsets HVQiPadSectionFrontCell::treatmentLayoutInsets() const
{
    gfx::EdgeInsets insets = m_insets;
    if (!m_numberText.empty())
        insets.left += numberGutter;
    return insets;
}

void HVQiPadSectionFrontCell::setArticle(std::shared_ptr<HVQArticle> article)
{
    if (article == m_article)
        return;
    m_article = std::move(article);
    setAccessibilityLabel(m_article ? accessibilityLabelForArticle(*m_article) : std::string());
    reloadAttributedString();
}

void HVQiPadSectionFrontCell::reloadAttributedString() { reloadAttributedString(std::nullopt); }

void HVQiPadSectionFrontCell::reloadAttributedString(std::optional<text::AttributedString> const& string)
{
    if (string)
        m_attributedString = string;
    else if (m_article)
        m_attributedString = attributedStringForArticle(*m_article, section(), fieldList(), customAttributeList());
    else
        m_attributedString.reset();
    m_labelView->setAttributedText(m_attributedString);
    setNumberLabelAttributedString();
}

void HVQiPadSectionFrontCell::setNumberText(std::string text)
{
    if (text == m_numberText)
        return;
    m_numberText = std::move(text);
    setNumberLabelAttributedString();
    setNeedsLayout();
}

void HVQiPadSectionFrontCell::setNumberLabelAttributedString()
{
    if (!m_numberLabel) {
        if (m_numberText.empty())
            return;
        m_numberLabel = core::make<ui::Label>();
        m_numberLabel->setBackgroundColor(gfx::Color::whiteColor());
        addSubview(m_numberLabel);
    }
    if (m_numberText.empty()) {
        m_numberLabel->setAttributedText({});
        return;
    }
    bool customHeadline = m_customAttributes && m_customAttributes->count("headline");
    gfx::Color color = m_article ? headlineColorForArticle(*m_article, section()) : gfx::Color::black();
    m_numberLabel->setAttributedText(text::AttributedString(m_numberText,
        { { std::string(text::attr::Font), quelmontLightCondensedFontOfSize(customHeadline ? 30 : 21) },
            { std::string(text::attr::ForegroundColor), color } }));
}

void HVQiPadSectionFrontCell::prepareForReuse()
{
    HVQCollectionViewCell::prepareForReuse();
    setNumberText({});
}

void HVQiPadSectionFrontCell::layoutSubviews()
{
    HVQCollectionViewCell::layoutSubviews();
    layoutMedia();
    layoutText();
    layoutNumberLabel();
    m_labelView->setNeedsDisplay();
}

void HVQiPadSectionFrontCell::layoutText()
{
    m_labelView->setInsets(treatmentLayoutInsets());
    m_labelView->setFrame(bounds());
    m_labelView->setNeedsDisplay();
}

void HVQiPadSectionFrontCell::layoutNumberLabel()
{
    if (!m_numberLabel)
        return;
    gfx::Size size = m_numberLabel->sizeThatFits({ numberGutter, 1e9 });
    auto treatment = treatmentLayoutInsets();
    bool hasKicker = m_article && m_article->kickerForArticle().has_value();
    double y = treatment.top + m_labelView->frame().minY() + (hasKicker ? 2 : 3);
    m_numberLabel->setFrame({ treatment.left - numberGutter, y, std::ceil(size.width), std::ceil(size.height) });
    setNumberLabelAttributedString();
}

void HVQiPadSectionFrontCell::setHighlighted(bool highlighted)
{
    HVQCollectionViewCell::setHighlighted(highlighted);
    if (highlighted)
        setAlpha(HVQSectionFrontTextHighlightedAlpha);
    else
        ui::View::animate(
            HVQSectionFrontHighlightAnimationDuration, [this] { setAlpha(HVQSectionFrontUnhighlightedAlpha); });
}
