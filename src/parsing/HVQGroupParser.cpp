/*
 * Turns the group entries of a section feed into packages, section groups and content groups. A
 * package takes its items and lede media from objects the section already holds, looked up by
 * asset id, so the section must be filled first. Content groups instead parse new items from the
 * cluster's own "assets" with a feed parser, then drop those that equal an article of the section.
 * Group settings are read before the items, because the article limits and the group type steer
 * which items are kept.
 */
#include "parsing/HVQGroupParser.h"

#include "parsing/HVQFeedParser+Values.h"
#include "parsing/HVQFeedParser.h"

#include "model/HVQArticleInteractive.h"
#include "model/HVQModelHooks.h"
#include "model/HVQModelKinds.h"
#include "model/HVQSection.h"
#include "model/HVQSectionGroupAsset.h"

#include "platform/core/Strings.h"

#include <algorithm>

using namespace feed_values;

namespace {

bool isPhoneUserInterface() { return HVQModelHooks::current().isPhoneUserInterface(); }

// "Min" and "Max": a number, or a text read as the platform reads numbers.
std::optional<std::int64_t> integerOfNumberOrText(core::Value const* value)
{
    if (!value)
        return std::nullopt;
    if (value->isNumber())
        return value->integerValue();
    if (auto const* text = value->asString())
        return core::intValue(*text);
    // Other kinds of value count as absent, so the caller keeps its default limit.
    return std::nullopt;
}

}

// MARK: Package

std::shared_ptr<HVQPackage> HVQGroupParser::packageFromSectionDictionary(
    core::Value const& document, HVQSection& section)
{
    // These three feeds get no package, whatever their "groups" entry holds.
    auto const& feedName = section.uniqueFeedName();
    if (feedName == HVQPhotoSectionFeedName || feedName == HVQVideoSectionFeedName
        || feedName == HVQMostEmailedFeedName)
        return nullptr;
    auto const* group = packageDictionaryFromGroupsDictionary(document["groups"]);
    if (!group)
        return nullptr;
    auto package = std::make_shared<HVQPackage>(packageTypeForName(string(*group, "name")));
    // Only a Lede takes the banner flag from the feed; a PhotoSpot is set to false even if its
    // group carries "hasBanner".
    if (package->type() == 0)
        package->setHasBannerHeadline(flag(*group, "hasBanner"));
    else if (package->type() == 1 || package->type() == 2)
        package->setHasBannerHeadline(false);

    if (dictionaryForKey(*group, "enhancedLedeMultimedia")) {
        auto const& lede = (*group)["enhancedLedeMultimedia"];
        // The lede entry only names an article and one of its media by id; the item itself comes
        // from the section's articles.
        auto item = ledeMultimediaFromDictionary(lede, section);
        bool const phone = isPhoneUserInterface();
        // On a phone the item is swapped for its multimediaImage(). If that is null, the package
        // gets neither span nor primary media from the lede.
        if (item && phone)
            item = item->multimediaImage();
        if (item) {
            // "wide" asks for the span slot on every device, "standard" only on a phone, and the
            // item must also pass isValidSpanMultimedia(). So a valid "standard" item spans on a
            // phone but becomes primary media elsewhere, and a "wide" item that fails the check is
            // kept as primary media.
            auto const aspect = string(lede, "aspect");
            bool const spans = aspect == "wide" || (phone && aspect == "standard");
            if (spans && item->isValidSpanMultimedia())
                package->setSpanMultimedia(item);
            else
                package->setPrimaryMultimedia(item);
        }
    }
    package->setPackageItems(assetsFromPackageDictionary(*group, section));
    // Validity is asked last, when the media and the items are set, so that it judges the filled
    // package.
    return package->isValid() ? package : nullptr;
}

// The first Lede wins at once, wherever it stands; a PhotoSpot is only remembered until the list
// ends, and a later one replaces an earlier one. PhotoSpot A, Lede, PhotoSpot B gives the Lede;
// without the Lede it gives B. The result points into the given value and is valid only as long as
// that value is.
core::Value const* HVQGroupParser::packageDictionaryFromGroupsDictionary(core::Value const& groups)
{
    auto const* list = groups.asArray();
    if (!list)
        return nullptr;
    core::Value const* photoSpot = nullptr;
    for (auto const& group : *list) {
        auto const name = string(group, "name");
        if (name == "Lede")
            return &group;
        if (name == "PhotoSpot")
            photoSpot = &group;
    }
    return photoSpot;
}

