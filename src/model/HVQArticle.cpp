/*
 * Holds an article's data, saves and restores it by key, and derives from it what screens and
 * share sheets show. Most text fields sit in a separate Texts block, read through textsOrNone and
 * filled through mutableTexts, while numbers, flags and media are direct members. Media selection
 * is a chain: the media is sorted by rank, thumbnails are dropped, the top item is picked, and the
 * placed, embedded and related lists are cut from the rest by asset id. Those ids have to be
 * stored by storeAssetIDsByPlacement or by decoding before the lists can hold anything. Read and
 * dismissed state, the section, alerts and date formatting come from the shared HVQModelHooks at
 * the time of each call.
 */
#include "model/HVQArticle.h"

#include "foundation/HVQShareActivities.h"
#include "model/HVQShareItemProviders.h"

#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "platform/core/Bundle.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"
#include "platform/core/URLComponents.h"

#include <array>

namespace {

// Coding keys: the property names.
inline constexpr std::string_view typeKey = "type";
inline constexpr std::string_view headlineKey = "headline";
inline constexpr std::string_view subHeadlineKey = "subHeadline";
inline constexpr std::string_view SEOHeadlineKey = "SEOHeadline";
inline constexpr std::string_view summaryKey = "summary";
inline constexpr std::string_view bylineKey = "byline";
inline constexpr std::string_view kickerKey = "kicker";
inline constexpr std::string_view columnistKickerKey = "columnistKicker";
inline constexpr std::string_view taglineKey = "tagline";
inline constexpr std::string_view fullBleedDisplayStyleKey = "fullBleedDisplayStyle";
// An array of {"href": string, "range": {"location": n, "length": n}}.
inline constexpr std::string_view taglineAttributesKey = "taglineAttributes";
inline constexpr std::string_view authorNamesKey = "authorNames";
inline constexpr std::string_view bodyKey = "body";
inline constexpr std::string_view coreTextHelperKey = "coreTextHelper";
inline constexpr std::string_view isBodySynthesizedFromSummaryKey = "isBodySynthesizedFromSummary";
inline constexpr std::string_view multimediaTagsKey = "multimediaTags";
inline constexpr std::string_view adTagsKey = "adTags";
inline constexpr std::string_view isInteractiveKey = "isInteractive";
inline constexpr std::string_view isLiveBlogKey = "isLiveBlog";
inline constexpr std::string_view commentsEnabledKey = "commentsEnabled";
inline constexpr std::string_view adsDisabledKey = "adsDisabled";
inline constexpr std::string_view showUpdateTimeKey = "showUpdateTime";
inline constexpr std::string_view pubDateKey = "pubDate";
inline constexpr std::string_view lastUpdatedKey = "lastUpdated";
inline constexpr std::string_view uniqueFeedNameKey = "uniqueFeedName";
inline constexpr std::string_view taxonomySectionNameKey = "taxonomySectionName";
inline constexpr std::string_view taxonomySubsectionNameKey = "taxonomySubsectionName";
inline constexpr std::string_view sectionNameForStyleKey = "sectionNameForStyle";
inline constexpr std::string_view tinyShareURLStringKey = "tinyShareURLString";
inline constexpr std::string_view keywordsKey = "keywords";
inline constexpr std::string_view dfpKeywordsKey = "dfpKeywords";
inline constexpr std::string_view slugKey = "slug";
inline constexpr std::string_view kruxPropertiesKey = "kruxProperties";
inline constexpr std::string_view rankKey = "rank";
inline constexpr std::string_view searchRankKey = "searchRank";
inline constexpr std::string_view savedDateIntegerKey = "savedDateInteger";
inline constexpr std::string_view savedFromKey = "savedFrom";
inline constexpr std::string_view authorImageKey = "authorImage";
inline constexpr std::string_view promotionalMediaLargeImageKey = "promotionalMediaLargeImage";
inline constexpr std::string_view multimediaKey = "multimedia";
inline constexpr std::string_view interactivesKey = "interactives";
inline constexpr std::string_view topAssetIDKey = "topAssetID";
inline constexpr std::string_view placedAssetsIDsKey = "placedAssetsIDs";
inline constexpr std::string_view embeddedAssetsIDsKey = "embeddedAssetsIDs";
inline constexpr std::string_view relatedAssetsIDsKey = "relatedAssetsIDs";

// Compared with an age in seconds by a strict less-than, so an article exactly 21600 seconds old
// is already outside the window.
constexpr double timestampWindow = 21600; // six hours

// Flattens each link to plain strings and numbers, the shape decodeTaglineAttributes reads back. A
// link over characters 3 to 7 is stored with location 3 and length 5.
core::Value encodeTaglineAttributes(std::vector<HVQTaglineAttribute> const& attributes)
{
    core::Array array;
    for (auto const& attribute : attributes) {
        array.push_back(core::Value::dictionary({ { "href", core::Value(attribute.href) },
            { "range",
                core::Value::dictionary({ { "location", core::Value(static_cast<long long>(attribute.range.location)) },
                    { "length", core::Value(static_cast<long long>(attribute.range.length)) } }) } }));
    }
    return core::Value(std::move(array));
}

// Checks the sign and the upper bound before the cast, because a negative number turned into
// std::size_t would become a huge offset. Zero is accepted, so an empty result means "not a usable
// number" and not "nothing there".
std::optional<std::size_t> decodeCount(core::Value const& value)
{
    if (!value.isNumber() || value.integerValue() < 0
        || value.integerValue() > static_cast<std::int64_t>(core::NotFound))
        return std::nullopt;
    return static_cast<std::size_t>(value.integerValue());
}

// Entries that are not well-formed links are skipped.
std::vector<HVQTaglineAttribute> decodeTaglineAttributes(core::Value const& value)
{
    std::vector<HVQTaglineAttribute> result;
    // A value that isn't an array, such as one missing from an older archive, gives an empty list
    // and no error.
    auto const* array = value.asArray();
    if (!array)
        return result;
    for (auto const& entry : *array) {
        auto const* href = entry["href"].asString();
        auto location = decodeCount(entry["range"]["location"]);
        auto length = decodeCount(entry["range"]["length"]);
        // All three parts are needed. Location and length are tested as optionals, so a location
        // of 0, a link at the very start, still counts as present.
        if (!href || !location || !length)
            continue;
        result.push_back({ std::string(*href), core::Range { *location, *length } });
    }
    return result;
}

// An item without an id is in no list, and entries that aren't numbers are passed over without
// ending the search.
bool listContainsID(core::Value const& ids, std::optional<std::int64_t> assetID)
{
    auto const* array = ids.asArray();
    if (!array || !assetID)
        return false;
    return std::any_of(array->begin(), array->end(),
        [&](core::Value const& id) { return id.isNumber() && id.integerValue() == *assetID; });
}

// Changes the first match and leaves the text alone when there is none, so a translation without
// the placeholder comes through whole.
void replaceFirst(std::string& text, std::string_view placeholder, std::string_view replacement)
{
    if (auto position = text.find(placeholder); position != std::string::npos)
        text.replace(position, placeholder.size(), replacement);
}

// An item that doesn't say whether it is a thumbnail counts as a full picture and stays in the
// media lists.
bool isThumbnail(HVQMultimedia const& item) { return item.isThumbnail().value_or(false); }

}

