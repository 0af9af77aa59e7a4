/*
 * Copies a group's identifying fields and translates its entries one by one through the asset
 * translator, keeping feed order. A null asset translator is replaced at construction, so the loop
 * can use it directly.
 */
#include "parsing/HVQKAPISectionGroupTranslator.h"

#include "model/HVQKAPISectionGroup.h"
#include "model/HVQSectionGroup.h"
#include "parsing/HVQKAPISectionGroupAssetTranslator.h"

HVQKAPISectionGroupTranslator::HVQKAPISectionGroupTranslator(
    std::shared_ptr<HVQKAPISectionGroupAssetTranslator> assetTranslator)
    : m_assetTranslator(
        assetTranslator ? std::move(assetTranslator) : std::make_shared<HVQKAPISectionGroupAssetTranslator>())
{
}

HVQKAPISectionGroupTranslator::HVQKAPISectionGroupTranslator()
    : HVQKAPISectionGroupTranslator(nullptr)
{
}

std::shared_ptr<HVQSectionGroup> HVQKAPISectionGroupTranslator::translateSectionGroup(
    std::shared_ptr<HVQKAPISectionGroup> const& source)
{
    if (!source)
        return nullptr;
    auto group = std::make_shared<HVQSectionGroup>();
    group->setGroupID(source->groupID());
    group->setType(source->type());
    group->setSubType(source->subType());
    group->setStatus(source->status());
    group->setTitle(source->title());
    std::vector<std::shared_ptr<HVQSectionGroupAsset>> assets;
    // Room for the full source count is an upper bound, since entries may be dropped below.
    assets.reserve(source->assets().size());
    for (auto const& entry : source->assets()) {
        // Null results are skipped, so positions can shift: three entries with a null second one
        // give two assets, the third now at index 1.
        if (auto asset = m_assetTranslator->translateSectionGroupAsset(entry))
            assets.push_back(std::move(asset));
    }
    group->setAssets(std::move(assets));
    return group;
}