// Matches the exact, case-sensitive name and gives -1 for any other. packageFromSectionDictionary
// branches on these numbers, so the two must change together.
int HVQGroupParser::packageTypeForName(std::string_view name)
{
    if (name == "Lede")
        return 0;
    if (name == "PhotoSpot")
        return 1;
    if (name == "CoverImage")
        return 2;
    return -1;
}

std::shared_ptr<HVQMultimedia> HVQGroupParser::ledeMultimediaFromDictionary(
    core::Value const& lede, HVQSection const& section)
{
    // A phone accepts just these three kinds of lede; other devices skip the check and accept any
    // type.
    if (isPhoneUserInterface()) {
        auto const type = string(lede, "type");
        if (type != "image" && type != "slideshow" && type != "video")
            return nullptr;
    }
    auto const articleID = integer(lede, "relatedAssetId");
    auto const mediaID = integer(lede, "id");
    if (!articleID)
        return nullptr;
    // The search takes two steps: the article whose id is "relatedAssetId", then the item with the
    // lede's "id" among that article's multimedia.
    for (auto const& article : section.articles()) {
        if (article->assetID() != articleID)
            continue;
        for (auto const& item : article->multimedia()) {
            // A lede without an "id" matches nothing. Items marked as thumbnails are passed over,
            // while an item whose thumbnail flag is unset still counts as full media.
            if (mediaID && item->assetID() == mediaID && item->isThumbnail() != std::optional<bool>(true))
                return item;
        }
        // The first article with the id decides: if it lacks the item, later articles are not
        // searched.
        return nullptr;
    }
    return nullptr;
}

// Resolves the group's ids to the section's own objects, which the package then shares with it.
// The result follows the order of "assetIds", not that of the section, and an id listed twice
// gives its asset twice. With ids 7, "8", 9 and assets 9 and 7 in the section, the result is 7, 9:
// the text "8" is no number and is skipped.
std::vector<std::shared_ptr<HVQAsset>> HVQGroupParser::assetsFromPackageDictionary(
    core::Value const& packageGroup, HVQSection const& section)
{
    std::vector<std::shared_ptr<HVQAsset>> items;
    auto const* ids = arrayForKey(packageGroup, "assetIds");
    if (!ids)
        return items;
    auto const assets = section.articlesAndOtherAssets();
    for (auto const& id : *ids) {
        if (!id.isNumber())
            continue;
        auto const wanted = id.integerValue();
        // Null entries in the section's list are stepped over, and an id without an asset is left
        // out without failing the package.
        auto found = std::find_if(
            assets.begin(), assets.end(), [&](auto const& asset) { return asset && asset->assetID() == wanted; });
        if (found != assets.end())
            items.push_back(*found);
    }
    return items;
}

// MARK: Section groups

