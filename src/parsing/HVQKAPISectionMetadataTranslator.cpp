/*
 * Sorts section records into one dictionary with three maps of section information keyed by feed
 * name and two ordered lists of feed entries. Each usable record contributes twice: its
 * information goes into one of the maps, and its entry goes into either the blog list or the
 * section list. The two choices are made independently.
 */
#include "parsing/HVQKAPISectionMetadataTranslator.h"

#include <fmt/format.h>

namespace {

// An empty value leaves the key out, so readers see a missing key instead of an empty string.
void setIfPresent(core::Dictionary& dictionary, std::string_view key, std::string const& value)
{
    if (!value.empty())
        dictionary.set(std::string(key), core::Value(value));
}

}

std::optional<std::string_view> HVQKAPISectionMetadataTranslator::styleNameForStyle(std::uint32_t style) const
{
    return HVQSectionMetadata::nameForStyle(style);
}

core::Dictionary HVQKAPISectionMetadataTranslator::sectionInfoDictionaryForMetadata(
    HVQSectionMetadata const& record) const
{
    core::Dictionary info;
    info.set("hvqselected_v2", core::Value(record.isDefaultSection()));
    info.set("international", core::Value(record.isInternational()));
    setIfPresent(info, "localMatchingFeedName", record.localFeedName());
    // A style without a name adds no "style" key; a named one is wrapped in a nested dictionary
    // under "name".
    if (auto name = styleNameForStyle(record.style()))
        info.set("style", core::Value::dictionary({ { "name", core::Value(*name) } }));
    // The rank is written only together with the flag, so a record outside the top sections
    // carries neither key.
    if (record.isInTopSections()) {
        info.set("inTopSections", core::Value(true));
        info.set("topSectionRank", core::Value(record.topSectionRank()));
    }
    return info;
}

core::Dictionary HVQKAPISectionMetadataTranslator::sectionDictionaryForMetadata(HVQSectionMetadata const& record) const
{
    core::Dictionary entry;
    entry.set("sectionName", core::Value(record.uniqueFeedName()));
    setIfPresent(entry, "sectionHash", record.sectionHash());
    setIfPresent(entry, "title", record.title());
    entry.set("rank", core::Value(record.rank()));
    // The feed path comes from the feed name: "world" gives "world.json", while the blog entry
    // below gives "blogs/world.json".
    entry.set("fullfeed", core::Value(fmt::format("{}.json", record.uniqueFeedName())));
    return entry;
}

core::Dictionary HVQKAPISectionMetadataTranslator::blogDictionaryForMetadata(HVQSectionMetadata const& record) const
{
    core::Dictionary entry;
    entry.set("blogName", core::Value(record.uniqueFeedName()));
    setIfPresent(entry, "blogHash", record.sectionHash());
    setIfPresent(entry, "title", record.title());
    entry.set("fullfeed", core::Value(fmt::format("blogs/{}.json", record.uniqueFeedName())));
    return entry;
}

std::optional<core::Dictionary> HVQKAPISectionMetadataTranslator::latestFeedDictionaryForSectionMetadataArray(
    HVQSectionMetadataArray const& records) const
{
    if (records.empty())
        return std::nullopt;
    core::Dictionary sectionInfo, internationalInfo, premierInfo;
    core::Array sections, blogs;
    for (auto const& record : records) {
        // The feed name serves as map key and as file name, so a record without one cannot be
        // placed.
        if (!record || record->uniqueFeedName().empty())
            continue;
        auto info = core::Value(sectionInfoDictionaryForMetadata(*record));
        // Premier is tested first: a record that is both premier and international goes into the
        // premier map alone, though its information still says international.
        if (record->isPremierSection())
            premierInfo.set(record->uniqueFeedName(), std::move(info));
        else if (record->isInternational())
            internationalInfo.set(record->uniqueFeedName(), std::move(info));
        else
            sectionInfo.set(record->uniqueFeedName(), std::move(info));
        if (record->isBlogSection())
            blogs.push_back(core::Value(blogDictionaryForMetadata(*record)));
        else
            sections.push_back(core::Value(sectionDictionaryForMetadata(*record)));
    }
    // The five keys are written even when their containers are empty, so records that were all
    // skipped still give a dictionary, unlike an empty input.
    core::Dictionary latest;
    latest.set(std::string(HVQLatestFeedSectionInfoKey), core::Value(std::move(sectionInfo)));
    latest.set(std::string(HVQLatestFeedInternationalSectionInfoKey), core::Value(std::move(internationalInfo)));
    latest.set(std::string(HVQLatestFeedPremierSectionInfoKey), core::Value(std::move(premierInfo)));
    latest.set(std::string(HVQLatestFeedSectionsKey), core::Value(std::move(sections)));
    latest.set(std::string(HVQLatestFeedBlogsKey), core::Value(std::move(blogs)));
    return latest;
}
