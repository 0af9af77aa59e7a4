/*
 * Builds a model package from a content-API package by sending its items through an asset
 * translator and its four media slots through a media translator, then copying the headline flag
 * and type. Both collaborators may start out null: the getters fill them in on demand, and the
 * asset translator is built around the media translator, so items and media slots then share one.
 */
#include "parsing/HVQKAPIPackageTranslator.h"

#include "model/HVQKAPIPackage.h"
#include "model/HVQPackage.h"
#include "parsing/HVQKAPIAssetTranslator.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

HVQKAPIPackageTranslator::HVQKAPIPackageTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator,
    std::shared_ptr<HVQKAPIAssetTranslator> assetTranslator)
    : m_multimediaTranslator(std::move(multimediaTranslator))
    , m_assetTranslator(std::move(assetTranslator))
{
}

HVQKAPIPackageTranslator::HVQKAPIPackageTranslator()
    : HVQKAPIPackageTranslator(nullptr, nullptr)
{
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQKAPIPackageTranslator::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}

std::shared_ptr<HVQKAPIAssetTranslator> const& HVQKAPIPackageTranslator::assetTranslator()
{
    // Calling multimediaTranslator() here makes the media translator first if need be. The asset
    // translator receives that pointer once, so a media translator set later does not reach an
    // asset translator that already exists.
    if (!m_assetTranslator)
        m_assetTranslator = std::make_shared<HVQKAPIAssetTranslator>(nullptr, multimediaTranslator());
    return m_assetTranslator;
}

std::shared_ptr<HVQPackage> HVQKAPIPackageTranslator::translatePackage(std::shared_ptr<HVQKAPIPackage> const& source)
{
    if (!source)
        return nullptr;
    // When translateAssets gives none, the package gets an empty item list, so callers need not
    // tell the two apart.
    auto package = std::make_shared<HVQPackage>();
    package->setPackageItems(
        assetTranslator()->translateAssets(source->packageItems()).value_or(std::vector<std::shared_ptr<HVQAsset>>()));
    auto& media = *multimediaTranslator();
    package->setSpanMultimedia(media.translateMultimedia(source->spanMultimedia().get(), HVQPreferredCropTypeDefault));
    package->setPrimaryMultimedia(
        media.translateMultimedia(source->primaryMultimedia().get(), HVQPreferredCropTypeDefault));
    package->setHasBannerHeadline(source->hasBannerHeadline());
    package->setType(source->type());
    package->setLandscapeCoverMultimedia(
        media.translateMultimedia(source->landscapeCoverMultimedia().get(), HVQPreferredCropTypeDefault));
    package->setPortraitCoverMultimedia(
        media.translateMultimedia(source->portraitCoverMultimedia().get(), HVQPreferredCropTypeDefault));
    return package;
}