// One empty block built on first use and kept for the life of the program, so a reference to it
// stays valid and can be handed out without building a new block.
HVQArticle::Texts const& HVQArticle::noTexts()
{
    static Texts const none;
    return none;
}

// Two articles are equal when they share a non-empty address, whatever their texts or dates say.
// Articles without an address equal nothing but themselves; otherwise all of them would count as
// one article.
bool HVQArticle::isEqual(HVQModelObject const& other) const
{
    if (this == &other)
        return true;
    auto const* article = dynamic_cast<HVQArticle const*>(&other);
    return article && !url().empty() && url() == article->url();
}

// Writes the fields under the keys that initWithCoder reads. A field added here has to be added
// there with the same constant, and changing a key's string cuts off the value in archives already
// saved. The selected quote, the breaking news flag and the cached short timestamp aren't written
// here.
void HVQArticle::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeAssetWithCoder(coder);
    // Reads through the const accessor, since encoding must not change the article.
    auto const& texts = textsOrNone();
    model_coding::encodeOptionalInteger(coder, typeKey, m_type);
    coder.encodeString(headlineKey, texts.headline);
    coder.encodeString(subHeadlineKey, texts.subHeadline);
    coder.encodeString(SEOHeadlineKey, texts.SEOHeadline);
    coder.encodeString(summaryKey, texts.summary);
    coder.encodeString(bylineKey, texts.byline);
    coder.encodeString(kickerKey, texts.kicker);
    coder.encodeString(columnistKickerKey, texts.columnistKicker);
    coder.encodeString(taglineKey, texts.tagline);
    coder.encodeString(fullBleedDisplayStyleKey, texts.fullBleedDisplayStyle);
    coder.encodeValue(taglineAttributesKey, encodeTaglineAttributes(texts.taglineAttributes));
    coder.encodeStrings(authorNamesKey, texts.authorNames);
    coder.encodeString(bodyKey, texts.body);
    coder.encodeObject(coreTextHelperKey, m_coreTextHelper);
    coder.encodeBool(isBodySynthesizedFromSummaryKey, m_isBodySynthesizedFromSummary);
    coder.encodeObjects(multimediaTagsKey, texts.multimediaTags);
    coder.encodeObjects(adTagsKey, texts.adTags);
    coder.encodeBool(isInteractiveKey, m_isInteractive);
    coder.encodeBool(isLiveBlogKey, m_isLiveBlog);
    coder.encodeBool(commentsEnabledKey, m_commentsEnabled);
    model_coding::encodeOptionalBool(coder, adsDisabledKey, m_adsDisabled);
    model_coding::encodeOptionalBool(coder, showUpdateTimeKey, m_showUpdateTime);
    model_coding::encodeOptionalDate(coder, pubDateKey, m_pubDate);
    model_coding::encodeOptionalDate(coder, lastUpdatedKey, m_lastUpdated);
    coder.encodeString(uniqueFeedNameKey, texts.uniqueFeedName);
    coder.encodeString(taxonomySectionNameKey, texts.taxonomySectionName);
    coder.encodeString(taxonomySubsectionNameKey, texts.taxonomySubsectionName);
    coder.encodeString(sectionNameForStyleKey, texts.sectionNameForStyle);
    coder.encodeString(tinyShareURLStringKey, texts.tinyShareURLString);
    coder.encodeString(keywordsKey, texts.keywords);
    model_coding::encodeValueIfAny(coder, dfpKeywordsKey, m_dfpKeywords);
    coder.encodeString(slugKey, texts.slug);
    model_coding::encodeValueIfAny(coder, kruxPropertiesKey, m_kruxProperties);
    coder.encodeInt64(rankKey, m_rank);
    model_coding::encodeOptionalDouble(coder, searchRankKey, m_searchRank);
    coder.encodeInt64(savedDateIntegerKey, m_savedDateInteger);
    coder.encodeInt64(savedFromKey, m_savedFrom);
    coder.encodeObject(authorImageKey, m_authorImage);
    coder.encodeObject(promotionalMediaLargeImageKey, m_promotionalMediaLargeImage);
    coder.encodeObjectSet(multimediaKey, m_multimedia);
    coder.encodeObjectSet(interactivesKey, m_interactives);
    model_coding::encodeOptionalInteger(coder, topAssetIDKey, m_topAssetID);
    model_coding::encodeValueIfAny(coder, placedAssetsIDsKey, m_placedAssetsIDs);
    model_coding::encodeValueIfAny(coder, embeddedAssetsIDsKey, m_embeddedAssetsIDs);
    model_coding::encodeValueIfAny(coder, relatedAssetsIDsKey, m_relatedAssetsIDs);
}

