#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string_view>
#include <vector>

class HVQKAPIAsset;
class HVQKAPIImage;
class HVQKAPIPackage;
class HVQKAPIPackageTranslator;
class HVQPackage;
class HVQParserConfiguration;

// Reads a cover element of "liveResults" into a cover-image package: a large
// picture per device and orientation leading to one story.
class HVQSectionFrontCoverPackageParser {
public:
    using Assets = std::vector<std::shared_ptr<HVQKAPIAsset>>;

    HVQSectionFrontCoverPackageParser() = default;

    // The lead story alone, with the phone's cover picture.
    std::shared_ptr<HVQKAPIPackage> KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
        core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString,
        HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQPackage> iPhoneSectionFrontCoverPackageWithLiveResultsDictionary(core::Value const& dictionary,
        Assets const& sectionAssets, std::string_view coverImageURLString, HVQParserConfiguration const* configuration);
    // The lead article and up to two more stories (no slide shows), with both
    // orientations' pictures.
    std::shared_ptr<HVQKAPIPackage> KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(
        core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString);
    std::shared_ptr<HVQPackage> iPadSectionFrontCoverPackageWithLiveResultsDictionary(
        core::Value const& dictionary, Assets const& sectionAssets, std::string_view coverImageURLString);

    std::shared_ptr<HVQKAPIImage> iPhoneSectionFrontCoverImageWithLiveResultsDictionary(
        core::Value const& dictionary, bool foriPhone6OrAbove);
    // Orientation 0 is portrait, any other value landscape.
    std::shared_ptr<HVQKAPIImage> iPadSectionFrontCoverImageWithLiveResultsDictionary(
        core::Value const& dictionary, unsigned orientation);
    // None unless the URL is not empty and the width and height (strings
    // holding numbers) are above 0.
    std::shared_ptr<HVQKAPIImage> coverImageWithLiveResultsDictionary(
        core::Value const& dictionary, std::string_view URLKey, std::string_view widthKey, std::string_view heightKey);

    std::shared_ptr<HVQKAPIPackageTranslator> const& translator();
    void setTranslator(std::shared_ptr<HVQKAPIPackageTranslator> value) { m_translator = std::move(value); }

private:
    std::shared_ptr<HVQKAPIPackageTranslator> m_translator;
};
