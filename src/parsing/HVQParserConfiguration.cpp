/*
 * Works out, from a few facts about the device, the crop names to try for each display slot and
 * the rules for accepting packages. Each list starts from a family ordered small to large, which
 * is reordered around the crop that suits the device best. vestralConfiguration() gathers the
 * lists and rules into one object, while the static list functions give a single list without
 * building one. The versions without a Device argument read the device first and pass it on, so
 * all the decisions sit in the versions that take one.
 */
#include "parsing/HVQParserConfiguration.h"

#include "parsing/HVQParsingHooks.h"

#include "config/HVQConfigHooks.h"
#include "foundation/DeviceAdditions.h"

#include <algorithm>

namespace {

using CropList = HVQParserConfiguration::CropList;

CropList concatenated(CropList first, CropList const& second)
{
    // The first list arrives by value, so appending to it leaves the caller's list alone.
    // Duplicates are kept.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}

std::shared_ptr<HVQParserConfiguration> HVQParserConfiguration::defaultParserConfiguration()
{
    return std::make_shared<HVQParserConfiguration>();
}

HVQParserConfiguration::Device HVQParserConfiguration::currentDevice()
{
    // The screen comes from the parsing hooks and the idiom from the configuration hooks, so a
    // test that fakes a device has to set both.
    auto const screen = HVQParsingHooks::current().mainScreen();
    Device device;
    device.isiPadUserInterface = HVQConfigHooks::current().interfaceIdiom() == HVQInterfaceIdiom::Pad;
    device.isiPhone6PlusSize = ::isiPhone6PlusSize(screen.scale);
    device.isiPhone6OrAboveSize = ::isiPhone6OrAboveSize(screen.boundsHeight, screen.scale);
    return device;
}

std::shared_ptr<HVQParserConfiguration> HVQParserConfiguration::vestralConfiguration()
{
    // The device is read once here, so every list and rule in the result describes the same
    // device.
    return vestralConfiguration(currentDevice());
}

std::shared_ptr<HVQParserConfiguration> HVQParserConfiguration::vestralConfiguration(Device const& device)
{
    bool const pad = device.isiPadUserInterface;
    // Idiom and larger-phone answer are fixed here; the Plus answer is not stored and survives
    // only in the crop lists chosen below.
    auto configuration
        = std::make_shared<HVQParserConfiguration>(pad ? IdiomPad : IdiomPhone, device.isiPhone6OrAboveSize);
    configuration->setPreferredCropsForSlideshow(preferredCropsForSlideshow(device));
    configuration->setPreferredCropsForAuthorImages(preferredCropsForAuthorImages(device));
    configuration->setPreferredCropsForLargeFullFrame(preferredCropsForLargeFullFrame(device));
    configuration->setPreferredCropsForLargeSixteenByNine(preferredCropsForLargeSixteenByNine(device));
    configuration->setPreferredCropsForLargeWide(preferredCropsForLargeWide(device));
    configuration->setPreferredCropsForMediumFullFrame(preferredCropsForMediumFullFrame(device));
    configuration->setPreferredCropsForThumbSquare(preferredCropsForThumbSquare(device));
    configuration->setPreferredCropsForThumbWide(preferredCropsForThumbWide(device));
    configuration->setPreferredCropsFor360VideoImages(preferredCropsFor360VideoImages(device));

    // The two idioms take opposite sides on every package rule. A phone takes only "Lede" groups
    // and reduces their media to an image, but accepts a package without media. An iPad also takes
    // "PhotoSpot" and keeps videos and slideshows, but demands media and is stricter about what
    // may span.
    configuration->setPackageRequiresLedePackageType(!pad);
    configuration->setPackageRequiresWideAspectRatioForSpanMultimedia(pad);
    configuration->setPackageRequiresCanBeHeroForSpanMultimedia(pad);
    configuration->setPackageRequiresLedeMultimedia(pad);
    configuration->setPackageLedeMultimediaMustBeImage(!pad);
    return configuration;
}

CropList HVQParserConfiguration::squareCrops()
{
    return { std::string(HVQCropSmallSquare168), std::string(HVQCropSmallSquare252) };
}

CropList HVQParserConfiguration::threeByTwoCrops()
{
    return { std::string(HVQCropMediumThreeByTwo252), std::string(HVQCropMediumThreeByTwo378),
        std::string(HVQCropVideoLarge) };
}

CropList HVQParserConfiguration::fullFrameCrops()
{
    return { std::string(HVQCropJumbo), std::string(HVQCropSuperJumbo) };
}

CropList HVQParserConfiguration::orderedPreferredCropsForCropName(
    std::string_view cropName, CropList const& orderedCrops)
{
    // A missing name has no index any element exceeds, so every element goes
    // to the front and the list comes out reversed.
    auto const found = std::find(orderedCrops.begin(), orderedCrops.end(), cropName);
    std::size_t const preferred
        = found == orderedCrops.end() ? std::string::npos : static_cast<std::size_t>(found - orderedCrops.begin());
    CropList result;
    result.reserve(orderedCrops.size());
    // Up to the preferred index, each element goes to the front, which reverses the smaller ones
    // behind the preferred one. Later elements go in at positions 1, 2 and so on, pushing the
    // smaller ones back. With 252, 378, videoLarge and 378 preferred, the list grows as 252, then
    // 378 252, then 378 videoLarge 252.
    for (std::size_t k = 0; k < orderedCrops.size(); ++k) {
        std::size_t const position = k > preferred ? k - preferred : 0;
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(position), orderedCrops[k]);
    }
    return result;
}

CropList HVQParserConfiguration::preferredCropsForThumbSquare(Device const& device)
{
    // The larger size gives 252, 168; otherwise the order is 168, 252.
    return orderedPreferredCropsForCropName(
        device.isiPhone6OrAboveSize ? HVQCropSmallSquare252 : HVQCropSmallSquare168, squareCrops());
}

CropList HVQParserConfiguration::preferredCropsForThumbWide(Device const& device)
{
    std::string_view name = HVQCropMediumThreeByTwo252;
    // The iPad test comes first, so it wins if the Plus answer is true as well. An iPad gets
    // videoLarge, 378, 252; a Plus phone 378, videoLarge, 252; other phones 252, 378, videoLarge.
    if (device.isiPadUserInterface)
        name = HVQCropVideoLarge;
    else if (device.isiPhone6PlusSize)
        name = HVQCropMediumThreeByTwo378;
    return orderedPreferredCropsForCropName(name, threeByTwoCrops());
}

CropList HVQParserConfiguration::preferredCropsForLargeWide(Device const&)
{
    // The largest crop is preferred on every device, so the list always runs downwards:
    // videoLarge, 378, 252.
    return orderedPreferredCropsForCropName(HVQCropVideoLarge, threeByTwoCrops());
}

CropList HVQParserConfiguration::preferredCropsForMediumFullFrame(Device const&)
{
    return orderedPreferredCropsForCropName(HVQCropJumbo, fullFrameCrops());
}

CropList HVQParserConfiguration::preferredCropsForLargeFullFrame(Device const& device)
{
    // Plus phones and iPads try superJumbo before jumbo; other devices try them the other way
    // round.
    bool const large = device.isiPhone6PlusSize || device.isiPadUserInterface;
    return orderedPreferredCropsForCropName(large ? HVQCropSuperJumbo : HVQCropJumbo, fullFrameCrops());
}

CropList HVQParserConfiguration::preferredCropsForLargeSixteenByNine(Device const&)
{
    return { std::string(HVQCropVideoSixteenByNine1050) };
}

CropList HVQParserConfiguration::preferredCropsForSlideshow(Device const& device)
{
    // Full-frame crops come first, and three-by-two ones serve as fallback. A Plus phone gets
    // superJumbo, jumbo, videoLarge, 378, 252.
    return concatenated(preferredCropsForLargeFullFrame(device), preferredCropsForLargeWide(device));
}

CropList HVQParserConfiguration::preferredCropsForAuthorImages(Device const& device)
{
    return preferredCropsForThumbSquare(device);
}

CropList HVQParserConfiguration::preferredCropsFor360VideoImages(Device const&)
{
    // Written out largest first, because this list mixes the two big squares with the small ones
    // that squareCrops() holds.
    return { std::string(HVQCropSquare640), std::string(HVQCropSquare320), std::string(HVQCropSmallSquare252),
        std::string(HVQCropSmallSquare168) };
}

CropList HVQParserConfiguration::vestralPreferredCropsForThumbSquare()
{
    return preferredCropsForThumbSquare(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForThumbWide()
{
    return preferredCropsForThumbWide(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForLargeWide()
{
    return preferredCropsForLargeWide(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForMediumFullFrame()
{
    return preferredCropsForMediumFullFrame(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForLargeFullFrame()
{
    return preferredCropsForLargeFullFrame(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForLargeSixteenByNine()
{
    return preferredCropsForLargeSixteenByNine(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForSlideshow()
{
    // One device reading serves both halves of the joined list.
    return preferredCropsForSlideshow(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsForAuthorImages()
{
    return preferredCropsForAuthorImages(currentDevice());
}

CropList HVQParserConfiguration::vestralPreferredCropsFor360VideoImages()
{
    return preferredCropsFor360VideoImages(currentDevice());
}
