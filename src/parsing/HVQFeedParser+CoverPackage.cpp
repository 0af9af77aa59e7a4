/*
 * Builds the cover package of a section front from one feed entry and the section's assets. The
 * entry's "cover_image_url" has two jobs: it marks the entry as a cover, and it is the text looked
 * for in the asset URLs to find the lead story. The phone form takes one image and one story, the
 * other form needs both orientations and takes up to three stories. Without a lead or a needed
 * image there is no package.
 */
#include "parsing/HVQFeedParser+Values.h"
#include "parsing/HVQFeedParser.h"

#include "foundation/StringAdditions.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"

#include <algorithm>

using namespace feed_values;

namespace {

// An image of the cover entry's URL key and its size keys; none unless all
// three are usable.
std::shared_ptr<HVQImage> coverImage(core::Value const& entry, std::string const& urlKey)
{
    // The size keys are built from the URL key: "cover_image_portrait" reads
    // "cover_image_portrait_width" and "cover_image_portrait_height". Sizes may be numbers or
    // numeric text.
    auto const width = numberOrNumericText(anyValue(entry, urlKey + "_width"));
    auto const height = numberOrNumericText(anyValue(entry, urlKey + "_height"));
    auto const* url = stringForKey(entry, urlKey);
    if (!height || *height <= 0 || !width || *width <= 0 || !url || url->empty())
        return nullptr;
    auto image = std::make_shared<HVQImage>();
    image->setUrl(std::string(*url));
    image->setCanonicalURLString(*url);
    image->setHeight(*height);
    image->setWidth(*width);
    return image;
}

}

bool HVQFeedParser::dictionaryIsSectionFrontCoverPackage(core::Value const& entry)
{
    auto const* url = stringForKey(entry, "cover_image_url");
    return url && !url->empty();
}

std::shared_ptr<HVQImage> HVQFeedParser::sectionFrontCoverImageFromDictionary(core::Value const& entry, int orientation)
{
    // Values 1 and 2 mean portrait, the rest landscape; the package builder below passes 1 and 4.
    bool const portrait = orientation == 1 || orientation == 2;
    return coverImage(entry, portrait ? "cover_image_portrait" : "cover_image_landscape");
}

std::shared_ptr<HVQImage> HVQFeedParser::sectionFrontCoverFromLiveResultsDictionary(
    core::Value const& entry, bool foriPhone6OrAbove)
{
    return coverImage(entry, foriPhone6OrAbove ? "cover_image_iphone6" : "cover_image_iphone");
}

std::shared_ptr<HVQPackage> HVQFeedParser::sectionFrontCoverPackageFromDictionary(
    core::Value const& entry, std::vector<std::shared_ptr<HVQAsset>> const& assets) const
{
    auto portrait = sectionFrontCoverImageFromDictionary(entry, 1);
    auto landscape = sectionFrontCoverImageFromDictionary(entry, 4);
    auto const* marker = stringForKey(entry, "cover_image_url");
    // The lead must be an article here. The cast also rejects null assets before url() is called.
    auto const lead = std::find_if(assets.begin(), assets.end(), [&](auto const& asset) {
        return std::dynamic_pointer_cast<HVQArticle>(asset) && containsCaseInsensitiveSubstring(asset->url(), marker);
    });
    if (!portrait || !landscape || lead == assets.end())
        return nullptr;
    auto package = std::make_shared<HVQPackage>(2);
    // The lead goes first, then the assets in order, skipping those equal to an item already
    // taken. Assets A, B, C, D with lead C give C, A, B.
    std::vector<std::shared_ptr<HVQAsset>> items { *lead };
    for (auto const& asset : assets) {
        if (items.size() >= 3)
            break;
        bool const present
            = std::any_of(items.begin(), items.end(), [&](auto const& item) { return asset && item->isEqual(*asset); });
        if (asset && !present)
            items.push_back(asset);
    }
    package->setPackageItems(std::move(items));
    package->setPortraitCoverMultimedia(portrait);
    package->setLandscapeCoverMultimedia(landscape);
    return package;
}

std::shared_ptr<HVQPackage> HVQFeedParser::iPhoneSectionFrontCoverPackageFromDictionary(
    core::Value const& entry, std::vector<std::shared_ptr<HVQAsset>> const& assets) const
{
    auto const* marker = stringForKey(entry, "cover_image_url");
    // On phones an asset of another kind than an article can lead as well.
    auto const lead = std::find_if(assets.begin(), assets.end(),
        [&](auto const& asset) { return asset && containsCaseInsensitiveSubstring(asset->url(), marker); });
    auto image = sectionFrontCoverFromLiveResultsDictionary(entry, m_device.isiPhone6OrAboveSize);
    if (lead == assets.end() || !image)
        return nullptr;
    auto package = std::make_shared<HVQPackage>(2);
    package->setPackageItems({ *lead });
    package->setPortraitCoverMultimedia(image);
    return package;
}
