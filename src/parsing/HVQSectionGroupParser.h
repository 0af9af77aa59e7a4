/*
 * Declares the reader that turns a group's dictionary into a model group, with a second method
 * that also translates the result, and lets both of its helpers be replaced.
 */
#pragma once

#include "platform/core/Value.h"

#include <memory>

class HVQKAPISectionGroup;
class HVQKAPISectionGroupTranslator;
class HVQParserConfiguration;
class HVQSectionGroup;
class HVQSectionGroupAssetParser;

// Reads one front group of a section feed ("section_front_groups").
class HVQSectionGroupParser {
public:
    // The parser is shared with the caller, and null is accepted as "make one when needed".
    explicit HVQSectionGroupParser(std::shared_ptr<HVQSectionGroupAssetParser> sectionGroupAssetParser);
    HVQSectionGroupParser();

    // None unless the group is an object with at least one readable entry.
    std::shared_ptr<HVQKAPISectionGroup> KAPISectionGroupWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQSectionGroup> sectionGroupWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQSectionGroupAssetParser> const& sectionGroupAssetParser();
    // Takes effect from the next entry read. Passing null makes the getter build a default parser
    // again.
    void setSectionGroupAssetParser(std::shared_ptr<HVQSectionGroupAssetParser> value)
    {
        m_sectionGroupAssetParser = std::move(value);
    }
    std::shared_ptr<HVQKAPISectionGroupTranslator> const& translator();
    void setTranslator(std::shared_ptr<HVQKAPISectionGroupTranslator> value) { m_translator = std::move(value); }

private:
    // Both helpers stay null until their getters run, so read them through the getters and not
    // directly.
    std::shared_ptr<HVQSectionGroupAssetParser> m_sectionGroupAssetParser;
    std::shared_ptr<HVQKAPISectionGroupTranslator> m_translator;
};
