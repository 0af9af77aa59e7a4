/*
 * Reads a live-results element into an interactive whose page and size suit the device. A phone
 * takes its own page with a fixed width and a bounded height, while a tablet takes the spanning
 * page with one height per orientation. liveResultsInteractiveWithDictionary runs the same reading
 * and hands the result to the translator, which is made on first use.
 */
#include "parsing/HVQLiveResultsInteractiveParser.h"

#include "model/HVQKAPIInteractive.h"
#include "model/HVQLiveResultsInteractive.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionFeedValues.h"

#include <algorithm>
#include <cmath>

using namespace section_feed_values;

namespace {
constexpr int liveResultsInteractiveType = 4;
// The width is fixed for the phone. The default height stands in for a missing one, and the other
// two bound a height that is given.
constexpr double phoneWidth = 320;
constexpr double phoneDefaultHeight = 150;
constexpr double phoneMinimumHeight = 44;
constexpr double phoneMaximumHeight = 500;
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQLiveResultsInteractiveParser::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}

std::shared_ptr<HVQKAPIInteractive> HVQLiveResultsInteractiveParser::KAPILiveResultsInteractiveWithDictionary(
    core::Value const& dictionary, std::string_view sectionName, HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || !configuration)
        return nullptr;
    // The phone page is read only on a phone or iPod, so elsewhere it is null and an element must
    // have a span page to be read.
    auto const* phonePage = configuration->isiPhoneOriPod() ? nonEmptyString(dictionary, "IOS_IPHONE_URL") : nullptr;
    auto const* spanPage = nonEmptyString(dictionary, "span_embed_url");
    if (!phonePage && !spanPage)
        return nullptr;

    auto interactive = std::make_shared<HVQKAPIInteractive>();
    interactive->setType(liveResultsInteractiveType);
    interactive->setSectionUniqueFeedName(std::string(sectionName));
    if (auto const* name = string(dictionary, "NAME")) {
        interactive->setName(std::string(*name));
        interactive->setTitle(std::string(*name));
    }
    if (auto const* description = string(dictionary, "DESCRIPTION"))
        interactive->setInteractiveDescription(std::string(*description));

    // The phone page wins when both pages are present, and the span fields are then not read.
    if (phonePage) {
        interactive->setUrl(std::string(*phonePage));
        interactive->setIsSpanInteractive(false);
        if (auto const* type = string(dictionary, "data_type"))
            interactive->setAssetType(std::string(*type));
        double height = floatValueForKey(dictionary, "IOS_IPHONE_HEIGHT");
        // Zero is tested before clamping, which would otherwise turn it into 44. So 0 gives 150,
        // 20 gives 44, 210.6 gives 211 and 700 gives 500.
        if (height == 0)
            height = phoneDefaultHeight;
        else
            height = std::round(std::clamp(height, phoneMinimumHeight, phoneMaximumHeight));
        interactive->setSize({ phoneWidth, height });
        return interactive;
    }
    if (configuration->isiPad()) {
        // spanPage can't be null here: at least one page was found, and a phone page has already
        // returned.
        interactive->setUrl(std::string(*spanPage));
        double portrait = floatValueForKey(dictionary, "span_embed_portrait_height");
        double landscape = floatValueForKey(dictionary, "span_embed_landscape_height");
        // Both orientations need a height; if either is zero, the whole element is dropped.
        if (portrait == 0 || landscape == 0)
            return nullptr;
        interactive->setIsSpanInteractive(true);
        interactive->setPortraitHeight(portrait);
        interactive->setLandscapeHeight(landscape);
    }
    return interactive;
}

std::shared_ptr<HVQLiveResultsInteractive> HVQLiveResultsInteractiveParser::liveResultsInteractiveWithDictionary(
    core::Value const& dictionary, std::string_view sectionName, HVQParserConfiguration const* configuration)
{
    // The temporary interactive lives until the end of this statement, so the raw pointer is valid
    // during the translation. It is null when nothing was read.
    return multimediaTranslator()->translateLiveResults(
        KAPILiveResultsInteractiveWithDictionary(dictionary, sectionName, configuration).get());
}
