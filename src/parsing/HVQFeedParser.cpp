/*
 * Turns a decoded section feed of the older format into a new section and hands it to the
 * delegate. The document is classified first, and one in the content service's format is refused
 * before a delegate or the stored section is touched. The section's feed name then picks the path:
 * slide shows, videos, or the mixed asset list, whose elements are sorted into kinds by their
 * "type" text, ranked, and added to the section. Each parser keeps a device snapshot taken at
 * construction, while the configured screen width and the blog rank table are shared by the whole
 * process.
 */
#include "parsing/HVQFeedParser.h"

#include "parsing/HVQFeedParser+Values.h"
#include "parsing/HVQGroupParser.h"
#include "parsing/HVQParsingHooks.h"

#include "config/HVQDefaults.h"
#include "foundation/DateAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQModelHooks.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSection.h"
#include "model/HVQTapToLaunchInteractive.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>

#include <atomic>

using namespace feed_values;

namespace {

// Atomic, so the width can be stored while another thread is making a parser. Parsers that already
// exist keep the width they copied.
std::atomic<double> configuredScreenWidth { 1024 };

// Shared by every caller without a lock, as the readers run one at a time;
// the mutex only keeps a stray concurrent call from corrupting it.
std::mutex blogRanksMutex;
std::optional<core::Dictionary> blogRanks;

// Returns true at the first asset that settles the question. sawOlder is only ever raised here,
// not cleared, so the caller can pass one flag through several lists and keep the evidence from
// all of them.
bool assetsShowContentServiceFormat(core::Array const& assets, bool& sawOlder)
{
    for (auto const& asset : assets) {
        if (!asset.isDictionary())
            continue;
        // Either key is enough, but its value must have the expected type: text for "data_type", a
        // number for "data_id".
        if (stringForKey(asset, "data_type") || numberForKey(asset, "data_id"))
            return true;
        if (stringForKey(asset, "type"))
            sawOlder = true;
    }
    return false;
}

}

HVQSectionFeedFormat sectionFeedFormatOfDocument(core::Value const& document)
{
    if (!document.isDictionary())
        return HVQSectionFeedFormat::Unknown;
    // One asset of the content service's form decides: an older feed never
    // carries those keys, while an older-looking asset alone is weaker.
    bool sawOlder = false;
    if (auto const* assets = arrayForKey(document, "assets");
        assets && assetsShowContentServiceFormat(*assets, sawOlder))
        return HVQSectionFeedFormat::ContentService;
    if (auto const* clusters = dictionaryForKey(document, "clusters")) {
        for (auto const& entry : *clusters) {
            auto const& cluster = entry.second;
            if (auto const* assets = arrayForKey(cluster, "assets");
                assets && assetsShowContentServiceFormat(*assets, sawOlder))
                return HVQSectionFeedFormat::ContentService;
            // The shape of "groups" decides: an object keyed by name is the content service's, a
            // list is the older form. With assets [{"type": "article"}] and "groups" {"top": {}},
            // the asset raises sawOlder, yet the object under "groups" still makes the answer
            // ContentService.
            if (dictionaryForKey(cluster, "groups"))
                return HVQSectionFeedFormat::ContentService;
            if (arrayForKey(cluster, "groups"))
                sawOlder = true;
        }
    }
    if (dictionaryForKey(document, "groups"))
        return HVQSectionFeedFormat::ContentService;
    if (arrayForKey(document, "groups"))
        sawOlder = true;
    // In these groups only the numeric ids are compared; "type" and "data_type" are not looked at.
    // An asset holding both ids counts as the content service's, because "data_id" is tested
    // first.
    if (auto const* groups = arrayForKey(document, "section_front_groups")) {
        for (auto const& group : *groups) {
            auto const* assets = arrayForKey(group, "assets");
            if (!assets)
                continue;
            for (auto const& asset : *assets) {
                if (numberForKey(asset, "data_id"))
                    return HVQSectionFeedFormat::ContentService;
                if (numberForKey(asset, "id"))
                    sawOlder = true;
            }
        }
    }
    // Reached only when no content service mark was found. Unknown is not a refusal:
    // parseSectionDictionary turns away ContentService alone and goes on to read an Unknown
    // document.
    return sawOlder ? HVQSectionFeedFormat::Older : HVQSectionFeedFormat::Unknown;
}

