/*
 * Flattens the section list document into one array, sections first and blogs after them. Both
 * lists go through the same loop, which parses an entry, checks its feed name and then applies the
 * rule for its kind. Blog ranks are worked out from the categories before the blogs are read,
 * because the loop looks them up as it goes. The record limit is shared between the two passes.
 */
#include "parsing/HVQSectionMetadataContainerParser.h"

#include "foundation/DictionaryAdditions.h"

#include "platform/core/Log.h"

std::shared_ptr<HVQSectionMetadataParser> const& HVQSectionMetadataContainerParser::sectionMetadataParser()
{
    if (!m_sectionMetadataParser)
        m_sectionMetadataParser = std::make_shared<HVQSectionMetadataParser>();
    return m_sectionMetadataParser;
}

std::optional<HVQSectionMetadataArray> HVQSectionMetadataContainerParser::sectionMetadataArrayWithDictionary(
    core::Value const& document)
{
    if (!document.isDictionary())
        return std::nullopt;
    // Each list is read where it lies in the document (one of another kind
    // reads as none), never copied.
    std::size_t const limit = m_maximumRecordCount.value_or(std::numeric_limits<std::size_t>::max());
    auto records = sectionMetadataObjectsWithSectionMetadataDictionaries(
        document["sections"], document["sectionConfig"], false, {}, limit);
    // The list is already one over the limit, which is all the caller needs to see. Returning here
    // also keeps the subtraction below from wrapping around.
    if (records.size() > limit)
        return records;
    auto const ranks = blogRanksDictionaryWithBlogCategories(document["blog-categories"]);
    // Blogs get what the sections left over. With a limit of 5 and 3 sections the blog limit is 2,
    // so the loop may return 3 blogs and the total of 6 shows that the list is too long.
    auto blogRecords = sectionMetadataObjectsWithSectionMetadataDictionaries(
        document["blogs"], core::Value::null(), true, ranks, limit - records.size());
    records.insert(records.end(), blogRecords.begin(), blogRecords.end());
    return records;
}

HVQSectionMetadataArray HVQSectionMetadataContainerParser::sectionMetadataObjectsWithSectionMetadataDictionaries(
    core::Value const& entries, core::Value const& sectionConfigDictionary, bool isBlogsContainer,
    std::map<std::string, std::int32_t> const& blogRanksDictionary, std::size_t limit)
{
    HVQSectionMetadataArray records;
    auto const* list = entries.asArray();
    if (!list)
        return records;
    auto const& parser = sectionMetadataParser();
    for (auto const& entry : *list) {
        // The test is "greater than" so that one record beyond the limit is kept as the sign of an
        // overlong list. Dropped entries do not count.
        if (records.size() > limit)
            break;
        auto record = parser->sectionMetadataWithDictionary(entry, isBlogsContainer);
        if (!record)
            continue;
        if (!HVQSectionMetadataParser::isSafeFeedName(record->uniqueFeedName())) {
            core::log::warning(
                "dropping a section-list entry whose feed name is no safe file name or names a local section");
            continue;
        }
        record->setBlogSection(isBlogsContainer);
        if (isBlogsContainer) {
            // Replaces any rank the parser took from the entry itself, so a blog's order comes
            // from the categories alone.
            record->setRank(rankForBlogWithUniqueFeedName(record->uniqueFeedName(), blogRanksDictionary));
            records.push_back(std::move(record));
            continue;
        }
        // Only the presence of the key matters, not its value. If the configuration is not a
        // dictionary, no section is kept.
        auto const* config = sectionConfigDictionary.asDictionary();
        if (!record->uniqueFeedName().empty() && config && config->contains(record->uniqueFeedName()))
            records.push_back(std::move(record));
    }
    return records;
}

std::map<std::string, std::int32_t> HVQSectionMetadataContainerParser::blogRanksDictionaryWithBlogCategories(
    core::Value const& categories) const
{
    std::map<std::string, std::int32_t> ranks;
    auto const* list = categories.asArray();
    if (!list)
        return ranks;
    // The counter runs on across categories. Lists of a, b and then b, c give a 20001, b first
    // 20002 and then 20003, and c 20004: a blog named twice keeps its last rank.
    std::int32_t counter = blogRankBase;
    for (auto const& category : *list) {
        auto const* blogs = arrayForKey(category, "blogs");
        if (!blogs)
            continue;
        for (auto const& blog : *blogs) {
            auto const* name = blog.asString();
            if (!name || name->empty())
                continue;
            ranks[std::string(*name)] = ++counter;
        }
    }
    return ranks;
}

std::int32_t HVQSectionMetadataContainerParser::rankForBlogWithUniqueFeedName(
    std::string const& name, std::map<std::string, std::int32_t> const& blogRanksDictionary) const
{
    auto const found = blogRanksDictionary.find(name);
    // A blog in no category gets 20000, just below the first listed rank of 20001.
    return found == blogRanksDictionary.end() ? blogRankBase : found->second;
}
