#pragma once

#include "data/HVQSectionLocalMetadata.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One record per section feed of when its copy was last refreshed, kept in
// one keyed archive, and whether a feed is old enough to be downloaded again
// although its hash did not change. The dictionary belongs to serialQueue();
// no member may be called from a block running on it.
class HVQSectionLocalMetadataController {
public:
    HVQSectionLocalMetadataController();

    static std::string pathToLocalArchive();
    // One queue for every controller of the process ("com.hovaquin.localMetadataQueue").
    static std::shared_ptr<core::DispatchQueue> serialQueue();

    std::shared_ptr<HVQSectionLocalMetadata> metadataByUniqueFeedName(std::string const& uniqueFeedName);
    std::shared_ptr<HVQSectionLocalMetadata> addLocalMetadataCreatedFromUniqueFeedName(
        std::string const& uniqueFeedName);
    void addLocalMetadata(std::shared_ptr<HVQSectionLocalMetadata> const& metadata);
    bool shouldForceFeedUpdateForUniqueFeedName(std::string const& uniqueFeedName);
    void cleanPersistenceUsingLatestFeedDictionary(core::Value const& latestFeedDictionary);
    static std::vector<std::string> sectionNamesFromArray(core::Value const& array, std::string_view key);
    void removeSectionsFromLocalDictionaryIfNotInArray(std::vector<std::string> const& feedNames);
    // Writes the archive asynchronously on the queue; an empty dictionary is not written.
    void persist();

    // A snapshot, taken on the queue.
    std::map<std::string, std::shared_ptr<HVQSectionLocalMetadata>> sectionLocalMetadataDictionary() const;

private:
    void setupSectionLocalMetadataDictionary();

    // Owned by serialQueue().
    std::map<std::string, std::shared_ptr<HVQSectionLocalMetadata>> m_sectionLocalMetadataDictionary;
};
