#pragma once

#include "parsing/HVQSectionMetadataContainerParser.h"

#include "platform/core/Value.h"

#include <optional>
#include <string_view>

// Keys of the latest-feed dictionary.
inline constexpr std::string_view HVQLatestFeedSectionInfoKey = "section info";
inline constexpr std::string_view HVQLatestFeedInternationalSectionInfoKey = "internationalSectionInfo";
inline constexpr std::string_view HVQLatestFeedPremierSectionInfoKey = "premierSectionInfo";
inline constexpr std::string_view HVQLatestFeedSectionsKey = "sections";
inline constexpr std::string_view HVQLatestFeedBlogsKey = "blogs";
inline constexpr std::string_view HVQLatestFeedAdditionalSectionsToDownloadKey = "additionalSectionsToDownload";
inline constexpr std::string_view HVQLatestFeedBlogCategoriesKey = "blog-categories";

// Builds the latest-feed dictionary from the section-list records: the
// section information by feed name (plain, international or premier), and
// the section and blog entries in record order. Stateless.
class HVQKAPISectionMetadataTranslator {
public:
    // None for no records.
    std::optional<core::Dictionary> latestFeedDictionaryForSectionMetadataArray(
        HVQSectionMetadataArray const& records) const;
    core::Dictionary sectionInfoDictionaryForMetadata(HVQSectionMetadata const& record) const;
    core::Dictionary sectionDictionaryForMetadata(HVQSectionMetadata const& record) const;
    core::Dictionary blogDictionaryForMetadata(HVQSectionMetadata const& record) const;
    // None for a style other than 1 to 4.
    std::optional<std::string_view> styleNameForStyle(std::uint32_t style) const;
};
