#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <vector>

class HVQKAPIAsset;
class HVQKAPIMultimedia;
class HVQKAPIPackage;
class HVQKAPIPackageTranslator;
class HVQPackage;
class HVQParserConfiguration;

// Reads the "groups" object of a section feed into a lede or photo-spot
// package. Packages point at assets the section has already read.
class HVQPackageParser {
public:
    using Assets = std::vector<std::shared_ptr<HVQKAPIAsset>>;

    HVQPackageParser() = default;

    // "Lede" first; "PhotoSpot" only where the configuration allows it.
    std::shared_ptr<HVQKAPIPackage> KAPIPackageWithDictionary(
        core::Value const& dictionary, Assets const& sectionAssets, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQPackage> packageWithDictionary(
        core::Value const& dictionary, Assets const& sectionAssets, HVQParserConfiguration const* configuration);
    // One package object of type 0 (lede) or 1 (photo spot); none without items.
    std::shared_ptr<HVQKAPIPackage> packageWithDictionary(core::Value const& dictionary, int packageType,
        Assets const& sectionAssets, HVQParserConfiguration const* configuration);
    // The media item "id" of the article "relatedAssetId".
    std::shared_ptr<HVQKAPIMultimedia> ledeMultimediaWithDictionary(
        core::Value const& dictionary, Assets const& sectionAssets);
    // The first asset of each numeric id, in the order of the ids.
    Assets assetsWithAssetIDs(core::Array const& assetIDs, Assets const& sectionAssets);

    std::shared_ptr<HVQKAPIPackageTranslator> const& translator();
    void setTranslator(std::shared_ptr<HVQKAPIPackageTranslator> value) { m_translator = std::move(value); }

private:
    std::shared_ptr<HVQKAPIPackageTranslator> m_translator;
};