// Restores the asset part first, then the article's own fields by key. Optional fields go through
// the optional decoders, which keeps "not set" apart from false or zero;
// shouldShowTimestampOnSectionFronts and topMultimediaFromFeed are among the methods that test for
// it.
void HVQArticle::initWithCoder(core::KeyedUnarchiver& coder)
{
    initAssetWithCoder(coder);
    auto& texts = mutableTexts();
    m_type = model_coding::decodeOptionalInteger(coder, typeKey);
    texts.headline = model_coding::decodeString(coder, headlineKey);
    texts.subHeadline = model_coding::decodeString(coder, subHeadlineKey);
    texts.SEOHeadline = model_coding::decodeString(coder, SEOHeadlineKey);
    texts.summary = model_coding::decodeString(coder, summaryKey);
    texts.byline = model_coding::decodeString(coder, bylineKey);
    texts.kicker = model_coding::decodeString(coder, kickerKey);
    texts.columnistKicker = model_coding::decodeString(coder, columnistKickerKey);
    texts.tagline = model_coding::decodeString(coder, taglineKey);
    texts.fullBleedDisplayStyle = model_coding::decodeString(coder, fullBleedDisplayStyleKey);
    texts.taglineAttributes = decodeTaglineAttributes(coder.decodeValue(taglineAttributesKey));
    texts.authorNames = coder.decodeStrings(authorNamesKey);
    texts.body = model_coding::decodeString(coder, bodyKey);
    m_coreTextHelper = coder.decodeOwnedObject<core::Coding>(coreTextHelperKey);
    m_isBodySynthesizedFromSummary = coder.decodeBool(isBodySynthesizedFromSummaryKey);
    texts.multimediaTags = coder.decodeOwnedObjects<HVQMultimediaTag>(multimediaTagsKey);
    texts.adTags = coder.decodeOwnedObjects<HVQMultimediaTag>(adTagsKey);
    m_isInteractive = coder.decodeBool(isInteractiveKey);
    m_isLiveBlog = coder.decodeBool(isLiveBlogKey);
    m_commentsEnabled = coder.decodeBool(commentsEnabledKey);
    m_adsDisabled = model_coding::decodeOptionalBool(coder, adsDisabledKey);
    m_showUpdateTime = model_coding::decodeOptionalBool(coder, showUpdateTimeKey);
    m_pubDate = coder.decodeDate(pubDateKey);
    m_lastUpdated = coder.decodeDate(lastUpdatedKey);
    texts.uniqueFeedName = model_coding::decodeString(coder, uniqueFeedNameKey);
    texts.taxonomySectionName = model_coding::decodeString(coder, taxonomySectionNameKey);
    texts.taxonomySubsectionName = model_coding::decodeString(coder, taxonomySubsectionNameKey);
    texts.sectionNameForStyle = model_coding::decodeString(coder, sectionNameForStyleKey);
    texts.tinyShareURLString = model_coding::decodeString(coder, tinyShareURLStringKey);
    texts.keywords = model_coding::decodeString(coder, keywordsKey);
    m_dfpKeywords = model_coding::decodeDictionary(coder, dfpKeywordsKey);
    texts.slug = model_coding::decodeString(coder, slugKey);
    m_kruxProperties = model_coding::decodeDictionary(coder, kruxPropertiesKey);
    m_rank = coder.decodeInt64(rankKey);
    m_searchRank = model_coding::decodeOptionalDouble(coder, searchRankKey);
    m_savedDateInteger = coder.decodeInt64(savedDateIntegerKey);
    // The range is checked on the full 64-bit number, before narrowing: 4294967297 cast straight
    // to a 32-bit unsigned would turn into a valid-looking 1. Numbers outside 0 to 6, such as -1
    // or 7, become 0, which stringForSavedFrom names "Unknown".
    std::int64_t savedFrom = coder.decodeInt64(savedFromKey);
    m_savedFrom = savedFrom >= 0 && savedFrom <= 6 ? static_cast<unsigned>(savedFrom) : 0;
    m_authorImage = coder.decodeOwnedObject<HVQImage>(authorImageKey);
    m_promotionalMediaLargeImage = coder.decodeOwnedObject<HVQImage>(promotionalMediaLargeImageKey);
    // The media is kept as a set, so the decoded list passes through the same duplicate filter
    // that setInteractives uses for its items.
    m_multimedia = model_set::unique(coder.decodeOwnedObjects<HVQMultimedia>(multimediaKey));
    m_interactives = model_set::unique(coder.decodeOwnedObjects<HVQInteractive>(interactivesKey));
    m_topAssetID = model_coding::decodeOptionalInteger(coder, topAssetIDKey);
    m_placedAssetsIDs = model_coding::decodeArray(coder, placedAssetsIDsKey);
    m_embeddedAssetsIDs = model_coding::decodeArray(coder, embeddedAssetsIDsKey);
    m_relatedAssetsIDs = model_coding::decodeArray(coder, relatedAssetsIDsKey);
}

