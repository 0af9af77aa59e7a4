/*
 * Copies a content-API article into a new HVQArticle. Plain fields go straight across, while every
 * picture and media item passes through the multimedia translator. The multimedia and interactive
 * lists share one path, multimediaForKAPIMultimedia and addTranslation, and the interactives are
 * then narrowed to their own class.
 */
#include "parsing/HVQKAPIArticleTranslator.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQKAPIArticle.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

// The methods use the multimedia translator without a null check, so the constructor and the
// setter both replace a null one.
HVQKAPIArticleTranslator::HVQKAPIArticleTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator)
    : m_multimediaTranslator(
        multimediaTranslator ? std::move(multimediaTranslator) : std::make_shared<HVQKAPIMultimediaTranslator>())
{
}

void HVQKAPIArticleTranslator::setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
{
    // Never left without one.
    m_multimediaTranslator = value ? std::move(value) : std::make_shared<HVQKAPIMultimediaTranslator>();
}

void HVQKAPIArticleTranslator::addTranslation(
    std::vector<std::shared_ptr<HVQMultimedia>>& set, HVQKAPIMultimedia const* item)
{
    // The crop type matters only for plain items, which become their medium full-frame picture;
    // other kinds ignore it. A translation may be null, and model_set::add is handed it all the
    // same.
    model_set::add(set, m_multimediaTranslator->translateMultimedia(item, HVQPreferredCropTypeMediumFullFrame));
}

std::shared_ptr<HVQArticle> HVQKAPIArticleTranslator::translateArticle(HVQKAPIArticle const* source)
{
    if (!source)
        return nullptr;
    auto article = std::make_shared<HVQArticle>();
    article->setType(source->type());
    article->setAssetID(source->assetID());
    article->setAssetType(source->assetType());
    article->setIsInteractive(source->isInteractive());
    article->setUrl(source->url());
    article->setCanonicalURLString(source->canonicalURLString());
    // The texts and tags are the source's, shared rather than copied: a
    // section's articles carry many kilobytes of them.
    article->setTexts(source->texts());
    article->setIsLiveBlog(source->isLiveBlog());
    article->setCommentsEnabled(source->commentsEnabled());
    article->setAdsDisabled(source->adsDisabled());
    article->setIsBodySynthesizedFromSummary(source->isBodySynthesizedFromSummary());
    article->setPubDate(source->pubDate());
    article->setLastUpdated(source->lastUpdated());
    article->setCoreTextHelper(source->coreTextHelper());
    article->setRank(source->rank());
    article->setShowUpdateTime(source->showUpdateTime());
    article->setDfpKeywords(source->dfpKeywords());

    article->setAuthorImage(m_multimediaTranslator->translateImage(source->authorImage().get()));

    // The crops come from the content-API item itself, not its translation.
    auto const* promotional = source->promotionalMedia().get();
    // Runs for null media too and then stores null. The three crops below read the source item, so
    // they need the check.
    article->setPromotionalMedia(
        m_multimediaTranslator->translateMultimedia(promotional, HVQPreferredCropTypePromotional));
    if (promotional) {
        article->setPromotionalMedia3x2Image(
            m_multimediaTranslator->translateImage(promotional->largeWideImage().get()));
        article->setPromotionalMediaSquareThumbnail(
            m_multimediaTranslator->translateImage(promotional->squareThumbnailImage().get()));
        article->setPromotionalMediaWideThumbnail(
            m_multimediaTranslator->translateImage(promotional->wideThumbnailImage().get()));
    }

    article->setKruxProperties(source->kruxProperties());

    article->setMultimedia(multimediaForKAPIMultimedia(source->multimedia()));
    std::vector<std::shared_ptr<HVQInteractive>> interactives;
    // The shared path returns general media, so each result is cast back. An item that translates
    // to something other than an interactive is left out of this list.
    for (auto const& item : multimediaForKAPIMultimedia(source->interactives())) {
        if (auto interactive = std::dynamic_pointer_cast<HVQInteractive>(item))
            interactives.push_back(std::move(interactive));
    }
    article->setInteractives(std::move(interactives));

    // Without a placement a single empty value is stored, so this step runs for every article.
    if (auto const& placement = source->assetIDPlacement())
        article->storeAssetIDsByPlacement(placement->top, placement->embedded, placement->placed);
    else
        article->storeAssetIDsByPlacement(core::Value());
    return article;
}