std::vector<std::shared_ptr<HVQSectionGroup>> HVQGroupParser::sectionGroupsFromSectionDictionary(
    core::Value const& document, HVQSection const&)
{
    std::vector<std::shared_ptr<HVQSectionGroup>> groups;
    auto const* list = arrayForKey(document, "section_front_groups");
    if (!list)
        return groups;
    // Built at the first asset with promotional media and then reused, so a feed without such
    // media creates no parser.
    std::unique_ptr<HVQFeedParser> parser;
    for (auto const& element : *list) {
        auto const* assets = arrayForKey(element, "assets");
        // A group with no assets is dropped. One whose entries are all something other than
        // dictionaries is still returned, with an empty asset list.
        if (!assets || assets->empty())
            continue;
        auto group = std::make_shared<HVQSectionGroup>();
        group->setGroupID(string(element, "id"));
        group->setType(string(element, "type"));
        group->setSubType(string(element, "sub_type"));
        group->setStatus(string(element, "status"));
        group->setTitle(string(element, "title"));
        std::vector<std::shared_ptr<HVQSectionGroupAsset>> groupAssets;
        for (auto const& asset : *assets) {
            if (!asset.isDictionary())
                continue;
            auto groupAsset = std::make_shared<HVQSectionGroupAsset>();
            groupAsset->setAssetID(integer(asset, "id"));
            groupAsset->setShowLargeImage(string(asset, "promotional_media_size") == "LARGE");
            groupAsset->setHideImage(flag(asset, "promotional_media_hidden"));
            groupAsset->setTitle(string(asset, "title"));
            groupAsset->setHideTitle(flag(asset, "title_hidden"));
            groupAsset->setSubTitle(string(asset, "sub_title"));
            groupAsset->setHideSubTitle(flag(asset, "sub_title_hidden"));
            groupAsset->setSummary(string(asset, "summary"));
            groupAsset->setHideSummary(flag(asset, "summary_hidden"));
            groupAsset->setKicker(string(asset, "kicker"));
            groupAsset->setHideKicker(flag(asset, "kicker_hidden"));
            if (auto const* media = arrayForKey(asset, "promotional_media"); media && !media->empty()) {
                // Only the first promotional medium is used; further entries are ignored.
                auto const& first = (*media)[0];
                if (!parser)
                    parser = std::make_unique<HVQFeedParser>();
                auto item = parser->promotionalMediaWithDictionary(first);
                groupAsset->setPromotionalMedia(item);
                // For an image, the three renditions are parsed from the same dictionary as the
                // item. Any other kind of medium already carries its own, which are copied over.
                if (isImage(item.get())) {
                    groupAsset->setPromotionalMediaSquareThumbnail(
                        parser->promotionalMediaSquareThumbnailWithDictionary(first));
                    groupAsset->setPromotionalMediaWideThumbnail(
                        parser->promotionalMediaWideThumbnailWithDictionary(first));
                    groupAsset->setPromotionalMedia3x2Image(parser->promotionalMedia3x2ImageWithDictionary(first));
                } else if (item) {
                    groupAsset->setPromotionalMediaSquareThumbnail(item->promotionalMediaSquareThumbnail());
                    groupAsset->setPromotionalMediaWideThumbnail(item->promotionalMediaWideThumbnail());
                    groupAsset->setPromotionalMedia3x2Image(item->promotionalMedia3x2Image());
                }
            }
            groupAssets.push_back(std::move(groupAsset));
        }
        group->setAssets(std::move(groupAssets));
        groups.push_back(std::move(group));
    }
    return groups;
}

// MARK: Content groups

std::shared_ptr<HVQContentGroup> HVQGroupParser::groupFromSectionDictionary(
    core::Value const& cluster, std::string_view groupName, int groupType, HVQSection const& section)
{
    auto const* groups = arrayForKey(cluster, "groups");
    if (!groups)
        return nullptr;
    // The first group with the name is taken; a later one of the same name is not tried, even if
    // this one is rejected below.
    auto const found = std::find_if(
        groups->begin(), groups->end(), [&](core::Value const& group) { return string(group, "name") == groupName; });
    if (found == groups->end())
        return nullptr;
    auto const& groupDocument = *found;
    auto group = std::make_shared<HVQContentGroup>();
    group->setSectionUniqueFeedName(string(groupDocument, "associated_feed"));
    group->setSectionTitlePrefix(string(groupDocument, "prefix"));
    // A group must have a "display_name". The look-up gives a pointer so that a missing name can
    // be told from an empty one, which is accepted.
    auto const* displayName = stringForKey(groupDocument, "display_name");
    if (!displayName)
        return nullptr;
    group->setDisplayName(std::string(*displayName));
    int minimum = 2;
    // "Min" can only raise the default of 2: 1 leaves it at 2, and "5" gives 5. The upper bound is
    // applied before the cast, so a huge number cannot overflow the int.
    if (auto const value = integerOfNumberOrText(anyValue(groupDocument, "Min")); value && *value > 2)
        minimum = static_cast<int>(std::min<std::int64_t>(*value, 1 << 20));
    int maximum = 10;
    // "Max" can only lower the default of 10: 25 leaves it at 10, 6 gives 6, and -3 becomes 0.
    if (auto const value = integerOfNumberOrText(anyValue(groupDocument, "Max")); value && *value < 10)
        maximum = static_cast<int>(std::max<std::int64_t>(*value, 0));
    group->setMinimumArticles(minimum);
    group->setMaximumArticles(maximum);
    auto articles = assetsFromDictionary(cluster, groupDocument, section, groupType, maximum);
    // The minimum is tested on what remains after the section's own articles are removed. A
    // minimum above the maximum rejects the group: with 5 and 3, at most 3 articles arrive.
    if (static_cast<int>(articles.size()) < minimum)
        return nullptr;
    group->setArticles(std::move(articles));
    return group;
}

