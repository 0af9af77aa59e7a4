#include "parsing/HVQKAPIArticleTranslator.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQKAPIArticle.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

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
    article->setHeadline(source->headline());
    article->setSubHeadline(source->subHeadline());
    article->setSEOHeadline(source->SEOHeadline());
    article->setSummary(source->summary());
    article->setFullBleedDisplayStyle(source->fullBleedDisplayStyle());
    article->setByline(source->byline());
    article->setIsLiveBlog(source->isLiveBlog());
    article->setTagline(source->tagline());
    article->setTaglineAttributes(source->taglineAttributes());
    article->setCommentsEnabled(source->commentsEnabled());
    article->setAdsDisabled(source->adsDisabled());
    article->setKicker(source->kicker());
    article->setIsBodySynthesizedFromSummary(source->isBodySynthesizedFromSummary());
    article->setPubDate(source->pubDate());
    article->setLastUpdated(source->lastUpdated());
    article->setUniqueFeedName(source->uniqueFeedName());
    article->setTaxonomySectionName(source->taxonomySectionName());
    article->setSectionNameForStyle(source->sectionNameForStyle());
    article->setTaxonomySubsectionName(source->taxonomySubsectionName());
    article->setColumnistKicker(source->columnistKicker());
    article->setAuthorNames(source->authorNames());
    article->setBody(source->body());
    article->setCoreTextHelper(source->coreTextHelper());
    article->setMultimediaTags(source->multimediaTags());
    article->setAdTags(source->adTags());
    article->setTinyShareURLString(source->tinyShareURLString());
    article->setKeywords(source->keywords());
    article->setRank(source->rank());
    article->setShowUpdateTime(source->showUpdateTime());
    article->setDfpKeywords(source->dfpKeywords());
    article->setSlug(source->slug());

    article->setAuthorImage(m_multimediaTranslator->translateImage(source->authorImage().get()));

    // The crops come from the content-API item itself, not its translation.
    auto const* promotional = source->promotionalMedia().get();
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
    for (auto const& item : multimediaForKAPIMultimedia(source->interactives())) {
        if (auto interactive = std::dynamic_pointer_cast<HVQInteractive>(item))
            interactives.push_back(std::move(interactive));
    }
    article->setInteractives(std::move(interactives));

    article->storeAssetIDsByPlacement(source->storeAssetIDPlacementDictionary());
    return article;
}
