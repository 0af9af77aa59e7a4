/*
 * Works out which listed sections and blogs need a download. The public entry point runs the
 * section list and then the blog list through parseSectionsFromFeedDictionaries and joins the two
 * results. For each entry that method looks up the section information, finds the stored section
 * or makes a blank one, configures it, and then compares hashes. The order matters: the comparison
 * needs the configured name and the old hash, so the new hash is written only afterwards. Nothing
 * is kept between calls, and the sections are objects built for the call from the stored
 * dictionaries.
 */
#include "parsing/HVQLatestFeedsParser.h"

#include "parsing/HVQKAPISectionMetadataTranslator.h"
#include "parsing/HVQSectionMetadataParser.h"

#include "foundation/DictionaryAdditions.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace {

// A missing string and an empty one come out the same; code that must tell them apart, such as the
// hash handling, uses stringForKey itself.
std::string stringOrEmpty(core::Value const& dictionary, std::string_view key)
{
    auto const* string = stringForKey(dictionary, key);
    return string ? std::string(*string) : std::string();
}

void addEntries(core::Dictionary& merged, core::Dictionary const& latest, std::string_view key)
{
    if (auto const* info = dictionaryForKey(latest, key)) {
        for (auto const& [name, value] : *info)
            merged.set(name, value);
    }
}

}

void HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(
    std::optional<core::Dictionary> const& latestFeeds, std::span<core::Value const> localSectionDictionaries,
    HVQSectionArray const& updatingSections, HVQSectionLocalMetadataControlling* sectionLocalMetadataController,
    Completion const& completion)
{
    if (!completion)
        return;
    // Without latest feeds both lists stay empty, and the completion still runs once.
    HVQSectionArray toUpdate, listedWithoutInfo;
    if (latestFeeds) {
        for (bool isBlog : { false, true }) {
            auto const& entries = (*latestFeeds)[isBlog ? HVQLatestFeedBlogsKey : HVQLatestFeedSectionsKey];
            // The lambda holds references to the two local lists. That works because the callee
            // runs it before it returns.
            parseSectionsFromFeedDictionaries(entries, *latestFeeds, updatingSections, localSectionDictionaries, isBlog,
                sectionLocalMetadataController, [&](HVQSectionArray const& first, HVQSectionArray const& second) {
                    toUpdate.insert(toUpdate.end(), first.begin(), first.end());
                    listedWithoutInfo.insert(listedWithoutInfo.end(), second.begin(), second.end());
                });
        }
    }
    completion(toUpdate, listedWithoutInfo);
}

