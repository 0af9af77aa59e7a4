#pragma once

#include "model/HVQSectionMetadata.h"

#include "platform/core/Value.h"

#include <memory>
#include <string_view>

// Reads one entry of the section list into a record. Stateless.
class HVQSectionMetadataParser {
public:
    // None when the entry is not a dictionary. A blog entry takes its name
    // and hash from "blogName" and "blogHash" only.
    std::shared_ptr<HVQSectionMetadata> sectionMetadataWithDictionary(core::Value const& entry, bool isBlog) const;
    // A style name to its number; 0 for anything not listed.
    unsigned sectionStyleWithString(std::string_view name) const;

    // Feed names become file names: one holding "/" or NUL, or equal to "."
    // or "..", could reach outside the folder it is meant for; "reading-list"
    // and "hvq-history" name the reader's own sections, never a feed.
    static bool isSafeFeedName(std::string_view name);
};