// The position in the table is the number saved in archives: 2 gives "SectionFront", and 9 falls
// back to "Unknown". Reordering the names would relabel saved articles, and a name added at the
// end also needs the upper bound of 6 in initWithCoder raised.
std::string_view HVQArticle::stringForSavedFrom(unsigned savedFrom)
{
    static constexpr std::array<std::string_view, 7> names
        = { "Unknown", "Local", "SectionFront", "SectionFrontCellFooter", "External", "NotificationAction", "Watch" };
    return savedFrom < names.size() ? names[savedFrom] : names[0];
}

// Goes through model_set, as addInteractive does, so that both ways of filling the member keep it
// a set.
void HVQArticle::setInteractives(std::vector<std::shared_ptr<HVQInteractive>> value)
{
    m_interactives = model_set::unique(std::move(value));
}

void HVQArticle::addInteractive(std::shared_ptr<HVQInteractive> item)
{
    model_set::add(m_interactives, std::move(item));
}

// Takes the ids from a dictionary of lists. With "top" [7, 8] and "placed" [9], the top id becomes
// 7, the placed list [9], and the embedded and related lists empty values.
void HVQArticle::storeAssetIDsByPlacement(core::Value const& placement)
{
    // The "top" entry is a list; anything else leaves the top id alone.
    if (auto const* top = placement["top"].asArray(); top && !top->empty() && top->front().isNumber())
        m_topAssetID = top->front().integerValue();
    // Unlike the top id, these three are replaced on each call: an entry that is missing or isn't
    // an array clears the list held before.
    auto list = [&](std::string_view key) {
        core::Value const& entry = placement[key];
        return entry.isArray() ? entry.detached() : core::Value();
    };
    m_placedAssetsIDs = list("placed");
    m_embeddedAssetsIDs = list("embedded");
    m_relatedAssetsIDs = list("related");
}

