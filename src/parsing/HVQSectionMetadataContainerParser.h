#pragma once

#include "parsing/HVQSectionMetadataParser.h"

#include <limits>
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

    // The most records a document may give; reading stops at one more, so
    // the caller sees the list is too long without reading all of it.
    void setMaximumRecordCount(std::optional<std::size_t> count) { m_maximumRecordCount = count; }

    // None when the document is not a dictionary.
    std::optional<HVQSectionMetadataArray> sectionMetadataArrayWithDictionary(core::Value const& document);
    // A section is kept when its name is a key of the configuration; a blog
    // always, with its rank from the categories. Stops once it has more than
    // limit records.
    HVQSectionMetadataArray sectionMetadataObjectsWithSectionMetadataDictionaries(core::Value const& entries,
        core::Value const& sectionConfigDictionary, bool isBlogsContainer,
        std::map<std::string, std::int32_t> const& blogRanksDictionary,
        std::size_t limit = std::numeric_limits<std::size_t>::max());
    std::map<std::string, std::int32_t> blogRanksDictionaryWithBlogCategories(core::Value const& categories) const;
    std::int32_t rankForBlogWithUniqueFeedName(
        std::string const& name, std::map<std::string, std::int32_t> const& blogRanksDictionary) const;

private:
    std::shared_ptr<HVQSectionMetadataParser> m_sectionMetadataParser;
    std::optional<std::size_t> m_maximumRecordCount;
};
