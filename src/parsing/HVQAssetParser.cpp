#include "parsing/HVQAssetParser.h"

#include "foundation/DictionaryAdditions.h"
#include "model/HVQAsset.h"
#include "model/HVQKAPIArticle.h"
#include "parsing/HVQArticleParser.h"
#include "parsing/HVQKAPIAssetTranslator.h"
#include "parsing/HVQMultimediaParser.h"

HVQAssetParser::HVQAssetParser(
    std::shared_ptr<HVQArticleParser> articleParser, std::shared_ptr<HVQMultimediaParser> multimediaParser)
    : m_articleParser(std::move(articleParser))
    , m_multimediaParser(std::move(multimediaParser))
{
}

std::shared_ptr<HVQKAPIAsset> HVQAssetParser::KAPIAssetWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    if (!document.isDictionary() || !configuration)
        return nullptr;
    auto const* type = stringForKey(document, "data_type");
    if (!type)
        return nullptr;
    if (*type == "article")
        return articleParser()->KAPIArticleWithDictionary(document, false, configuration);
    if (*type == "blogpost")
        return articleParser()->KAPIArticleWithDictionary(document, true, configuration);
    if (*type == "image" || *type == "video" || *type == "imageslideshow" || *type == "interactivegraphics"
        || *type == "promo")
        return multimediaParser()->KAPIMultimediaWithDictionary(document, configuration);
    return nullptr;
}

std::shared_ptr<HVQAsset> HVQAssetParser::assetWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    return assetTranslator()->translateAsset(KAPIAssetWithDictionary(document, configuration).get());
}

std::shared_ptr<HVQArticleParser> const& HVQAssetParser::articleParser()
{
    if (!m_articleParser)
        m_articleParser = std::make_shared<HVQArticleParser>();
    return m_articleParser;
}

std::shared_ptr<HVQMultimediaParser> const& HVQAssetParser::multimediaParser()
{
    if (!m_multimediaParser)
        m_multimediaParser = std::make_shared<HVQMultimediaParser>();
    return m_multimediaParser;
}

std::shared_ptr<HVQKAPIAssetTranslator> const& HVQAssetParser::assetTranslator()
{
    if (!m_assetTranslator)
        m_assetTranslator = std::make_shared<HVQKAPIAssetTranslator>();
    return m_assetTranslator;
}
