#pragma once

#include "platform/core/Value.h"

#include <memory>

class HVQArticleParser;
class HVQAsset;
class HVQKAPIAsset;
class HVQKAPIAssetTranslator;
class HVQMultimediaParser;
class HVQParserConfiguration;

// Reads one asset document of a feed or an article-API batch by its
// "data_type": articles and blog posts through the article reader, media
// and interactives through the multimedia reader. Anything else, and any
// document that does not read, gives none. One instance, one thread.
class HVQAssetParser {
public:
    explicit HVQAssetParser(std::shared_ptr<HVQArticleParser> articleParser = nullptr,
        std::shared_ptr<HVQMultimediaParser> multimediaParser = nullptr);

    std::shared_ptr<HVQKAPIAsset> KAPIAssetWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);
    // The same, translated into the content model.
    std::shared_ptr<HVQAsset> assetWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQArticleParser> const& articleParser();
    void setArticleParser(std::shared_ptr<HVQArticleParser> value) { m_articleParser = std::move(value); }
    std::shared_ptr<HVQMultimediaParser> const& multimediaParser();
    void setMultimediaParser(std::shared_ptr<HVQMultimediaParser> value) { m_multimediaParser = std::move(value); }
    std::shared_ptr<HVQKAPIAssetTranslator> const& assetTranslator();
    void setAssetTranslator(std::shared_ptr<HVQKAPIAssetTranslator> value) { m_assetTranslator = std::move(value); }

private:
    std::shared_ptr<HVQArticleParser> m_articleParser;
    std::shared_ptr<HVQMultimediaParser> m_multimediaParser;
    std::shared_ptr<HVQKAPIAssetTranslator> m_assetTranslator;
};
