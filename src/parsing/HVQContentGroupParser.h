#pragma once

#include "platform/core/Value.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class HVQArticleParser;
class HVQContentGroup;
class HVQContentWhatYouMissedGroup;
class HVQKAPIAsset;
class HVQKAPIArticle;
class HVQKAPIContentGroup;
class HVQKAPIContentGroupTranslator;
class HVQKAPIMultimedia;
class HVQMultimediaParser;
class HVQParserConfiguration;

// Group type of the carousel: every story of it needs a picture.
inline constexpr int HVQContentGroupTypeCarousel = 8;
inline constexpr std::string_view HVQWhatYouMissedGroupDisplayName = "In Case You Missed It";

// Reads the extra groups of the top-news feed ("clusters"): a carousel of
// featured stories and the "In Case You Missed It" group. Each group document
// brings its own asset documents.
class HVQContentGroupParser {
public:
    HVQContentGroupParser(
        std::shared_ptr<HVQArticleParser> articleParser, std::shared_ptr<HVQMultimediaParser> multimediaParser);
    HVQContentGroupParser();

    // None for a negative group type, a missing group or display name, or
    // fewer stories than the group's minimum.
    std::shared_ptr<HVQKAPIContentGroup> KAPIContentGroupWithDictionary(core::Value const& dictionary,
        std::string_view groupNameKey, int groupType, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQContentGroup> contentGroupWithDictionary(core::Value const& dictionary,
        std::string_view groupNameKey, int groupType, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQKAPIContentGroup> KAPIWhatYouMissedContentGroupWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQContentGroup> whatYouMissedContentGroupWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);

    // The stories named by the group's "assetIds", at most maximumAssets.
    std::vector<std::shared_ptr<HVQKAPIAsset>> assetsWithDictionary(core::Value const& dictionary,
        core::Value const& group, int groupType, int maximumAssets, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQKAPIArticle> parseArticleFromDictionary(
        core::Value const& dictionary, int groupType, bool isBlog, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQKAPIMultimedia> parseVideoFromDictionary(
        core::Value const& dictionary, int groupType, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQKAPIMultimedia> parseInteractiveFromDictionary(
        core::Value const& dictionary, int groupType, HVQParserConfiguration const* configuration);
    // Every article and blog post of the document's "assets", in order.
    std::vector<std::shared_ptr<HVQKAPIAsset>> unreadAssetsWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);
    static bool isArticleOrBlogAssetType(std::string_view assetType);

    std::shared_ptr<HVQArticleParser> const& articleParser();
    void setArticleParser(std::shared_ptr<HVQArticleParser> value) { m_articleParser = std::move(value); }
    std::shared_ptr<HVQMultimediaParser> const& multimediaParser();
    void setMultimediaParser(std::shared_ptr<HVQMultimediaParser> value) { m_multimediaParser = std::move(value); }
    std::shared_ptr<HVQKAPIContentGroupTranslator> const& translator();
    void setTranslator(std::shared_ptr<HVQKAPIContentGroupTranslator> value) { m_translator = std::move(value); }

private:
    std::shared_ptr<HVQArticleParser> m_articleParser;
    std::shared_ptr<HVQMultimediaParser> m_multimediaParser;
    std::shared_ptr<HVQKAPIContentGroupTranslator> m_translator;
};
