/*
 * Copies the display fields of one group entry onto a new model asset, then derives up to four
 * media fields from the entry's promotional item. The media translator is fixed at construction,
 * where null is replaced, so translation uses it without a check.
 */
#include "parsing/HVQKAPISectionGroupAssetTranslator.h"

#include "model/HVQKAPIImage.h"
#include "model/HVQKAPISectionGroupAsset.h"
#include "model/HVQSectionGroupAsset.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

HVQKAPISectionGroupAssetTranslator::HVQKAPISectionGroupAssetTranslator(
    std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator)
    : m_multimediaTranslator(
        multimediaTranslator ? std::move(multimediaTranslator) : std::make_shared<HVQKAPIMultimediaTranslator>())
{
}

HVQKAPISectionGroupAssetTranslator::HVQKAPISectionGroupAssetTranslator()
    : HVQKAPISectionGroupAssetTranslator(nullptr)
{
}

std::shared_ptr<HVQSectionGroupAsset> HVQKAPISectionGroupAssetTranslator::translateSectionGroupAsset(
    std::shared_ptr<HVQKAPISectionGroupAsset> const& source)
{
    // A null entry gives a null asset, which the group translator relies on to leave it out.
    if (!source)
        return nullptr;
    auto asset = std::make_shared<HVQSectionGroupAsset>();
    asset->setAssetID(source->assetID());
    asset->setShowLargeImage(source->showLargeImage());
    asset->setHideImage(source->hideImage());
    asset->setTitle(source->title());
    asset->setHideTitle(source->hideTitle());
    asset->setSubTitle(source->subTitle());
    asset->setHideSubTitle(source->hideSubTitle());
    asset->setKicker(source->kicker());
    asset->setHideKicker(source->hideKicker());
    asset->setSummary(source->summary());
    asset->setSummaryHTMLString(source->summaryHTMLString());
    asset->setHideSummary(source->hideSummary());
    asset->setHidePlaylist(source->hidePlaylist());

    // The crops come from the promotional item itself, not from its translation.
    if (auto const& media = source->promotionalMedia()) {
        // The member is dereferenced unchecked, so a translator passed to the setter must not be
        // null by the time an entry with promotional media arrives.
        auto& translator = *m_multimediaTranslator;
        // A plain item without the promotional crop gives null here, yet the three images below
        // may still be found, since each starts from its own crop.
        asset->setPromotionalMedia(translator.translateMultimedia(media.get(), HVQPreferredCropTypePromotional));
        asset->setPromotionalMediaSquareThumbnail(translator.translateImage(media->squareThumbnailImage().get()));
        asset->setPromotionalMediaWideThumbnail(translator.translateImage(media->wideThumbnailImage().get()));
        asset->setPromotionalMedia3x2Image(translator.translateImage(media->largeWideImage().get()));
    }
    return asset;
}
