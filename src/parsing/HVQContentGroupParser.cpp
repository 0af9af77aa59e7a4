#include "parsing/HVQContentGroupParser.h"

#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIContentGroup.h"
#include "model/HVQKAPINewsVideo.h"
#include "parsing/HVQArticleParser.h"
#include "parsing/HVQKAPIContentGroupTranslator.h"
#include "parsing/HVQMultimediaParser.h"
#include "parsing/HVQSectionFeedValues.h"

#include <algorithm>
#include <cstdint>

using namespace section_feed_values;

namespace {
constexpr int contentGroupType = 0;
constexpr int whatYouMissedGroupType = 1;
constexpr int fewestStories = 2;
constexpr int mostStories = 10;
}

HVQContentGroupParser::HVQContentGroupParser(
    std::shared_ptr<HVQArticleParser> articleParser, std::shared_ptr<HVQMultimediaParser> multimediaParser)
    : m_articleParser(std::move(articleParser))
    , m_multimediaParser(std::move(multimediaParser))
{
}

HVQContentGroupParser::HVQContentGroupParser()
    : HVQContentGroupParser(nullptr, nullptr)
{
}

std::shared_ptr<HVQArticleParser> const& HVQContentGroupParser::articleParser()
{
    if (!m_articleParser)
        m_articleParser = std::make_shared<HVQArticleParser>();
    return m_articleParser;
}

std::shared_ptr<HVQMultimediaParser> const& HVQContentGroupParser::multimediaParser()
{
    if (!m_multimediaParser)
        m_multimediaParser = std::make_shared<HVQMultimediaParser>();
    return m_multimediaParser;
}

std::shared_ptr<HVQKAPIContentGroupTranslator> const& HVQContentGroupParser::translator()
{
    if (!m_translator)
        m_translator = std::make_shared<HVQKAPIContentGroupTranslator>();
    return m_translator;
}

bool HVQContentGroupParser::isArticleOrBlogAssetType(std::string_view assetType)
{
    return assetType == "article" || assetType == "blogpost";
}

std::shared_ptr<HVQKAPIContentGroup> HVQContentGroupParser::KAPIContentGroupWithDictionary(
    core::Value const& dictionary, std::string_view groupNameKey, int groupType,
    HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || groupType < 0 || !configuration)
        return nullptr;
    auto const* groups = object(dictionary, "groups");
    auto const* group = groups ? object(*groups, groupNameKey) : nullptr;
    auto const* displayName = group ? string(*group, "display_name") : nullptr;
    if (!displayName)
        return nullptr;

    auto result = std::make_shared<HVQKAPIContentGroup>();
    result->setGroupType(contentGroupType);
    result->setDisplayName(std::string(*displayName));
    if (auto const* feed = string(*group, "associated_feed"))
        result->setSectionUniqueFeedName(std::string(*feed));
    if (auto const* prefix = string(*group, "prefix"))
        result->setSectionTitlePrefix(std::string(*prefix));
    // Clamped in 64 bits first so that a huge "Min" cannot wrap into range.
    auto minimum = std::max<std::int64_t>(integerValueForKey(*group, "Min"), fewestStories);
    auto maximum = std::min<std::int64_t>(integerValueForKey(*group, "Max"), mostStories);
    result->setMinimumArticles(static_cast<int>(std::min<std::int64_t>(minimum, INT32_MAX)));
    result->setMaximumArticles(static_cast<int>(std::max<std::int64_t>(maximum, INT32_MIN)));
    result->setArticles(assetsWithDictionary(dictionary, *group, groupType, result->maximumArticles(), configuration));
    if (static_cast<std::int64_t>(result->articles().size()) < result->minimumArticles())
        return nullptr;
    return result;
}

std::shared_ptr<HVQContentGroup> HVQContentGroupParser::contentGroupWithDictionary(core::Value const& dictionary,
    std::string_view groupNameKey, int groupType, HVQParserConfiguration const* configuration)
{
    return translator()->translateContentGroup(
        KAPIContentGroupWithDictionary(dictionary, groupNameKey, groupType, configuration));
}