// The order of the parameters is top, embedded, placed. All three have the same type, so the
// compiler won't notice two swapped arguments. An empty top span keeps the earlier top id, while
// the related list is cleared because this form carries none.
void HVQArticle::storeAssetIDsByPlacement(
    std::span<std::int64_t const> top, std::span<std::int64_t const> embedded, std::span<std::int64_t const> placed)
{
    if (!top.empty())
        m_topAssetID = top.front();
    m_placedAssetsIDs = arrayOfIDs(placed);
    m_embeddedAssetsIDs = arrayOfIDs(embedded);
    m_relatedAssetsIDs = core::Value();
}

// No ids give an empty array, not an empty value; listContainsID answers false for both. The cast
// names one exact integer type, since std::int64_t is a different type from long long on some
// platforms.
core::Value HVQArticle::arrayOfIDs(std::span<std::int64_t const> ids)
{
    core::Array array;
    array.reserve(ids.size());
    for (auto id : ids)
        array.push_back(core::Value(static_cast<long long>(id)));
    return core::Value(std::move(array));
}

// The columnist kicker wins when there is one, and the plain kicker is the fallback. With both
// empty the result is an empty string, where kickerForArticle returns no value at all.
std::string HVQArticle::kickerForSection() const
{
    return core::uppercased(columnistKicker().empty() ? kicker() : columnistKicker());
}

