#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <vector>

class HVQAssetParser;
class HVQContentGroupParser;
class HVQKAPIAsset;
class HVQKAPISection;
class HVQKAPISectionGroup;
class HVQKAPISectionTranslator;
class HVQLiveResultsInteractiveParser;
class HVQPackageParser;
class HVQParserConfiguration;
class HVQSection;
class HVQSectionFrontCoverPackageParser;
class HVQSectionGroupParser;
class HVQSectionMetadata;

// Reads one section feed of the content service, with the section's entry of
// the section list, into a section: its assets by rank, its front groups or
// package, cover or live results, and for the top news its carousel and
// "In Case You Missed It" group. One reader serves one thread at a time.
class HVQSectionParser {
public:
    HVQSectionParser(std::shared_ptr<HVQAssetParser> assetParser,
        std::shared_ptr<HVQSectionGroupParser> sectionGroupParser, std::shared_ptr<HVQPackageParser> packageParser,
        std::shared_ptr<HVQSectionFrontCoverPackageParser> sectionFrontCoverPackageParser,
        std::shared_ptr<HVQLiveResultsInteractiveParser> liveResultsInteractiveParser,
        std::shared_ptr<HVQContentGroupParser> contentGroupParser);
    HVQSectionParser();

    // None for a feed that is no object, or without metadata or configuration.
    std::shared_ptr<HVQSection> sectionWithDictionary(core::Value const& dictionary,
        std::shared_ptr<HVQSectionMetadata> const& sectionMetadata, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQKAPISection> KAPISectionWithDictionary(core::Value const& dictionary,
        std::shared_ptr<HVQSectionMetadata> const& sectionMetadata, HVQParserConfiguration const* configuration);

    // Ranks are 1-based positions in "assets", counting assets that do not read.
    void addAssetsWithDictionaries(
        core::Array const& dictionaries, HVQKAPISection& section, HVQParserConfiguration const* configuration);
    std::vector<std::shared_ptr<HVQKAPISectionGroup>> sectionGroupsWithArray(
        core::Array const& array, HVQParserConfiguration const* configuration);
    void addSectionInteractivesWithArray(
        core::Array const& array, HVQKAPISection& section, HVQParserConfiguration const* configuration);
    // An element whose "cover_image_url" is a non-empty string.
    static bool dictionaryIsSectionFrontCoverPackage(core::Value const& dictionary);

    std::shared_ptr<HVQAssetParser> const& assetParser();
    void setAssetParser(std::shared_ptr<HVQAssetParser> value)
    {
        m_assetParser = std::move(value);
        m_madeAssetParser = false;
    }
    std::shared_ptr<HVQSectionGroupParser> const& sectionGroupParser();
    void setSectionGroupParser(std::shared_ptr<HVQSectionGroupParser> value)
    {
        m_sectionGroupParser = std::move(value);
    }
    std::shared_ptr<HVQPackageParser> const& packageParser();
    void setPackageParser(std::shared_ptr<HVQPackageParser> value) { m_packageParser = std::move(value); }
    std::shared_ptr<HVQSectionFrontCoverPackageParser> const& sectionFrontCoverPackageParser();
    void setSectionFrontCoverPackageParser(std::shared_ptr<HVQSectionFrontCoverPackageParser> value)
    {
        m_sectionFrontCoverPackageParser = std::move(value);
    }
    std::shared_ptr<HVQLiveResultsInteractiveParser> const& liveResultsInteractiveParser();
    void setLiveResultsInteractiveParser(std::shared_ptr<HVQLiveResultsInteractiveParser> value)
    {
        m_liveResultsInteractiveParser = std::move(value);
    }
    std::shared_ptr<HVQContentGroupParser> const& contentGroupParser();
    void setContentGroupParser(std::shared_ptr<HVQContentGroupParser> value)
    {
        m_contentGroupParser = std::move(value);
    }
    std::shared_ptr<HVQKAPISectionTranslator> const& translator();
    void setTranslator(std::shared_ptr<HVQKAPISectionTranslator> value) { m_translator = std::move(value); }

private:
    // Each document read, in feed order; none where one does not read.
    std::vector<std::shared_ptr<HVQKAPIAsset>> readAssets(
        core::Array const& dictionaries, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQAssetParser> m_assetParser;
    bool m_madeAssetParser { false }; // by assetParser(), not given: assets may be read by readers of their own
    std::shared_ptr<HVQSectionGroupParser> m_sectionGroupParser;
    std::shared_ptr<HVQPackageParser> m_packageParser;
    std::shared_ptr<HVQSectionFrontCoverPackageParser> m_sectionFrontCoverPackageParser;
    std::shared_ptr<HVQLiveResultsInteractiveParser> m_liveResultsInteractiveParser;
    std::shared_ptr<HVQContentGroupParser> m_contentGroupParser;
    std::shared_ptr<HVQKAPISectionTranslator> m_translator;
};
