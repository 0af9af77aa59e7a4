/*
 * Copies one section-list entry into a metadata record, using small helpers that turn missing or
 * wrongly typed values into an empty string or false. Nothing but a non-dictionary entry makes the
 * reading fail, so callers must judge the name themselves with the feed name check.
 */
#include "parsing/HVQSectionMetadataParser.h"

#include "foundation/DictionaryAdditions.h"
#include "model/HVQSection.h"

namespace {

std::string stringOrEmpty(core::Value const& entry, std::string_view key)
{
    auto const* string = stringForKey(entry, key);
    return string ? std::string(*string) : std::string();
}

bool boolForKey(core::Value const& entry, std::string_view key)
{
    auto const* number = numberForKey(entry, key);
    return number && number->boolValue();
}

}

bool HVQSectionMetadataParser::isSafeFeedName(std::string_view name)
{
    // The saved and recently viewed sections are the reader's own, kept
    // only on the device: a feed under their names would replace them.
    if (name == HVQSavedSectionFeedName || name == HVQRecentlyViewedSectionFeedName)
        return false;
    // Dots matter only as the whole name, since "/" is barred: "a..b" passes. NUL is barred
    // because a path handled as a C string ends there, which would cut the name short. An empty
    // name passes this test.
    return name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

unsigned HVQSectionMetadataParser::sectionStyleWithString(std::string_view name) const
{
    return HVQSectionMetadata::styleForName(name);
}

std::shared_ptr<HVQSectionMetadata> HVQSectionMetadataParser::sectionMetadataWithDictionary(
    core::Value const& entry, bool isBlog) const
{
    if (!entry.isDictionary())
        return nullptr;
    auto record = std::make_shared<HVQSectionMetadata>();
    record->setSectionHash(stringOrEmpty(entry, "sectionHash"));
    record->setUniqueFeedName(stringOrEmpty(entry, "sectionName"));
    // Both fields are overwritten even when the blog keys are missing, so a blog entry carrying
    // just "sectionName" ends with an empty name.
    if (isBlog) {
        record->setSectionHash(stringOrEmpty(entry, "blogHash"));
        record->setUniqueFeedName(stringOrEmpty(entry, "blogName"));
    }
    // Unlike the strings and flags, an absent rank is not written, and the record keeps its
    // initial value.
    if (auto const* rank = numberForKey(entry, "rank"))
        record->setRank(static_cast<std::int32_t>(rank->integerValue()));
    if (auto const* rank = numberForKey(entry, "topSectionRank"))
        record->setTopSectionRank(static_cast<std::int32_t>(rank->integerValue()));
    record->setTitle(stringOrEmpty(entry, "title"));
    record->setLocalFeedName(stringOrEmpty(entry, "localFeedName"));
    record->setDefaultSection(boolForKey(entry, "defaultSection"));
    record->setInTopSections(boolForKey(entry, "inTopSections"));
    record->setInternational(boolForKey(entry, "international"));
    record->setPremierSection(boolForKey(entry, "premier"));
    if (auto const* style = dictionaryForKey(entry, "style")) {
        auto const* name = stringForKey(*style, "name");
        // A style dictionary without a name sets 0, whereas an entry with no style dictionary
        // leaves the style untouched.
        record->setStyle(name ? sectionStyleWithString(*name) : 0);
    }
    return record;
}