// Lowercases the uppercased kicker again, so the case used in the feed doesn't matter. It searches
// for a part of the text: "Op-Ed Contributors" matches as well.
bool HVQArticle::kickerForSectionContainsContributorString() const
{
    std::string kicker = kickerForSection();
    return core::lowercased(kicker).find("op-ed contributor") != std::string::npos;
}

// Looks at the plain kicker alone; a columnist kicker doesn't show up here.
std::optional<std::string> HVQArticle::kickerForArticle() const
{
    if (kicker().empty())
        return std::nullopt;
    return core::uppercased(kicker());
}

std::optional<std::string> HVQArticle::liveKicker() const
{
    if (!m_isLiveBlog)
        return std::nullopt;
    return kickerForArticle();
}

// An unset flag counts as off, and without an update date there is no age to measure. Updated five
// hours ago is 18000 seconds and shows; seven hours is 25200 and doesn't. A date slightly in the
// future gives a negative age and shows too.
bool HVQArticle::shouldShowTimestampOnSectionFronts() const
{
    if (!m_showUpdateTime.value_or(false) || !m_lastUpdated)
        return false;
    return core::Clock::now().timeIntervalSince(*m_lastUpdated) < timestampWindow;
}

// Formats on the first call and returns the stored text afterwards. A missing date is stored as an
// empty string, so that case isn't worked out again either.
std::string HVQArticle::shortTimestamp() const
{
    if (!m_shortTimestamp)
        m_shortTimestamp = m_lastUpdated ? HVQModelHooks::current().shortTimeString(*m_lastUpdated) : std::string();
    return *m_shortTimestamp;
}

// Picks the wording by age and by calendar day, and the two can disagree. An article updated at
// 23:00 and read at 02:00 is three hours old but not from today: normally it shows the time, while
// with an active breaking news alert it shows the date.
std::string HVQArticle::lastUpdatedDisplayString() const
{
    if (!m_lastUpdated)
        return {};
    auto const& hooks = HVQModelHooks::current();
    double age = core::Clock::now().timeIntervalSince(*m_lastUpdated);
    bool today = core::Calendar::current().isDateInToday(*m_lastUpdated);
    if (m_hasActiveBreakingNewsAlert) {
        if (age < 60)
            return core::Bundle::main().localizedString("Moments Ago");
        if (age < 3600) {
            // The age is at least 60 here, so the count runs from 1 to 59. The division drops the
            // remainder: 119 seconds give "1 Minute Ago", 150 give "2 Minutes Ago".
            long minutes = static_cast<long>(age / 60);
            std::string text = core::Bundle::main().localizedString("%ld Minute%@ Ago");
            // The placeholders are filled by hand, the number first and then the plural ending, so
            // a translation has to keep both spelled exactly like this for them to be replaced.
            replaceFirst(text, "%ld", std::to_string(minutes));
            replaceFirst(text, "%@", minutes >= 2 ? "s" : "");
            return text;
        }
        return today ? hooks.shortTimeString(*m_lastUpdated) : hooks.dateString(*m_lastUpdated);
    }
    if (age < timestampWindow || today)
        return hooks.shortTimeString(*m_lastUpdated);
    return hooks.dateString(*m_lastUpdated);
}