void HVQLatestFeedsParser::parseSectionsFromFeedDictionaries(core::Value const& feedDictionaries,
    core::Dictionary const& latestFeedsDictionary, HVQSectionArray const& updatingSections,
    std::span<core::Value const> localSectionsDictionaries, bool isBlog,
    HVQSectionLocalMetadataControlling* sectionLocalMetadataController, Completion const& completion)
{
    if (!completion)
        return;
    // The information for a feed may sit in one of four dictionaries, so they are merged into one
    // lookup. The keys run in a fixed order, with the premier one last.
    core::Dictionary info;
    for (auto key : { HVQLatestFeedSectionInfoKey, HVQLatestFeedInternationalSectionInfoKey,
             HVQLatestFeedAdditionalSectionsToDownloadKey, HVQLatestFeedPremierSectionInfoKey })
        addEntries(info, latestFeedsDictionary, key);
    // The merged lookup no longer shows where an entry came from, so the premier dictionary is
    // kept apart to decide setIsPremierSection.
    auto const* premierInfo = dictionaryForKey(latestFeedsDictionary, HVQLatestFeedPremierSectionInfoKey);
    auto const localSections = localSectionsFromLocalSectionDictionaries(localSectionsDictionaries);

    HVQSectionArray toUpdate, listedWithoutInfo;
    auto const* entries = feedDictionaries.asArray();
    // The conditional yields a temporary array that lives as long as the loop, so entry must not
    // be kept beyond it. A value that is no array gives no entries.
    for (auto const& entry : entries ? *entries : core::Array()) {
        std::string const feedName = stringOrEmpty(entry, isBlog ? "blogName" : "sectionName");
        auto const* hashString = stringForKey(entry, isBlog ? "blogHash" : "sectionHash");
        // An absent hash stays distinct from an empty one: shouldAddSectionToUpdate treats it as
        // no match, so the section counts as changed.
        std::optional<std::string> const hash = hashString ? std::optional<std::string>(*hashString) : std::nullopt;
        // The name becomes a file name when the feed is stored.
        if (!HVQSectionMetadataParser::isSafeFeedName(feedName)) {
            core::log::warning("skipping a listed feed whose name is no safe file name or names a local section");
            continue;
        }
        auto const* sectionInfo = info.find(feedName);
        // A feed without information can't be configured. It is reported only if it is stored
        // already; otherwise it is dropped.
        if (!sectionInfo) {
            if (auto stored = localSectionForSectionFeedName(feedName, localSections))
                listedWithoutInfo.push_back(std::move(stored));
            continue;
        }
        std::shared_ptr<HVQSection> section;
        bool isNew = false;
        // The callback runs exactly once and before the call returns, so section is set when it is
        // dereferenced below.
        findOrCreateSectionForFeedName(
            feedName, localSections, [&](std::shared_ptr<HVQSection> const& found, bool created) {
                section = found;
                isNew = created;
            });
        // isNew decides whether the reader's choices are written. A stored section keeps its
        // selection, its top-section state and its user rank.
        configureSection(*section, entry, *sectionInfo, isBlog, isNew);
        // configureSection has just cleared or set this rank from the entry, so an empty one means
        // that the entry listed none. The blog then takes its place among the categories.
        if (isBlog && !section->hvqRank()) {
            auto const rank = blogRankForBlogName(feedName, latestFeedsDictionary);
            section->setHvqRank(rank);
            if (isNew)
                section->setUserRank(rank);
        }
        section->setIsPremierSection(premierInfo && premierInfo->contains(feedName));
        // A forced feed is added whatever shouldAddSectionToUpdate answers, which covers both the
        // hash and the list of sections asked for.
        bool const forced = sectionLocalMetadataController
            && sectionLocalMetadataController->shouldForceFeedUpdateForUniqueFeedName(feedName);
        if (shouldAddSectionToUpdate(*section, updatingSections, hash) || forced) {
            // This has to follow the comparison above, which would otherwise compare the new hash
            // with itself. Unselected sections keep their old id. A missing hash leaves an empty
            // id, which counts as changed the next time.
            if (section->userSelected())
                section->setCurrentUniqueID(hash.value_or(std::string()));
            toUpdate.push_back(std::move(section));
        }
    }
    completion(toUpdate, listedWithoutInfo);
}

void HVQLatestFeedsParser::findOrCreateSectionForFeedName(std::string const& feedName,
    HVQSectionArray const& localSections,
    std::function<void(std::shared_ptr<HVQSection> const&, bool isNew)> const& completion)
{
    if (!completion)
        return;
    if (auto stored = localSectionForSectionFeedName(feedName, localSections)) {
        completion(stored, false);
        return;
    }
    // The new section is blank, without even a name; configureSection fills it in from the entry.
    completion(std::make_shared<HVQSection>(), true);
}

// The hash is looked at first, so an unchanged section is left out even when updatingSections
// names it.
bool HVQLatestFeedsParser::shouldAddSectionToUpdate(HVQSection const& section, HVQSectionArray const& updatingSections,
    std::optional<std::string> const& feedSectionHash)
{
    // A section without a stored hash counts as changed.
    if (!section.currentUniqueID().empty() && feedSectionHash && section.currentUniqueID() == *feedSectionHash)
        return false;
    if (updatingSections.empty())
        return true;
    // Sections are matched by feed name and not by pointer, so the section must have been
    // configured before this call. Null entries match nothing.
    return std::any_of(updatingSections.begin(), updatingSections.end(),
        [&](auto const& named) { return named && named->uniqueFeedName() == section.uniqueFeedName(); });
}

