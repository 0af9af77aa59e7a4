/*
 * Archives a media item, links it to the sections and articles that show it, and builds what is
 * displayed and shared for it. Most of its strings sit in a copy-on-write block that several items
 * may share, so they are read through the getters and written through the setters. Owners are held
 * weakly and can vanish between calls. Fonts, network state, file lookups and share logging come
 * from HVQModelHooks::current(), and subclasses shape the results by overriding virtual methods
 * such as captionIntro() and layoutSize().
 */
#include "model/HVQMultimedia.h"

#include "foundation/HVQShareActivities.h"
#include "model/HVQShareItemProviders.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQModelKinds.h"
#include "model/HVQSection.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Color.h"
#include "platform/text/ParagraphStyle.h"

namespace {

// Encoding and decoding share these constants. Changing a string makes the value under it read as
// missing from archives already written.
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

HVQMultimedia::Texts const& HVQMultimedia::noTexts()
{
    // One empty set serves the items that have no block yet, so the getters can return references
    // without allocating.
    static Texts const none;
    return none;
}

std::vector<std::string> HVQMultimedia::archiveClassHierarchy() const
{
    // The name comes from a virtual call, so a subclass that doesn't override this method is still
    // listed under its own name.
    return { std::string(archiveClassName()), "NSObject" };
}

void HVQMultimedia::encodeWithCoder(core::KeyedArchiver& coder) const { encodeMultimediaWithCoder(coder); }

void HVQMultimedia::initWithCoder(core::KeyedUnarchiver& coder) { initMultimediaWithCoder(coder); }

// Subclasses call this before writing their own keys. The texts are written out in full for each
// item, so items that shared a block no longer share it after decoding.
void HVQMultimedia::encodeMultimediaWithCoder(core::KeyedArchiver& coder) const
{
    encodeAssetWithCoder(coder);
    coder.encodeString(titleKey, title());
    coder.encodeString(captionKey, caption());
    coder.encodeString(creditKey, credit());
    coder.encodeString(kickerKey, kicker());
    coder.encodeString(tinyShareURLKey, tinyShareURL());
    coder.encodeString(parentSectionNameKey, parentSectionName());
    model_coding::encodeOptionalBool(coder, isThumbnailKey, m_isThumbnail);
    coder.encodeInt64(rankKey, m_rank);
    coder.encodeInt64(displaySizeKey, m_displaySize);
    coder.encodeString(cropKey, m_crop);
    coder.encodeBool(adsDisabledKey, m_adsDisabled);
    coder.encodeString(lowBitrateURLStringKey, lowBitrateURLString());
    coder.encodeString(highBitrateURLStringKey, highBitrateURLString());
    model_coding::encodeValueIfAny(coder, kruxPropertiesKey, m_kruxProperties);
    // sections() and articles() lock the weak links, so owners that are already gone are left out.
    coder.encodeObjectSet(sectionsKey, sections());
    coder.encodeObjectSet(articlesKey, articles());
    if (auto owner = m_article.lock())
        coder.encodeObject(articleKey, owner);
}

void HVQMultimedia::initMultimediaWithCoder(core::KeyedUnarchiver& coder)
{
    initAssetWithCoder(coder);
    // The first setter gives the item a block of its own; the later ones write to that same block
    // in place.
    setTitle(model_coding::decodeString(coder, titleKey));
    setCaption(model_coding::decodeString(coder, captionKey));
    setCredit(model_coding::decodeString(coder, creditKey));
    setKicker(model_coding::decodeString(coder, kickerKey));
    setTinyShareURL(model_coding::decodeString(coder, tinyShareURLKey));
    setParentSectionName(model_coding::decodeString(coder, parentSectionNameKey));
    m_isThumbnail = model_coding::decodeOptionalBool(coder, isThumbnailKey);
    m_rank = coder.decodeInt64(rankKey);
    std::int64_t displaySize = coder.decodeInt64(displaySizeKey);
    // The range is checked on the 64-bit value, before narrowing: 4294967297 would otherwise
    // become 1 in a 32-bit unsigned. Anything outside 0 to 3, such as -1 or 7, becomes 0, the
    // standard size.
    m_displaySize = displaySize >= 0 && displaySize <= 3 ? static_cast<unsigned>(displaySize) : 0;
    m_crop = model_coding::decodeString(coder, cropKey);
    m_adsDisabled = coder.decodeBool(adsDisabledKey);
    setLowBitrateURLString(model_coding::decodeString(coder, lowBitrateURLStringKey));
    setHighBitrateURLString(model_coding::decodeString(coder, highBitrateURLStringKey));
    m_kruxProperties = model_coding::decodeDictionary(coder, kruxPropertiesKey);
    // The owners come once the archive's objects are decoded, so an owner
    // named here first finds this item whole; a weak link to an owner
    // nobody keeps simply lapses.
    coder.decodeWeakObjects<HVQSection>(
        sectionsKey, [this](auto const& sections) { m_sections = model_set::weaken(sections); });
    // These callbacks capture this, so the item must still exist at the same address when they
    // run.
    coder.decodeWeakObjects<HVQArticle>(
        articlesKey, [this](auto const& articles) { m_articles = model_set::weaken(articles); });
    coder.decodeWeakObject<HVQArticle>(articleKey, [this](auto const& owner) {
        if (owner)
            m_article = owner;
    });
}

void HVQMultimedia::setSections(std::vector<std::shared_ptr<HVQSection>> const& value)
{
    // Nulls and repeated equal sections are dropped before the links are weakened. The caller's
    // pointers aren't retained, so something else must keep the sections alive.
    m_sections = model_set::weaken(model_set::unique(value));
}

void HVQMultimedia::setArticles(std::vector<std::shared_ptr<HVQArticle>> const& value)
{
    m_articles = model_set::weaken(model_set::unique(value));
}

double HVQMultimedia::aspectRatio() const
{
    HVQLayoutSize size = layoutSize();
    // A width of 1200 and a height of 800 give 1.5. The base layoutSize() is 0 by 0, so 0 here
    // means no known size and avoids dividing by zero.
    return size.height == 0 ? 0 : size.width / size.height;
}

std::vector<ui::ActivityItem> HVQMultimedia::activityItems() const
{
    auto title = std::make_shared<HVQTitleItemProvider>(std::string());
    title->setTitle(headline());
    return { std::shared_ptr<ui::ActivityItemSource>(std::move(title)), ui::ActivityURL { shareURL() } };
}

std::vector<std::string> HVQMultimedia::excludedActivityTypes() const
{
    return { std::string(HVQActivityTypeAssignToContact), std::string(ui::ActivityTypePrint),
        std::string(ui::ActivityTypeAddToReadingList) };
}

HVQActivityItemProvider::ShareCompletionHandler HVQMultimedia::analyticsHandlerForSectionTitle(
    std::string sectionTitle, std::optional<std::string> source) const
{
    // Whatever is neither a video nor a slideshow is logged as an image.
    std::string itemType = isVideo(this) ? "Video" : isSlideshow(this) ? "Slideshow" : "Image";
    // The handler holds copies and no pointer to the item, so it can outlive it. The share URL is
    // the one in force when the handler was made, while the hooks are looked up when it runs.
    return [itemType = std::move(itemType), shareURL = shareURL(), sectionTitle = std::move(sectionTitle),
               source = std::move(source)](std::string const& activityType, bool completed) {
        HVQModelHooks::current().logArticleShare(itemType, activityType, shareURL, sectionTitle, source, completed);
    };
}

std::string HVQMultimedia::displayCredit() const
{
    return credit().empty() ? std::string() : core::uppercased(credit());
}

std::optional<std::string> HVQMultimedia::bestBitrateURL() const
{
    std::string const& string
        = HVQModelHooks::current().isOnCellular() ? lowBitrateURLString() : highBitrateURLString();
    // There is no fallback to the other rate: on cellular, an item with only a high bit rate URL
    // yields nullopt.
    if (string.empty())
        return std::nullopt;
    return string;
}

bool HVQMultimedia::isDownloaded() const
{
    // The memo is tested first, so the hook is no longer asked after a yes. A no isn't kept, and
    // the next call asks again. Two threads may both ask, but they can only store the same true.
    if (!m_downloaded && !url().empty() && HVQModelHooks::current().multimediaFileIsAvailable(*this))
        m_downloaded = true;
    return m_downloaded;
}

text::AttributedString HVQMultimedia::attributedCaptionAndCredit() const
{
    auto const& hooks = HVQModelHooks::current();
    // Takes a grey level from 0 to 255 and scales it to 0 to 1, so 102 gives 0.4. A null font is
    // left out of the attributes.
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
        // The intro brings its own space only when a caption follows. Intro "Video | Storm",
        // caption "Rain falls." and credit "Staff" make "Video | Storm Rain falls. STAFF".
        if (!caption().empty())
            intro += ' ';
        result.append(text::AttributedString(intro, attributes(hooks.preferredBoldFontForCaption(), 102)));
    }
    if (!caption().empty())
        result.append(text::AttributedString(caption() + ' ', attributes(hooks.preferredFontForCaption(), 102)));
    result.append(text::AttributedString(displayCredit(), attributes(hooks.preferredFontForArticleCredit(), 165)));
    text::ParagraphStyle style;
    style.setLineSpacing(2.5);
    style.setAlignment(text::TextAlignment::Left);
    // Applied last, because the range needs the final length to cover intro, caption and credit
    // alike.
    result.addAttribute(text::attr::ParagraphStyle, style, core::Range { 0, result.length() });
    return result;
}