std::shared_ptr<void> HVQArticle::alertForArticle() const
{
    return HVQModelHooks::current().activeAlertForArticle(*this);
}

// Reads the share address now but asks for the hooks when the share ends, so the log goes to
// whichever hooks are current then. Cancelled shares are logged too, with completed false.
HVQArticle::ShareCompletionHandler HVQArticle::analyticsHandlerForSectionTitle(
    std::string sectionTitle, std::optional<std::string> source) const
{
    // The handler may run after the article is gone; it keeps what it logs.
    return [shareURL = shareURL(), sectionTitle = std::move(sectionTitle), source = std::move(source)](
               std::string const& activityType, bool completed) {
        HVQModelHooks::current().logArticleShare("Article", activityType, shareURL, sectionTitle, source, completed);
    };
}

std::vector<ui::ActivityItem> HVQArticle::activityItems() const
{
    auto title = std::make_shared<HVQTitleItemProvider>(std::string());
    title->setTitle(headline());
    return { std::shared_ptr<ui::ActivityItemSource>(std::move(title)), ui::ActivityURL { shareURL() } };
}

// Four types are left out for every article, and AirDrop joins them in the one case below.
std::vector<std::string> HVQArticle::excludedActivityTypes() const
{
    std::vector<std::string> types { std::string(HVQActivityTypeAssignToContact),
        std::string(HVQActivityTypeSaveToCameraRoll), std::string(ui::ActivityTypePrint),
        std::string(ui::ActivityTypeAddToReadingList) };
    // A device receiving an article by AirDrop opens it by its address; an
    // alert's article without one has nothing to send.
    if (m_hasActiveBreakingNewsAlert && url().empty())
        types.emplace_back(ui::ActivityTypeAirDrop);
    return types;
}

// Uses the selected quote as it stands at this call, so the quote has to be set before the share
// sheet asks for its items.
std::vector<ui::ActivityItem> HVQArticle::shareQuoteActivityItems() const
{
    return { std::shared_ptr<ui::ActivityItemSource>(std::make_shared<HVQQuoteItemProvider>(m_selectedQuoteToShare)),
        std::shared_ptr<ui::ActivityItemSource>(
            std::make_shared<HVQURLItemProvider>(shareURL(), promotionalMediaSquareThumbnail())) };
}

// The read state is kept behind the hooks and not in the article, which is why the setter can be
// const and why the archive carries no such field.
bool HVQArticle::isRead() const { return HVQModelHooks::current().articleIsRead(*this); }

void HVQArticle::setRead(bool value) const { HVQModelHooks::current().setArticleRead(*this, value); }

bool HVQArticle::isDismissed() const { return HVQModelHooks::current().articleIsDismissed(*this); }

void HVQArticle::setDismissed(bool value) const { HVQModelHooks::current().setArticleDismissed(*this, value); }

// An article without a feed name belongs to no section, so the lookup is skipped.
std::shared_ptr<HVQSection> HVQArticle::section() const
{
    if (uniqueFeedName().empty())
        return nullptr;
    return HVQModelHooks::current().sectionByFeedName(uniqueFeedName());
}

