#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string_view>
#include <vector>

class HVQAsset;
class HVQArticle;
class HVQContentGroup;
class HVQContentWhatYouMissedGroup;
class HVQFeedParser;
class HVQMultimedia;
class HVQPackage;
class HVQSection;
class HVQSectionGroup;

// Reads the groupings of an older section feed: the package, the section
// groups and the top-news feed's carousel and what-you-missed groups. Called
// after the section's own assets are in place, as several rules look items up
// among them. No instances, no state.
class HVQGroupParser {
public:
    HVQGroupParser() = delete;

    // The carousel's group type: each of its items must bring an image.
    static constexpr int carouselGroupType = 8;

    static std::shared_ptr<HVQPackage> packageFromSectionDictionary(core::Value const& document, HVQSection& section);
    static core::Value const* packageDictionaryFromGroupsDictionary(core::Value const& groups);
    static int packageTypeForName(std::string_view name);
    static std::shared_ptr<HVQMultimedia> ledeMultimediaFromDictionary(
        core::Value const& lede, HVQSection const& section);
    static std::vector<std::shared_ptr<HVQAsset>> assetsFromPackageDictionary(
        core::Value const& packageGroup, HVQSection const& section);

    static std::vector<std::shared_ptr<HVQSectionGroup>> sectionGroupsFromSectionDictionary(
        core::Value const& document, HVQSection const& section);

    static std::shared_ptr<HVQContentGroup> groupFromSectionDictionary(
        core::Value const& cluster, std::string_view groupName, int groupType, HVQSection const& section);
    static std::vector<std::shared_ptr<HVQAsset>> assetsFromDictionary(core::Value const& cluster,
        core::Value const& group, HVQSection const& section, int groupType, int maximumArticles);
    static std::shared_ptr<HVQAsset> parseArticleFromDictionary(
        core::Value const& document, HVQFeedParser& parser, int groupType);
    static std::shared_ptr<HVQAsset> parseVideoFromDictionary(
        core::Value const& document, HVQFeedParser& parser, int groupType);
    static std::shared_ptr<HVQAsset> parseInteractiveFromDictionary(
        core::Value const& document, HVQFeedParser& parser, int groupType);

    static std::shared_ptr<HVQContentWhatYouMissedGroup> whatYouMissedGroupFromSectionDictionary(
        core::Value const& cluster, HVQSection const& section);
    static std::vector<std::shared_ptr<HVQAsset>> unreadAssetsFromDictionary(
        core::Value const& cluster, HVQSection const& section);
};