// Takes a snapshot by value. The constructor stores it, so later changes to the hooks or the width
// reach an existing parser only through setDevice.
HVQFeedParser::Device HVQFeedParser::currentDevice()
{
    Device device;
    auto const& hooks = HVQModelHooks::current();
    device.isPhoneUserInterface = hooks.isPhoneUserInterface();
    device.isPadUserInterface = hooks.isPadUserInterface();
    auto const screen = HVQParsingHooks::current().mainScreen();
    device.isRetina = screen.scale >= 2;
    device.isiPhone6PlusSize = ::isiPhone6PlusSize(screen.scale);
    device.isiPhone6OrAboveSize = ::isiPhone6OrAboveSize(screen.boundsHeight, screen.scale);
    device.screenWidth = configuredScreenWidth.load();
    return device;
}

void HVQFeedParser::setScreenWidth(double points) { configuredScreenWidth.store(points); }

HVQFeedParser::HVQFeedParser(std::weak_ptr<iDataParserDelegate> delegate)
    : m_parserDelegate(std::move(delegate))
    , m_device(currentDevice())
{
}

std::weak_ptr<iDataParserDelegate> HVQFeedParser::parserDelegate() const
{
    // The lock covers just the copy of the weak pointer. The caller still has to lock the result
    // and handle a delegate that has gone.
    std::lock_guard lock(m_delegateMutex);
    return m_parserDelegate;
}

void HVQFeedParser::setParserDelegate(std::weak_ptr<iDataParserDelegate> delegate)
{
    std::lock_guard lock(m_delegateMutex);
    m_parserDelegate = std::move(delegate);
}

bool HVQFeedParser::parseSectionDictionary(core::Value const& document, core::Value const& sectionInfo)
{
    // Made before the checks because its feed name is needed for the log lines. On a refusal it is
    // simply released, having been given to nobody.
    auto section = std::make_shared<HVQSection>(sectionInfo);
    // A document that is no object holds no section: an empty one made
    // from it would replace the stored copy just the same.
    if (!document.isDictionary()) {
        core::log::warning("feed of \"{}\" is no JSON object; the older reader leaves it", section->uniqueFeedName());
        return false;
    }
    if (sectionFeedFormatOfDocument(document) == HVQSectionFeedFormat::ContentService) {
        core::log::warning(
            "feed of \"{}\" is in the content service's format; the older reader leaves it", section->uniqueFeedName());
        return false;
    }
    auto const& feedName = section->uniqueFeedName();
    if (feedName == HVQPhotoSectionFeedName) {
        addSlideShowsFromDictionary(document, *section);
    } else if (feedName == HVQVideoSectionFeedName) {
        addVideosFromDictionary(document, *section);
    } else if (auto const* assets = arrayForKey(document, "assets"); assets && !assets->empty()) {
        // The articles, interactives and videos go in first, so the group and package readers
        // below receive a section that already holds them.
        addAssetsFromArray(document["assets"], *section);
        auto groups = HVQGroupParser::sectionGroupsFromSectionDictionary(document, *section);
        if (!groups.empty()) {
            // Groups win over a package: the package is read only when no groups were found, and
            // is kept only if its type is supported. The adjustment of the articles comes after
            // setPackage, since it works on the package just set.
            section->setSectionGroups(std::move(groups));
        } else if (auto package = HVQGroupParser::packageFromSectionDictionary(document, *section);
                   package && package->isSupportedType()) {
            section->setPackage(package);
            section->adjustArticlesAndOtherAssetsForPackage();
        }
        addSectionInteractivesFromDictionary(document, *section);
    }
    // A missing or non-text value gives an empty name. These two are set for photo and video feeds
    // as well.
    section->setTaxonomySectionName(string(document, "section"));
    section->setTaxonomySubsectionName(string(document, "subsection"));

    if (feedName == HVQTopNewsFeedName) {
        if (dictionaryForKey(document, "clusters")) {
            auto const& clustersValue = document["clusters"];
            if (dictionaryForKey(clustersValue, "feeds.features"))
                section->setCarouselGroup(HVQGroupParser::groupFromSectionDictionary(
                    clustersValue["feeds.features"], "Carousel", HVQGroupParser::carouselGroupType, *section));
            if (dictionaryForKey(clustersValue, "mostviewed"))
                section->setWhatYouMissedGroup(
                    HVQGroupParser::whatYouMissedGroupFromSectionDictionary(clustersValue["mostviewed"], *section));
        }
    }

    // The feed does not supply the paid post ad, so it is carried over from the section the model
    // holds under this feed name. This must happen before the delegate is given the new section,
    // which may take the old one's place.
    auto previous = HVQModelHooks::current().sectionByFeedName(feedName);
    section->setPaidPostAd(previous ? previous->paidPostAd() : nullptr);

    // If the delegate has gone, the section is dropped and the answer is still true: it says that
    // the document was read, not that someone received it.
    if (auto delegate = parserDelegate().lock())
        delegate->insertOrUpdateSection(section, m_isUpdatingAllSections);
    return true;
}

