/*
 * Builds a group from its "assets" list first and its descriptive strings second, since a group
 * without assets is refused. Entries go one by one to the section group asset parser, with the
 * caller's configuration passed along. Both helper objects are made on first use unless they were
 * supplied. The translated form is obtained by running the same reading and giving its result,
 * null included, to the translator.
 */
#include "parsing/HVQSectionGroupParser.h"

#include "model/HVQKAPISectionGroup.h"
#include "model/HVQSectionGroup.h"
#include "parsing/HVQKAPISectionGroupTranslator.h"
#include "parsing/HVQSectionFeedValues.h"
#include "parsing/HVQSectionGroupAssetParser.h"

using namespace section_feed_values;

// Null is allowed and means that a default entry parser is made when the first entry needs one.
HVQSectionGroupParser::HVQSectionGroupParser(std::shared_ptr<HVQSectionGroupAssetParser> sectionGroupAssetParser)
    : m_sectionGroupAssetParser(std::move(sectionGroupAssetParser))
{
}

HVQSectionGroupParser::HVQSectionGroupParser()
    : HVQSectionGroupParser(nullptr)
{
}

std::shared_ptr<HVQSectionGroupAssetParser> const& HVQSectionGroupParser::sectionGroupAssetParser()
{
    if (!m_sectionGroupAssetParser)
        m_sectionGroupAssetParser = std::make_shared<HVQSectionGroupAssetParser>();
    return m_sectionGroupAssetParser;
}

std::shared_ptr<HVQKAPISectionGroupTranslator> const& HVQSectionGroupParser::translator()
{
    if (!m_translator)
        m_translator = std::make_shared<HVQKAPISectionGroupTranslator>();
    return m_translator;
}

std::shared_ptr<HVQKAPISectionGroup> HVQSectionGroupParser::KAPISectionGroupWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || !configuration)
        return nullptr;
    std::vector<std::shared_ptr<HVQKAPISectionGroupAsset>> assets;
    if (auto const* entries = array(dictionary, "assets")) {
        assets.reserve(entries->size());
        // Unreadable entries are skipped without failing the group, and the rest keep their order.
        // A list of an object, the number 7 and another object gives two assets. An empty object
        // counts as readable, so a list holding just that still makes a group.
        for (auto const& entry : *entries) {
            if (!entry.isDictionary())
                continue;
            if (auto asset = sectionGroupAssetParser()->KAPISectionGroupAssetWithDictionary(entry, configuration))
                assets.push_back(std::move(asset));
        }
    }
    // A group never exists without entries.
    if (assets.empty())
        return nullptr;
    auto group = std::make_shared<HVQKAPISectionGroup>();
    group->setAssets(std::move(assets));
    // These strings are optional: a key that is absent or not a string leaves its field as the new
    // group had it, while an empty string is stored as it is.
    if (auto const* text = string(dictionary, "id"))
        group->setGroupID(std::string(*text));
    if (auto const* text = string(dictionary, "type"))
        group->setType(std::string(*text));
    if (auto const* text = string(dictionary, "sub_type"))
        group->setSubType(std::string(*text));
    if (auto const* text = string(dictionary, "status"))
        group->setStatus(std::string(*text));
    if (auto const* text = string(dictionary, "title"))
        group->setTitle(std::string(*text));
    return group;
}

std::shared_ptr<HVQSectionGroup> HVQSectionGroupParser::sectionGroupWithDictionary(
    core::Value const& dictionary, HVQParserConfiguration const* configuration)
{
    return translator()->translateSectionGroup(KAPISectionGroupWithDictionary(dictionary, configuration));
}