std::vector<std::shared_ptr<HVQKAPIAsset>> HVQContentGroupParser::assetsWithDictionary(core::Value const& dictionary,
    core::Value const& group, int groupType, int maximumAssets, HVQParserConfiguration const* configuration)
{
    std::vector<std::shared_ptr<HVQKAPIAsset>> stories;
    auto const* ids = array(group, "assetIds");
    if (!ids)
        return stories;
    static core::Array const noAssets;
    auto const* assets = array(dictionary, "assets");
    if (!assets)
        assets = &noAssets;
    // The maximum is compared unsigned, so a negative one never stops the walk.
    auto limit = static_cast<std::size_t>(static_cast<std::int64_t>(maximumAssets));
    for (auto const& id : *ids) {
        if (!id.isNumber())
            continue;
        for (auto const& element : *assets) {
            if (!element.isDictionary())
                continue;
            auto const* dataID = number(element, "data_id");
            if (!dataID || !(*dataID == id))
                continue;
            std::shared_ptr<HVQKAPIAsset> story;
            auto const* type = string(element, "data_type");
            if (type && isArticleOrBlogAssetType(*type))
                story = parseArticleFromDictionary(element, groupType, false, configuration);
            else if (type && *type == "video")
                story = parseVideoFromDictionary(element, groupType, configuration);
            else if (type && *type == "interactivegraphics")
                story = parseInteractiveFromDictionary(element, groupType, configuration);
            // An element that gives nothing lets a later one of the same id try.
            if (story) {
                stories.push_back(std::move(story));
                break;
            }
        }
        if (stories.size() >= limit)
            break;
    }
    return stories;
}

std::shared_ptr<HVQKAPIArticle> HVQContentGroupParser::parseArticleFromDictionary(
    core::Value const& dictionary, int groupType, bool isBlog, HVQParserConfiguration const* configuration)
{
    auto article = articleParser()->KAPIArticleWithDictionary(dictionary, isBlog, configuration);
    if (!article)
        return nullptr;
    if (groupType == HVQContentGroupTypeCarousel
        && !(article->promotionalMedia() && article->promotionalMedia()->largeWideImage()))
        return nullptr;
    return article;
}

std::shared_ptr<HVQKAPIMultimedia> HVQContentGroupParser::parseVideoFromDictionary(
    core::Value const& dictionary, int groupType, HVQParserConfiguration const* configuration)
{
    auto video = std::dynamic_pointer_cast<HVQKAPINewsVideo>(
        multimediaParser()->KAPIMultimediaWithDictionary(dictionary, configuration));
    if (!video || (groupType == HVQContentGroupTypeCarousel && !video->multimediaImage()))
        return nullptr;
    return video;
}

std::shared_ptr<HVQKAPIMultimedia> HVQContentGroupParser::parseInteractiveFromDictionary(
    core::Value const& dictionary, int groupType, HVQParserConfiguration const* configuration)
{
    auto interactive = multimediaParser()->KAPIMultimediaWithDictionary(dictionary, configuration);
    if (!interactive || (groupType == HVQContentGroupTypeCarousel && !interactive->multimediaImage()))
        return nullptr;
    return interactive;
}

std::shared_ptr<HVQKAPIContentGroup> HVQContentGroupParser::KAPIWhatYouMissedContentGroupWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || !configuration)
        return nullptr;
    auto group = std::make_shared<HVQKAPIContentGroup>();
    group->setGroupType(whatYouMissedGroupType);
    group->setDisplayName(std::string(HVQWhatYouMissedGroupDisplayName));
    group->setWhatYouMissedArticles(unreadAssetsWithDictionary(dictionary, configuration));
    return group;
}

std::shared_ptr<HVQContentGroup> HVQContentGroupParser::whatYouMissedContentGroupWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    return translator()->translateContentGroup(KAPIWhatYouMissedContentGroupWithDictionary(dictionary, configuration));
}

std::vector<std::shared_ptr<HVQKAPIAsset>> HVQContentGroupParser::unreadAssetsWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    std::vector<std::shared_ptr<HVQKAPIAsset>> stories;
    auto const* assets = array(dictionary, "assets");
    if (!assets)
        return stories;
    for (auto const& element : *assets) {
        if (!element.isDictionary())
            continue;
        auto const* type = string(element, "data_type");
        if (!type || !isArticleOrBlogAssetType(*type))
            continue;
        if (auto article = articleParser()->KAPIArticleWithDictionary(element, false, configuration))
            stories.push_back(std::move(article));
    }
    return stories;
}