// MARK: Asset lists

std::vector<std::shared_ptr<HVQAsset>> HVQFeedParser::assetsForAssetDictionaries(core::Value const& assets)
{
    std::vector<std::shared_ptr<HVQAsset>> result;
    auto const* list = assets.asArray();
    if (!list)
        return result;
    // Ranks follow the position in the feed, from 1. An object that yields no item still uses up a
    // rank, while an element that is no object does not: article, 5, object of unknown type, blog
    // gives the article rank 1 and the blog rank 3.
    std::int64_t rank = 1;
    for (auto const& element : *list) {
        if (!element.isDictionary())
            continue;
        std::shared_ptr<HVQAsset> item;
        if (assetDictionaryIsArticle(element)) {
            item = parseArticleWithDictionary(element, false);
        } else if (assetDictionaryIsBlog(element)) {
            item = parseArticleWithDictionary(element, true);
        } else if (assetDictionaryIsEmbeddedInteractive(element)) {
            item = parseSectionFrontInteractiveFromDictionary(element);
        } else if (assetDictionaryIsTapToLaunchPromo(element) || assetDictionaryIsSectionInteractive(element)) {
            // The list receives the interactive's article, not the interactive itself, so below it
            // is ranked and given a saved date like other articles.
            if (auto interactive = parseTapToLaunchInteractiveFromDictionary(element))
                item = interactive->article();
        } else if (assetDictionaryIsSectionVideo(element)) {
            item = parseSectionFrontVideoFromDictionary(element);
        }
        if (auto article = std::dynamic_pointer_cast<HVQArticle>(item)) {
            article->setRank(rank);
            if (auto const* saved = numberForKey(element, "savedDate"))
                article->setSavedDateInteger(saved->integerValue());
            else
                article->setSavedDateInteger(0);
        } else if (auto interactive = std::dynamic_pointer_cast<HVQRankableInteractive>(item)) {
            interactive->setRank(rank);
        } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(item)) {
            video->setRank(rank);
        }
        if (item)
            result.push_back(std::move(item));
        ++rank;
    }
    return result;
}

void HVQFeedParser::addAssetsFromArray(core::Value const& assets, HVQSection& section)
{
    for (auto const& item : assetsForAssetDictionaries(assets)) {
        if (auto article = std::dynamic_pointer_cast<HVQArticle>(item)) {
            section.addArticle(article);
        } else if (auto interactive = std::dynamic_pointer_cast<HVQRankableInteractive>(item)) {
            // The interactive is told its section's feed name before it is added, so the section
            // does not receive it without one.
            interactive->setSectionUniqueFeedName(section.uniqueFeedName());
            section.addInteractive(interactive);
        } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(item)) {
            section.addVideo(video);
        }
    }
}