std::vector<std::shared_ptr<HVQAsset>> HVQGroupParser::assetsFromDictionary(
    core::Value const& cluster, core::Value const& group, HVQSection const& section, int groupType, int maximumArticles)
{
    std::vector<std::shared_ptr<HVQAsset>> items;
    auto const* ids = arrayForKey(group, "assetIds");
    auto const* assets = arrayForKey(cluster, "assets");
    if (!ids || !assets)
        return items;
    // One parser serves all the items of the group.
    HVQFeedParser parser;
    for (auto const& id : *ids) {
        if (id.isNumber()) {
            auto const wanted = id.integerValue();
            for (auto const& asset : *assets) {
                auto const assetID = integer(asset, "id");
                if (!assetID || *assetID != wanted)
                    continue;
                auto const type = string(asset, "type");
                std::shared_ptr<HVQAsset> item;
                if (type == "article" || type == "blog")
                    item = parseArticleFromDictionary(asset, parser, groupType);
                else if (type == "video")
                    item = parseVideoFromDictionary(asset, parser, groupType);
                else if (type == "interactive")
                    item = parseInteractiveFromDictionary(asset, parser, groupType);
                // The scan stops only when an item was made. An entry of an unknown type, or one
                // refused by its parse method, lets a later entry with the same id be tried.
                if (item) {
                    items.push_back(std::move(item));
                    break;
                }
            }
        }
        // The limit counts items before the section's articles are removed below, and the gap is
        // not refilled. With a maximum of 4 and six usable ids, the first four are taken; if one
        // of them is already in the section, three are returned.
        if (static_cast<int>(items.size()) >= maximumArticles)
            break;
    }
    auto const sectionArticles = section.articles();
    std::erase_if(items, [&](auto const& item) {
        return std::any_of(sectionArticles.begin(), sectionArticles.end(),
            [&](auto const& article) { return article && item->isEqual(*article); });
    });
    return items;
}

// A carousel item needs a 3x2 image, so an article without one is refused here and does not use up
// a place under the maximum. Other group types take the article as parsed.
std::shared_ptr<HVQAsset> HVQGroupParser::parseArticleFromDictionary(
    core::Value const& document, HVQFeedParser& parser, int groupType)
{
    auto article = parser.parseArticleWithDictionary(document, false);
    if (article && groupType == carouselGroupType && !article->promotionalMedia3x2Image())
        return nullptr;
    return article;
}

// Works like the article case, but a carousel video is judged by its multimediaImage().
std::shared_ptr<HVQAsset> HVQGroupParser::parseVideoFromDictionary(
    core::Value const& document, HVQFeedParser& parser, int groupType)
{
    auto video = parser.parseSectionFrontVideoFromDictionary(document);
    if (video && groupType == carouselGroupType && !video->multimediaImage())
        return nullptr;
    return video;
}

// Applies the same image rule as for videos; a null from the parser is passed on, and the caller
// skips it.
std::shared_ptr<HVQAsset> HVQGroupParser::parseInteractiveFromDictionary(
    core::Value const& document, HVQFeedParser& parser, int groupType)
{
    auto interactive = parser.parseArticleInteractiveFromDictionary(document);
    if (interactive && groupType == carouselGroupType && !interactive->multimediaImage())
        return nullptr;
    return interactive;
}

// Gives a group even when no unread article is left, so callers get an empty list rather than
// null. No minimum or maximum applies here.
std::shared_ptr<HVQContentWhatYouMissedGroup> HVQGroupParser::whatYouMissedGroupFromSectionDictionary(
    core::Value const& cluster, HVQSection const& section)
{
    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    group->setDisplayName("In Case You Missed It");
    group->setSectionUniqueFeedName("");
    group->setSectionTitlePrefix("");
    group->setWhatYouMissedArticles(unreadAssetsFromDictionary(cluster, section));
    return group;
}

// Parses every asset as an article, whatever its "type", and keeps the feed's order. Articles
// already in the section are not removed, unlike in assetsFromDictionary.
std::vector<std::shared_ptr<HVQAsset>> HVQGroupParser::unreadAssetsFromDictionary(
    core::Value const& cluster, HVQSection const&)
{
    std::vector<std::shared_ptr<HVQAsset>> articles;
    auto const* assets = arrayForKey(cluster, "assets");
    if (!assets)
        return articles;
    HVQFeedParser parser;
    for (auto const& asset : *assets) {
        auto article = parser.parseArticleWithDictionary(asset, false);
        // The read and dismissed states are asked of the newly parsed article, so parsing has to
        // come first.
        if (article && !article->isDismissed() && !article->isRead())
            articles.push_back(std::move(article));
    }
    return articles;
}
