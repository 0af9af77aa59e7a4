#pragma once

#include "model/HVQSection.h"

#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

using HVQSectionArray = std::vector<std::shared_ptr<HVQSection>>;

// Answers whether a feed is refreshed whatever its hash, because its copy is
// too old. The data manager's section local metadata controller adopts it.
class HVQSectionLocalMetadataControlling {
public:
    virtual ~HVQSectionLocalMetadataControlling() = default;
    virtual bool shouldForceFeedUpdateForUniqueFeedName(std::string const& uniqueFeedName) = 0;
};

// Compares the latest-feed dictionary with the sections stored on the device
// and builds one placeholder section per listed section and blog. Every
// completion runs before the call returns; a null completion makes a call do
// nothing. Stateless; the caller's thread.
class HVQLatestFeedsParser {
public:
    // Placeholders whose feeds are to be downloaded, then the stored sections
    // listed without any section information.
    using Completion = std::function<void(HVQSectionArray const& toUpdate, HVQSectionArray const& listedWithoutInfo)>;

    // localSectionDictionaries: the section-info dictionaries of the stored
    // sections, in rank order. updatingSections: the sections asked for, or
    // empty for all. The controller may be null (nothing is forced).
    static void placeholderSectionsToUpdateFromLatestFeedsDictionary(std::optional<core::Dictionary> const& latestFeeds,
        std::span<core::Value const> localSectionDictionaries, HVQSectionArray const& updatingSections,
        HVQSectionLocalMetadataControlling* sectionLocalMetadataController, Completion const& completion);
    // The same for one entry list ("sections" or "blogs").
    static void parseSectionsFromFeedDictionaries(core::Value const& feedDictionaries,
        core::Dictionary const& latestFeedsDictionary, HVQSectionArray const& updatingSections,
        std::span<core::Value const> localSectionsDictionaries, bool isBlog,
        HVQSectionLocalMetadataControlling* sectionLocalMetadataController, Completion const& completion);

    // The stored section of that name, else a new one (isNew).
    static void findOrCreateSectionForFeedName(std::string const& feedName, HVQSectionArray const& localSections,
        std::function<void(std::shared_ptr<HVQSection> const&, bool isNew)> const& completion);
    // The stored hash differs from the listed one, and the section is one of
    // those asked for (or none were named).
    static bool shouldAddSectionToUpdate(HVQSection const& section, HVQSectionArray const& updatingSections,
        std::optional<std::string> const& feedSectionHash);
    // Copies an entry and its section information into the section; the
    // reader's own choices only when shouldOverwriteLocalValues.
    static void configureSection(HVQSection& section, core::Value const& CMSSectionInfo,
        core::Value const& additionalMobileMetadata, bool isBlog, bool shouldOverwriteLocalValues);
    // 20000 plus the position of the name among the categories' blogs.
    static std::int64_t blogRankForBlogName(std::string const& blogName, core::Dictionary const& blogSectionInfo);
    static HVQSectionArray localSectionsFromLocalSectionDictionaries(
        std::span<core::Value const> localSectionDictionaries);
    // The first of that name, or null.
    static std::shared_ptr<HVQSection> localSectionForSectionFeedName(
        std::string const& feedName, HVQSectionArray const& localSections);
};