// MARK: Kind tests

bool HVQFeedParser::isArticleType(core::String const* type) { return type && *type == "article"; }
bool HVQFeedParser::isBlogType(core::String const* type) { return type && *type == "blog"; }
bool HVQFeedParser::isPromoType(core::String const* type) { return type && *type == "promo"; }
bool HVQFeedParser::isInteractiveType(core::String const* type) { return type && *type == "interactive"; }
bool HVQFeedParser::isVideoType(core::String const* type) { return type && *type == "video"; }

bool HVQFeedParser::assetDictionaryIsArticle(core::Value const& document)
{
    return isArticleType(stringForKey(document, "type"));
}

bool HVQFeedParser::assetDictionaryIsBlog(core::Value const& document)
{
    return isBlogType(stringForKey(document, "type"));
}

bool HVQFeedParser::assetDictionaryIsEmbeddedInteractive(core::Value const& document)
{
    // Together with the next test this splits promos in two with no overlap. A missing
    // "urlEmbedded" reads as false, so such a promo is a tap-to-launch one.
    return isPromoType(stringForKey(document, "type")) && flag(document, "urlEmbedded");
}

bool HVQFeedParser::assetDictionaryIsTapToLaunchPromo(core::Value const& document)
{
    return isPromoType(stringForKey(document, "type")) && !flag(document, "urlEmbedded");
}

bool HVQFeedParser::assetDictionaryIsSectionInteractive(core::Value const& document)
{
    return isInteractiveType(stringForKey(document, "type"));
}

bool HVQFeedParser::assetDictionaryIsArticleInteractive(core::Value const& document)
{
    // The same test as for a section interactive: the type text cannot tell the two apart, so the
    // caller must know whether it is reading a section or an article.
    return isInteractiveType(stringForKey(document, "type"));
}

bool HVQFeedParser::assetDictionaryIsSectionVideo(core::Value const& document)
{
    return isVideoType(stringForKey(document, "type"));
}

// MARK: Values

std::optional<core::Date> HVQFeedParser::dateWithObject(core::Value const* object)
{
    if (!object)
        return std::nullopt;
    // A value that is already a date is returned unchanged; everything else is left to the numeric
    // conversion.
    if (object->isDate())
        return object->asDate();
    return dateWithNumber(object);
}

bool HVQFeedParser::adsDisabledForAssetDictionary(core::Value const& document)
{
    auto const* sensitivity = stringForKey(document, "adSensitivity");
    // Ads stay on when the value is missing, empty or exactly "No Sensitivity". The comparison is
    // case-sensitive, so "no sensitivity" turns them off.
    return sensitivity && !sensitivity->empty() && *sensitivity != "No Sensitivity";
}

core::Dictionary HVQFeedParser::blogsRanksWithReset(bool reset)
{
    std::lock_guard lock(blogRanksMutex);
    // The table is built on the first call and then reused until a caller passes reset, so a
    // changed blog configuration shows up only after a reset. An empty table counts as built too.
    // Callers get a copy, which they may change freely.
    if (!reset && blogRanks)
        return *blogRanks;
    blogRanks = core::Dictionary();
    auto const configuration = core::UserDefaults::standard().objectForKey(HVQDefaultsBlogConfigurationKey);
    std::int64_t rank = 10001;
    if (auto const* categories = arrayForKey(configuration, "blog-categories")) {
        for (auto const& category : *categories) {
            auto const* blogs = arrayForKey(category, "blogs");
            if (!blogs)
                continue;
            for (auto const& blog : *blogs) {
                // Only names can be looked up later.
                if (auto const* name = blog.asString())
                    blogRanks->set(*name, core::Value(static_cast<long long>(rank++)));
            }
        }
    }
    return *blogRanks;
}
