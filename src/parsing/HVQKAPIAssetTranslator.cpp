/*
 * Routes a content-API asset by its numeric type to the article or the multimedia translator. Both
 * are created on demand, the article translator around the multimedia one.
 */
#include "parsing/HVQKAPIAssetTranslator.h"

#include "model/HVQArticle.h"
#include "model/HVQKAPIArticle.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

HVQKAPIAssetTranslator::HVQKAPIAssetTranslator(std::shared_ptr<HVQKAPIArticleTranslator> articleTranslator,
    std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator)
    : m_articleTranslator(std::move(articleTranslator))
    , m_multimediaTranslator(std::move(multimediaTranslator))
{
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQKAPIAssetTranslator::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}

// Sharing holds only for a translator made here. One that was passed in keeps its own multimedia
// translator, and a later setMultimediaTranslator does not reach an article translator that
// already exists.
std::shared_ptr<HVQKAPIArticleTranslator> const& HVQKAPIAssetTranslator::articleTranslator()
{
    if (!m_articleTranslator)
        m_articleTranslator = std::make_shared<HVQKAPIArticleTranslator>(multimediaTranslator());
    return m_articleTranslator;
}

std::shared_ptr<HVQAsset> HVQKAPIAssetTranslator::translateAsset(HVQKAPIAsset const* asset)
{
    if (!asset)
        return nullptr;
    // The number and the real class must agree: type 0 on an object that is no HVQKAPIArticle
    // gives none.
    switch (asset->KAPIAssetType()) {
    case 0:
        if (auto const* article = dynamic_cast<HVQKAPIArticle const*>(asset))
            return articleTranslator()->translateArticle(article);
        return nullptr;
    case 1:
        if (auto const* item = dynamic_cast<HVQKAPIMultimedia const*>(asset))
            return multimediaTranslator()->translateMultimedia(item, HVQPreferredCropTypeDefault);
        return nullptr;
    default:
        return nullptr;
    }
}
