/*
 * Maps one group entry's keys onto a new asset object that records a story's id and its display
 * choices. Text and id are set only when the key holds the expected JSON type, whereas the flags
 * are written each time, with false for a missing key. Promotional media is delegated to the
 * multimedia parser along with the same configuration. The second reading method runs the first
 * and passes its result, null included, through the translator.
 */
#include "parsing/HVQSectionGroupAssetParser.h"

#include "model/HVQKAPISectionGroupAsset.h"
#include "model/HVQSectionGroupAsset.h"
#include "parsing/HVQKAPISectionGroupAssetTranslator.h"
#include "parsing/HVQMultimediaParser.h"
#include "parsing/HVQSectionFeedValues.h"

using namespace section_feed_values;

// A null parser is accepted: multimediaParser() then makes a default one when it is first needed.
HVQSectionGroupAssetParser::HVQSectionGroupAssetParser(std::shared_ptr<HVQMultimediaParser> multimediaParser)
    : m_multimediaParser(std::move(multimediaParser))
{
}

HVQSectionGroupAssetParser::HVQSectionGroupAssetParser()
    : HVQSectionGroupAssetParser(nullptr)
{
}

std::shared_ptr<HVQMultimediaParser> const& HVQSectionGroupAssetParser::multimediaParser()
{
    // An entry without a "promotional_media" object never gets here, so reading such entries
    // creates no multimedia parser.
    if (!m_multimediaParser)
        m_multimediaParser = std::make_shared<HVQMultimediaParser>();
    return m_multimediaParser;
}

std::shared_ptr<HVQKAPISectionGroupAssetTranslator> const& HVQSectionGroupAssetParser::translator()
{
    if (!m_translator)
        m_translator = std::make_shared<HVQKAPISectionGroupAssetTranslator>();
    return m_translator;
}

std::shared_ptr<HVQKAPISectionGroupAsset> HVQSectionGroupAssetParser::KAPISectionGroupAssetWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || !configuration)
        return nullptr;
    auto asset = std::make_shared<HVQKAPISectionGroupAsset>();
    // The id must be a JSON number. A string such as "123" leaves the id unset, but the entry is
    // still read.
    if (auto const* id = number(dictionary, "data_id"))
        asset->setAssetID(assetIDFromNumber(*id));
    // The size word is compared exactly: "large" is not "LARGE".
    auto const* size = string(dictionary, "promotional_media_size");
    // The pointer test comes first because an absent or non-string size gives null, which counts
    // as not large.
    asset->setShowLargeImage(size && *size == "LARGE");
    asset->setHideImage(flag(dictionary, "promotional_media_hidden"));
    // An empty string is still a string, so it is stored as an empty title; just an absent or
    // wrongly typed value leaves the title untouched.
    if (auto const* text = string(dictionary, "headline"))
        asset->setTitle(std::string(*text));
    asset->setHideTitle(flag(dictionary, "headline_hidden"));
    if (auto const* text = string(dictionary, "sub_headline"))
        asset->setSubTitle(std::string(*text));
    if (auto const* text = string(dictionary, "summary"))
        asset->setSummary(std::string(*text));
    if (auto const* text = string(dictionary, "html_summary"))
        asset->setSummaryHTMLString(std::string(*text));
    asset->setHideSummary(flag(dictionary, "summary_hidden"));
    asset->setHidePlaylist(flag(dictionary, "playlist_hidden"));
    if (auto const* text = string(dictionary, "kicker"))
        asset->setKicker(std::string(*text));
    asset->setHideKicker(flag(dictionary, "kicker_hidden"));
    if (auto const* media = object(dictionary, "promotional_media"))
        asset->setPromotionalMedia(multimediaParser()->KAPIMultimediaWithDictionary(*media, configuration));
    return asset;
}

std::shared_ptr<HVQSectionGroupAsset> HVQSectionGroupAssetParser::sectionGroupAssetWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    return translator()->translateSectionGroupAsset(KAPISectionGroupAssetWithDictionary(dictionary, configuration));
}