// Works in two parts: what the service decides is written on every call, what the reader may have
// changed only on request. CMSSectionInfo is the list entry, additionalMobileMetadata the
// information found under its name.
void HVQLatestFeedsParser::configureSection(HVQSection& section, core::Value const& CMSSectionInfo,
    core::Value const& additionalMobileMetadata, bool isBlog, bool shouldOverwriteLocalValues)
{
    std::vector<std::string> blogNames;
    if (auto const* blogs = arrayForKey(additionalMobileMetadata, "blogs")) {
        for (auto const& blog : *blogs) {
            if (auto const* name = blog.asString())
                blogNames.emplace_back(*name);
        }
    }
    // The list is replaced as a whole, so blogs that are no longer named disappear from a stored
    // section.
    section.setBlogUniqueFeedNames(std::move(blogNames));
    section.setTitle(stringOrEmpty(CMSSectionInfo, "title"));
    section.setSectionIsBlog(isBlog);
    std::optional<std::int64_t> rank;
    if (auto const* number = numberForKey(CMSSectionInfo, "rank"))
        rank = number->integerValue();
    // An entry without a rank clears the old one; parseSectionsFromFeedDictionaries relies on that
    // to spot blogs that need a computed rank.
    section.setHvqRank(rank);
    section.setUniqueFeedName(stringOrEmpty(CMSSectionInfo, isBlog ? "blogName" : "sectionName"));
    auto const* international = numberForKey(additionalMobileMetadata, "international");
    section.setInternational(international && international->boolValue());
    section.setUSFeedName(stringOrEmpty(additionalMobileMetadata, "localMatchingFeedName"));
    // Without a style dictionary the section keeps the style it has, while a style without a name
    // clears it.
    if (auto const* style = dictionaryForKey(additionalMobileMetadata, "style")) {
        auto const* name = stringForKey(*style, "name");
        section.setSectionStyleString(name ? std::string(*name) : std::string());
    }
    if (!shouldOverwriteLocalValues)
        return;
    auto const* selected = numberForKey(additionalMobileMetadata, "hvqselected_v2");
    section.setUserSelected(selected && selected->boolValue());
    auto const* inTopSections = numberForKey(additionalMobileMetadata, "inTopSections");
    section.setInTopSections(inTopSections && inTopSections->boolValue());
    section.setUserRank(rank);
    // A top section may have a rank of its own for the reader's order. With rank 7 and
    // topSectionRank 2, the user rank is 2 and the service's rank stays 7.
    if (section.isInTopSections()) {
        if (auto const* topRank = numberForKey(additionalMobileMetadata, "topSectionRank"))
            section.setUserRank(topRank->integerValue());
    }
}

std::int64_t HVQLatestFeedsParser::blogRankForBlogName(
    std::string const& blogName, core::Dictionary const& blogSectionInfo)
{
    // Counting runs on across categories. For [a, b] and [c], "c" gets blogRankBase + 3, and so
    // does a name that is not listed, because the counter ends there. An entry that is no string
    // still takes up a position.
    std::int64_t counter = HVQSectionMetadataContainerParser::blogRankBase;
    auto const* categories = arrayForKey(blogSectionInfo, HVQLatestFeedBlogCategoriesKey);
    for (auto const& category : categories ? *categories : core::Array()) {
        auto const* blogs = arrayForKey(category, "blogs");
        for (auto const& blog : blogs ? *blogs : core::Array()) {
            ++counter;
            if (auto const* name = blog.asString(); name && std::string_view(*name) == blogName)
                return counter;
        }
    }
    return counter;
}

HVQSectionArray HVQLatestFeedsParser::localSectionsFromLocalSectionDictionaries(
    std::span<core::Value const> localSectionDictionaries)
{
    HVQSectionArray sections;
    sections.reserve(localSectionDictionaries.size());
    // The order of the dictionaries is kept, which decides the match when two sections share a
    // name.
    for (auto const& dictionary : localSectionDictionaries)
        sections.push_back(std::make_shared<HVQSection>(dictionary));
    return sections;
}

std::shared_ptr<HVQSection> HVQLatestFeedsParser::localSectionForSectionFeedName(
    std::string const& feedName, HVQSectionArray const& localSections)
{
    auto const found = std::find_if(localSections.begin(), localSections.end(),
        [&](auto const& section) { return section && section->uniqueFeedName() == feedName; });
    return found == localSections.end() ? nullptr : *found;
}