// On a tablet this adds showHeadline=1 to the address; other devices get the address as it is.
// Each failure, in parsing or in building the string again, falls back to the plain address, so
// the caller gets something to load whenever the article has one.
std::string HVQArticle::liveURL() const
{
    if (!HVQModelHooks::current().isPadUserInterface())
        return url();
    auto components = core::URLComponents::parse(url());
    if (!components)
        return url();
    // Existing query items are kept and the new one goes last: "a=1" becomes "a=1&showHeadline=1".
    // An address without a query starts from an empty list.
    auto items = components->queryItems().value_or(std::vector<core::URLQueryItem>());
    items.push_back({ "showHeadline", std::string("1") });
    components->setQueryItems(items);
    return components->string().value_or(url());
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::multimediaSortedByRank() const
{
    return model_set::sortedByRank(m_multimedia);
}

// Erases from the sorted copy, so the article's own set keeps its thumbnails. Each item is
// dereferenced, so the set must not hold null pointers.
std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::sortedMultimediaWithoutThumbnails() const
{
    auto sorted = multimediaSortedByRank();
    std::erase_if(sorted, [](auto const& item) { return isThumbnail(*item); });
    return sorted;
}

// Finds the leading item in rank order, or null when there is none. Thumbnails are gone before the
// search, so a top id that names a thumbnail finds nothing.
std::shared_ptr<HVQMultimedia> HVQArticle::topMultimediaFromFeed() const
{
    auto media = sortedMultimediaWithoutThumbnails();
    if (isBlog()) {
        // A blog post names no top item: the placed item tagged at the very
        // start of the body leads, else the first placed item.
        std::vector<std::shared_ptr<HVQMultimedia>> placed;
        for (auto const& item : media) {
            if (listContainsID(m_placedAssetsIDs, item->assetID()))
                placed.push_back(item);
        }
        // Say items 11 and 12 are placed, in that rank order, and the tag at position 0 names 12:
        // then 12 leads although 11 ranks first. Without such a tag it is 11.
        for (auto const& item : placed) {
            bool atStart = std::any_of(multimediaTags().begin(), multimediaTags().end(), [&](auto const& tag) {
                return tag && tag->assetID() && tag->assetID() == item->assetID() && tag->position() == 0;
            });
            if (atStart)
                return item;
        }
        return placed.empty() ? nullptr : placed.front();
    }
    // This check has to come before the loop: two empty optionals compare equal, so without it an
    // article with no top id would pick the first item that has no id.
    if (!m_topAssetID)
        return nullptr;
    for (auto const& item : media) {
        if (item->assetID() == m_topAssetID)
            return item;
    }
    return nullptr;
}

// Gives the listed items in rank order, not in the order of the ids. The top item is left out even
// if the list names it, so it isn't shown a second time.
std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::multimediaListed(core::Value const& ids) const
{
    // Looked up once ahead of the loop, because each call sorts and filters the media again. A
    // null result excludes nothing.
    auto top = topMultimediaFromFeed();
    std::vector<std::shared_ptr<HVQMultimedia>> result;
    for (auto const& item : sortedMultimediaWithoutThumbnails()) {
        if (item != top && listContainsID(ids, item->assetID()))
            result.push_back(item);
    }
    return result;
}

// The placed, embedded and related lists are cut independently, so an item whose id stands in two
// of them appears in both results.
std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::placedMultimedia() const
{
    return multimediaListed(m_placedAssetsIDs);
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::embeddedMultimedia() const
{
    return multimediaListed(m_embeddedAssetsIDs);
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::relatedMultimedia() const
{
    return multimediaListed(m_relatedAssetsIDs);
}

// Drops the first item on phones, and just when it is also the top item and valid for that place.
// If the top item ranks second, or isn't valid there, the list stays complete; on other devices it
// is complete as well.
std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::sprinkleMultimedia() const
{
    auto media = sortedMultimediaWithoutThumbnails();
    if (HVQModelHooks::current().isPhoneUserInterface() && !media.empty()) {
        // The phone shows a valid top item above the body already.
        auto const& first = media.front();
        if (first == topMultimediaFromFeed() && first->isValidArticleTopMultimedia())
            media.erase(media.begin());
    }
    return media;
}

// Keeps the top item, unlike the lists made by multimediaListed.
std::vector<std::shared_ptr<HVQMultimedia>> HVQArticle::richMultimedia() const
{
    return sortedMultimediaWithoutThumbnails();
}
