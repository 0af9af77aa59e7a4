#include "model/HVQMultimedia.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Color.h"
#include "platform/text/ParagraphStyle.h"

namespace {

inline constexpr std::string_view titleKey = "title";
inline constexpr std::string_view captionKey = "caption";
inline constexpr std::string_view creditKey = "credit";
inline constexpr std::string_view kickerKey = "kicker";
inline constexpr std::string_view tinyShareURLKey = "tinyShareURL";
inline constexpr std::string_view parentSectionNameKey = "parentSectionName";
inline constexpr std::string_view isThumbnailKey = "isThumbnail";
inline constexpr std::string_view rankKey = "rank";
inline constexpr std::string_view displaySizeKey = "displaySize";
inline constexpr std::string_view cropKey = "crop";
inline constexpr std::string_view adsDisabledKey = "adsDisabled";
inline constexpr std::string_view lowBitrateURLStringKey = "lowBitrateURLString";
inline constexpr std::string_view highBitrateURLStringKey = "highBitrateURLString";
inline constexpr std::string_view kruxPropertiesKey = "kruxProperties";
inline constexpr std::string_view sectionsKey = "sections";
inline constexpr std::string_view articlesKey = "articles";
inline constexpr std::string_view articleKey = "article";

}

std::vector<std::string> HVQMultimedia::archiveClassHierarchy() const
{
    return { std::string(archiveClassName()), "NSObject" };
}

void HVQMultimedia::encodeWithCoder(core::KeyedArchiver& coder) const { encodeMultimediaWithCoder(coder); }

void HVQMultimedia::initWithCoder(core::KeyedUnarchiver& coder) { initMultimediaWithCoder(coder); }

void HVQMultimedia::encodeMultimediaWithCoder(core::KeyedArchiver& coder) const
{
    encodeAssetWithCoder(coder);
    coder.encodeString(titleKey, m_title);
    coder.encodeString(captionKey, m_caption);
    coder.encodeString(creditKey, m_credit);
    coder.encodeString(kickerKey, m_kicker);
    coder.encodeString(tinyShareURLKey, m_tinyShareURL);
    coder.encodeString(parentSectionNameKey, m_parentSectionName);
    model_coding::encodeOptionalBool(coder, isThumbnailKey, m_isThumbnail);
    coder.encodeInt64(rankKey, m_rank);
    coder.encodeInt64(displaySizeKey, m_displaySize);
    coder.encodeString(cropKey, m_crop);
    coder.encodeBool(adsDisabledKey, m_adsDisabled);
    coder.encodeString(lowBitrateURLStringKey, m_lowBitrateURLString);
    coder.encodeString(highBitrateURLStringKey, m_highBitrateURLString);
    model_coding::encodeValueIfAny(coder, kruxPropertiesKey, m_kruxProperties);
    coder.encodeObjectSet(sectionsKey, sections());
    coder.encodeObjectSet(articlesKey, articles());
    if (auto owner = m_article.lock())
        coder.encodeObject(articleKey, owner);
}

void HVQMultimedia::initMultimediaWithCoder(core::KeyedUnarchiver& coder)
{
    initAssetWithCoder(coder);
    m_title = model_coding::decodeString(coder, titleKey);
    m_caption = model_coding::decodeString(coder, captionKey);
    m_credit = model_coding::decodeString(coder, creditKey);
    m_kicker = model_coding::decodeString(coder, kickerKey);
    m_tinyShareURL = model_coding::decodeString(coder, tinyShareURLKey);
    m_parentSectionName = model_coding::decodeString(coder, parentSectionNameKey);
    m_isThumbnail = model_coding::decodeOptionalBool(coder, isThumbnailKey);
    m_rank = coder.decodeInt64(rankKey);
    std::int64_t displaySize = coder.decodeInt64(displaySizeKey);
    m_displaySize = displaySize >= 0 && displaySize <= 3 ? static_cast<unsigned>(displaySize) : 0;
    m_crop = model_coding::decodeString(coder, cropKey);
    m_adsDisabled = coder.decodeBool(adsDisabledKey);
    m_lowBitrateURLString = model_coding::decodeString(coder, lowBitrateURLStringKey);
    m_highBitrateURLString = model_coding::decodeString(coder, highBitrateURLStringKey);
    m_kruxProperties = model_coding::decodeDictionary(coder, kruxPropertiesKey);
    // Owners are decoded first when they reach the item, so these usually
    // come back whole; a weak link to an owner nobody keeps simply lapses.
    m_sections = model_set::weaken(coder.decodeObjects<HVQSection>(sectionsKey));
    m_articles = model_set::weaken(coder.decodeObjects<HVQArticle>(articlesKey));
    if (auto owner = coder.decodeObject<HVQArticle>(articleKey))
        m_article = owner;
}

void HVQMultimedia::setSections(std::vector<std::shared_ptr<HVQSection>> const& value)
{
    m_sections = model_set::weaken(model_set::unique(value));
}

void HVQMultimedia::setArticles(std::vector<std::shared_ptr<HVQArticle>> const& value)
{
    m_articles = model_set::weaken(model_set::unique(value));
}

double HVQMultimedia::aspectRatio() const
{
    HVQLayoutSize size = layoutSize();
    return size.height == 0 ? 0 : size.width / size.height;
}

std::string HVQMultimedia::displayCredit() const
{
    return m_credit.empty() ? std::string() : core::uppercased(m_credit);
}

std::optional<std::string> HVQMultimedia::bestBitrateURL() const
{
    std::string const& string = modelHooks().isOnCellular() ? m_lowBitrateURLString : m_highBitrateURLString;
    if (string.empty())
        return std::nullopt;
    return string;
}

bool HVQMultimedia::isDownloaded() const
{
    if (!m_downloaded && !url().empty() && modelHooks().multimediaFileIsAvailable(*this))
        m_downloaded = true;
    return m_downloaded;
}

text::AttributedString HVQMultimedia::attributedCaptionAndCredit() const
{
    auto const& hooks = modelHooks();
    auto attributes = [](std::shared_ptr<text::Font> const& font, double white) {
        text::Attributes result;
        result.emplace(text::attr::ForegroundColor, gfx::Color::white(white / 255.0));
        if (font)
            result.emplace(text::attr::Font, font);
        return result;
    };
    std::string intro = captionIntro();
    text::AttributedString result;
    if (!intro.empty()) {
        if (!m_caption.empty())
            intro += ' ';
        result.append(text::AttributedString(intro, attributes(hooks.preferredBoldFontForCaption(), 102)));
    }
    if (!m_caption.empty())
        result.append(text::AttributedString(m_caption + ' ', attributes(hooks.preferredFontForCaption(), 102)));
    result.append(text::AttributedString(displayCredit(), attributes(hooks.preferredFontForArticleCredit(), 165)));
    text::ParagraphStyle style;
    style.setLineSpacing(2.5);
    style.setAlignment(text::TextAlignment::Left);
    result.addAttribute(text::attr::ParagraphStyle, style, core::Range { 0, result.length() });
    return result;
}
