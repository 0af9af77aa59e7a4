/*
 * Builds a package from a section's groups by resolving the ids in the feed against assets that
 * were parsed earlier. The group object is picked first, then its lead media is found and placed
 * in the span or primary slot, and last its items are collected. The configuration decides which
 * groups and media are acceptable, and a package that breaks a rule comes back as null. Results
 * share ownership of the section's assets rather than copying them, so the assets must be read
 * before the package.
 */
#include "parsing/HVQPackageParser.h"

#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIPackage.h"
#include "model/HVQPackage.h"
#include "parsing/HVQKAPIPackageTranslator.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionFeedValues.h"

using namespace section_feed_values;

namespace {
constexpr int ledePackageType = 0;
constexpr int photoSpotPackageType = 1;
}

std::shared_ptr<HVQKAPIPackageTranslator> const& HVQPackageParser::translator()
{
    if (!m_translator)
        m_translator = std::make_shared<HVQKAPIPackageTranslator>();
    return m_translator;
}

std::shared_ptr<HVQKAPIPackage> HVQPackageParser::KAPIPackageWithDictionary(
    core::Value const& dictionary, Assets const& sectionAssets, HVQParserConfiguration const* configuration)
{
    // With no section assets no id could resolve, and a package without items is refused anyway.
    if (!dictionary.isDictionary() || sectionAssets.empty() || !configuration)
        return nullptr;
    // A "Lede" object settles the matter: if it yields no package, the result is null and
    // "PhotoSpot" is not tried.
    if (auto const* lede = object(dictionary, "Lede"))
        return packageWithDictionary(*lede, ledePackageType, sectionAssets, configuration);
    if (!configuration->packageRequiresLedePackageType()) {
        if (auto const* photoSpot = object(dictionary, "PhotoSpot"))
            return packageWithDictionary(*photoSpot, photoSpotPackageType, sectionAssets, configuration);
    }
    return nullptr;
}

std::shared_ptr<HVQPackage> HVQPackageParser::packageWithDictionary(
    core::Value const& dictionary, Assets const& sectionAssets, HVQParserConfiguration const* configuration)
{
    return translator()->translatePackage(KAPIPackageWithDictionary(dictionary, sectionAssets, configuration));
}

std::shared_ptr<HVQKAPIPackage> HVQPackageParser::packageWithDictionary(core::Value const& dictionary, int packageType,
    Assets const& sectionAssets, HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || !configuration)
        return nullptr;
    auto package = std::make_shared<HVQKAPIPackage>();
    package->setType(packageType);
    // A photo spot never has its banner flag set here, even if its dictionary holds "hasBanner".
    if (packageType == ledePackageType)
        package->setHasBannerHeadline(flag(dictionary, "hasBanner"));

    if (auto const* reference = object(dictionary, "enhancedLedeMultimedia")) {
        auto media = ledeMultimediaWithDictionary(*reference, sectionAssets);
        // The swap comes before the placement tests, so isTall() and canBeHero() are asked of the
        // image, not of the video or slideshow it came from. Media without an image drops out.
        if (media && configuration->packageLedeMultimediaMustBeImage())
            media = media->multimediaImage();
        if (media) {
            auto const* aspect = string(*reference, "aspect");
            bool wide = aspect && *aspect == "wide";
            bool standard = aspect && *aspect == "standard";
            // For example, "standard" media that is not tall spans under the phone rules but
            // becomes primary under the iPad rules, which accept only "wide". A missing or
            // different aspect never spans.
            bool eligible = wide || (!configuration->packageRequiresWideAspectRatioForSpanMultimedia() && standard);
            bool spans = eligible && !media->isTall()
                && (!configuration->packageRequiresCanBeHeroForSpanMultimedia() || media->canBeHero());
            if (spans)
                package->setSpanMultimedia(std::move(media));
            else
                package->setPrimaryMultimedia(std::move(media));
        }
    }
    // One filled slot is enough; this fails only when the media was missing, unresolved or lost in
    // the image swap.
    if (configuration->packageRequiresLedeMultimedia() && !package->spanMultimedia() && !package->primaryMultimedia())
        return nullptr;
    if (auto const* ids = array(dictionary, "assetIds"))
        package->setPackageItems(assetsWithAssetIDs(*ids, sectionAssets));
    if (package->packageItems().empty())
        return nullptr;
    return package;
}

std::shared_ptr<HVQKAPIMultimedia> HVQPackageParser::ledeMultimediaWithDictionary(
    core::Value const& dictionary, Assets const& sectionAssets)
{
    auto const* mediaID = number(dictionary, "id");
    auto const* articleID = number(dictionary, "relatedAssetId");
    auto const* type = string(dictionary, "type");
    if (!mediaID || !articleID || !type || (*type != "image" && *type != "slideshow" && *type != "video"))
        return nullptr;
    for (auto const& asset : sectionAssets) {
        auto article = std::dynamic_pointer_cast<HVQKAPIArticle>(asset);
        if (!article || !assetHasID(*article, *articleID))
            continue;
        // Only the first matching article is searched.
        auto matches = [&](std::shared_ptr<HVQKAPIMultimedia> const& media) {
            // Only a thumbnail mark of true rules an item out; an unset mark does not.
            return media && assetHasID(*media, *mediaID) && media->isThumbnail() != std::optional<bool>(true);
        };
        for (auto const& media : article->multimedia()) {
            if (matches(media))
                return media;
        }
        // Promotional media is the fallback, looked at after the article's own list has no match.
        if (matches(article->promotionalMedia()))
            return article->promotionalMedia();
        return nullptr;
    }
    return nullptr;
}

HVQPackageParser::Assets HVQPackageParser::assetsWithAssetIDs(core::Array const& assetIDs, Assets const& sectionAssets)
{
    Assets items;
    // Ids that match no asset are skipped without a gap, and a repeated id adds the same asset
    // again. Ids 7, 9, 7 with only asset 7 present give that asset twice.
    for (auto const& id : assetIDs) {
        if (!id.isNumber())
            continue;
        for (auto const& asset : sectionAssets) {
            if (asset && assetHasID(*asset, id)) {
                items.push_back(asset);
                break;
            }
        }
    }
    return items;
}
