/*
 * Joins one cover element of the feed to the section's stories, giving a package with a lead story
 * and its cover pictures. The picture methods for both devices end in one shared reader that takes
 * three key names, and the two KAPI builders combine its images with a lead found by matching
 * story URLs against the given text. A missing picture or lead yields null instead of a partial
 * package. The two remaining package methods hand a builder's result, null included, to the
 * translator, which is made on first use and then kept.
 */
#include "parsing/HVQSectionFrontCoverPackageParser.h"

#include "foundation/StringAdditions.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIPackage.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQPackage.h"
#include "parsing/HVQKAPIPackageTranslator.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionFeedValues.h"

#include <algorithm>

using namespace section_feed_values;

namespace {
constexpr int coverImagePackageType = 2;
constexpr std::size_t iPadCoverPackageStories = 3;
}

std::shared_ptr<HVQKAPIPackageTranslator> const& HVQSectionFrontCoverPackageParser::translator()
{
    // Creation waits for the first call so that a translator set beforehand is used instead.
    // Setting null brings a default one back at the next call.
    if (!m_translator)
        m_translator = std::make_shared<HVQKAPIPackageTranslator>();
    return m_translator;
}

std::shared_ptr<HVQKAPIImage> HVQSectionFrontCoverPackageParser::coverImageWithLiveResultsDictionary(
    core::Value const& dictionary, std::string_view URLKey, std::string_view widthKey, std::string_view heightKey)
{
    auto const* url = nonEmptyString(dictionary, URLKey);
    double width = floatValueForKey(dictionary, widthKey);
    double height = floatValueForKey(dictionary, heightKey);
    // The sizes are read from strings: "640" gives 640, while a JSON number 640 reads as 0 and so
    // yields no image. Writing the test as a negated comparison also turns away NaN, which a plain
    // "<= 0" would let through.
    if (!url || !(width > 0) || !(height > 0))
        return nullptr;
    auto image = std::make_shared<HVQKAPIImage>();
    image->setUrl(std::string(*url));
    image->setWidth(width);
    image->setHeight(height);
    return image;
}

std::shared_ptr<HVQKAPIImage> HVQSectionFrontCoverPackageParser::iPhoneSectionFrontCoverImageWithLiveResultsDictionary(
    core::Value const& dictionary, bool foriPhone6OrAbove)
{
    // The two phone sizes have separate keys and neither stands in for the other. When the chosen
    // picture is absent or has no usable size, the result is null even if the other one is
    // complete.
    if (foriPhone6OrAbove)
        return coverImageWithLiveResultsDictionary(
            dictionary, "cover_image_iphone6", "cover_image_iphone6_width", "cover_image_iphone6_height");
    return coverImageWithLiveResultsDictionary(
        dictionary, "cover_image_iphone", "cover_image_iphone_width", "cover_image_iphone_height");
}

std::shared_ptr<HVQKAPIImage> HVQSectionFrontCoverPackageParser::iPadSectionFrontCoverImageWithLiveResultsDictionary(
    core::Value const& dictionary, unsigned orientation)
{
    if (orientation == 0)
        return coverImageWithLiveResultsDictionary(
            dictionary, "cover_image_portrait", "cover_image_portrait_width", "cover_image_portrait_height");
    return coverImageWithLiveResultsDictionary(
        dictionary, "cover_image_landscape", "cover_image_landscape_width", "cover_image_landscape_height");
}

std::shared_ptr<HVQKAPIPackage>
HVQSectionFrontCoverPackageParser::KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
    core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString,
    HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || coverImageURLString.empty() || !configuration)
        return nullptr;
    // The first match in section order wins, and an asset of any type may lead here, while the
    // iPad builder accepts articles only. The list may hold null pointers, so the pointer is
    // tested before its URL is read.
    auto lead = std::find_if(sectionAssets.begin(), sectionAssets.end(), [&](auto const& asset) {
        return asset && containsCaseInsensitiveSubstring(asset->url(), coverImageURLString);
    });
    auto image
        = iPhoneSectionFrontCoverImageWithLiveResultsDictionary(dictionary, configuration->isiPhone6OrAboveSize());
    if (lead == sectionAssets.end() || !image)
        return nullptr;
    auto package = std::make_shared<HVQKAPIPackage>();
    package->setType(coverImagePackageType);
    package->setPackageItems({ *lead });
    package->setPortraitCoverMultimedia(std::move(image));
    return package;
}

std::shared_ptr<HVQPackage> HVQSectionFrontCoverPackageParser::iPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
    core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString,
    HVQParserConfiguration const* configuration)
{
    return translator()->translatePackage(KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
        dictionary, sectionAssets, coverImageURLString, configuration));
}

std::shared_ptr<HVQKAPIPackage>
HVQSectionFrontCoverPackageParser::KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(
    core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString)
{
    if (!dictionary.isDictionary() || coverImageURLString.empty())
        return nullptr;
    auto portrait = iPadSectionFrontCoverImageWithLiveResultsDictionary(dictionary, 0);
    auto landscape = iPadSectionFrontCoverImageWithLiveResultsDictionary(dictionary, 1);
    // The cast gives null for a null pointer as well as for another asset type, so it also guards
    // the URL read after it.
    auto lead = std::find_if(sectionAssets.begin(), sectionAssets.end(), [&](auto const& asset) {
        return std::dynamic_pointer_cast<HVQKAPIArticle>(asset)
            && containsCaseInsensitiveSubstring(asset->url(), coverImageURLString);
    });
    if (!portrait || !landscape || lead == sectionAssets.end())
        return nullptr;
    // The lead goes first whatever its place in the section, and the others follow in section
    // order. With stories A, slide show S, lead B, C and D, the items become B, A, C, and D is
    // left out because the limit of three counts the lead. A short section simply gives fewer
    // items.
    Assets items { *lead };
    for (auto const& asset : sectionAssets) {
        if (items.size() >= iPadCoverPackageStories)
            break;
        // Repeats are found by comparing pointers, which keeps the lead from being added twice
        // when the scan reaches it. Two separate objects for the same story would both be taken.
        if (!asset || std::dynamic_pointer_cast<HVQKAPISlideshow>(asset)
            || std::find(items.begin(), items.end(), asset) != items.end())
            continue;
        items.push_back(asset);
    }
    auto package = std::make_shared<HVQKAPIPackage>();
    package->setType(coverImagePackageType);
    package->setPackageItems(std::move(items));
    package->setPortraitCoverMultimedia(std::move(portrait));
    package->setLandscapeCoverMultimedia(std::move(landscape));
    return package;
}

std::shared_ptr<HVQPackage> HVQSectionFrontCoverPackageParser::iPadSectionFrontCoverPackageWithLiveResultsDictionary(
    core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString)
{
    return translator()->translatePackage(
        KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(dictionary, sectionAssets, coverImageURLString));
}
