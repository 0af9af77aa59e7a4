#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQImageParser;
class HVQKAPIArticle;
class HVQKAPIArticleTranslator;
class HVQMultimediaParser;
class HVQMultimediaTag;
class HVQParserConfiguration;

// Reads article and blog-post documents, and the article an interactive
// carries, made from its own document with the summary as body. Bodies are
// clean text with tag records; the embedded-media and ad tags come from the
// records, and the media of the "Top" and "Embedded" regions are recorded by
// placement. Collaborators are made on first use: one instance, one thread.
class HVQArticleParser {
public:
    // The text-format reader is kept for callers that hand one in; reading
    // does not use it.
    explicit HVQArticleParser(std::shared_ptr<void> textFormatParser = nullptr,
        std::shared_ptr<HVQMultimediaParser> multimediaParser = nullptr,
        std::shared_ptr<HVQImageParser> imageParser = nullptr);

    // Blog or not follows "data_type", whatever isBlog says.
    std::shared_ptr<HVQKAPIArticle> KAPIArticleWithDictionary(
        core::Value const& document, bool isBlog, HVQParserConfiguration const* configuration);
    // The configuration may be none; then no media are read.
    std::shared_ptr<HVQKAPIArticle> KAPISynthesizedArticleWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQArticle> articleWithDictionary(
        core::Value const& document, bool isBlog, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQArticle> synthesizedArticleWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);

    // The steps, in the order the reading takes them.
    void updatePropertiesForArticle(HVQKAPIArticle&, core::Value const& document) const;
    void updateKickerForArticle(HVQKAPIArticle&, core::Value const& document) const;
    void updateCommentsEnabledForArticle(HVQKAPIArticle&, core::Value const& document) const;
    void updateAdsDisabledForArticle(HVQKAPIArticle&, core::Value const& document) const;
    void updatePropertiesForArticle(HVQKAPIArticle&, core::Value const& inner, std::string_view articleAssetType) const;
    void updateArticleWithTagline(HVQKAPIArticle&, std::string_view tagline) const;
    void updateArticleWithContentDictionary(HVQKAPIArticle&, core::Value const& content) const;
    void updateSlugForArticle(HVQKAPIArticle&, core::Value const& document) const;
    void storeAssetsWithDictionary(
        core::Value const& document, HVQKAPIArticle&, HVQParserConfiguration const* configuration);
    void updateArticleWithFirstPublishedDate(HVQKAPIArticle&, core::Value const* timestamp) const;
    void updateArticleWithLastUpdatedDate(HVQKAPIArticle&, core::Value const* timestamp) const;
    void updateArticleWithSectionDictionary(HVQKAPIArticle&, core::Value const& section) const;
    void updateArticleWithSubsectionDictionary(HVQKAPIArticle&, core::Value const& subsection) const;
    void updateArticleWithColumnDictionary(HVQKAPIArticle&, core::Value const& column, core::Value const& authors,
        HVQParserConfiguration const* configuration);
    void updateArticleWithPromotionalMediaDictionary(
        HVQKAPIArticle&, core::Value const& promotionalMedia, HVQParserConfiguration const* configuration);
    void updatePropertiesForBlogpostArticle(HVQKAPIArticle&, core::Value const& document) const;
    void updatePropertiesForSynthesizedArticle(HVQKAPIArticle&, core::Value const& document) const;
    void updateBodyForSynthesizedArticle(HVQKAPIArticle&) const;

    static bool isArticleOrBlogpostType(std::string_view type) { return type == "article" || type == "blogpost"; }
    static bool isInteractiveType(std::string_view type) { return type == "interactivegraphics"; }
    static bool externalAssetIsSocialMediaEmbedWithDictionary(core::Value const& document);
    // The "embeddedmedia" records with an id and a position, in order.
    static std::vector<std::shared_ptr<HVQMultimediaTag>> embeddedMediaTagsWithParsedTags(
        core::Value const& parsedTags);
    // The "hvqad" records with a position, each under the article's own id.
    static std::vector<std::shared_ptr<HVQMultimediaTag>> adTagsWithParsedTags(
        core::Value const& parsedTags, HVQKAPIArticle const& article);

    std::shared_ptr<void> const& textFormatParser() const { return m_textFormatParser; }
    std::shared_ptr<HVQMultimediaParser> const& multimediaParser();
    void setMultimediaParser(std::shared_ptr<HVQMultimediaParser> value) { m_multimediaParser = std::move(value); }
    std::shared_ptr<HVQImageParser> const& imageParser();
    void setImageParser(std::shared_ptr<HVQImageParser> value) { m_imageParser = std::move(value); }
    std::shared_ptr<HVQKAPIArticleTranslator> const& articleTranslator();
    void setArticleTranslator(std::shared_ptr<HVQKAPIArticleTranslator> value)
    {
        m_articleTranslator = std::move(value);
    }

private:
    // Reads one region into the placement sets: ids of assets the body
    // places go to placed, the others to main.
    void regionsAssetsWithDictionary(core::Value const& regions, HVQKAPIArticle&, std::string_view regionKey,
        std::vector<std::int64_t>& main, std::vector<std::int64_t>& placed,
        HVQParserConfiguration const* configuration);

    std::shared_ptr<void> m_textFormatParser;
    std::shared_ptr<HVQMultimediaParser> m_multimediaParser;
    std::shared_ptr<HVQImageParser> m_imageParser;
    std::shared_ptr<HVQKAPIArticleTranslator> m_articleTranslator;
};
