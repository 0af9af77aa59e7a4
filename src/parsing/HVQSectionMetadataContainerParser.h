#pragma once

#include "parsing/HVQSectionMetadataParser.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using HVQSectionMetadataArray = std::vector<std::shared_ptr<HVQSectionMetadata>>;

// Reads the section list document into records: the configured sections in
// list order, then the blogs with the ranks their categories give. Entries
// whose feed name is not a safe file name are dropped. One instance serves
// one thread at a time.
class HVQSectionMetadataContainerParser {
public:
    static constexpr std::int32_t blogRankBase = 20000;

    explicit HVQSectionMetadataContainerParser(std::shared_ptr<HVQSectionMetadataParser> parser = nullptr)
        : m_sectionMetadataParser(std::move(parser))
    {
    }

    // Made on first use when none was given.
    std::shared_ptr<HVQSectionMetadataParser> const& sectionMetadataParser();
    void setSectionMetadataParser(std::shared_ptr<HVQSectionMetadataParser> parser)
    {
        m_sectionMetadataParser = std::move(parser);
    }

    // None when the document is not a dictionary.
    std::optional<HVQSectionMetadataArray> sectionMetadataArrayWithDictionary(core::Value const& document);
    // A section is kept when its name is a key of the configuration; a blog
    // always, with its rank from the categories.
    HVQSectionMetadataArray sectionMetadataObjectsWithSectionMetadataDictionaries(core::Value const& entries,
        core::Value const& sectionConfigDictionary, bool isBlogsContainer,
        std::map<std::string, std::int32_t> const& blogRanksDictionary);
    std::map<std::string, std::int32_t> blogRanksDictionaryWithBlogCategories(core::Value const& categories) const;
    std::int32_t rankForBlogWithUniqueFeedName(
        std::string const& name, std::map<std::string, std::int32_t> const& blogRanksDictionary) const;

private:
    std::shared_ptr<HVQSectionMetadataParser> m_sectionMetadataParser;
};
