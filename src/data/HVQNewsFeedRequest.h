#pragma once

#include "platform/core/Coding.h"
#include "platform/core/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQSection;
class HVQSectionMetadata;

inline constexpr std::string_view HVQNewsFeedRequestSectionCoderKey = "HVQNewsFeedRequestSectionCoderKey";
inline constexpr std::string_view HVQNewsFeedRequestSectionMetadataCoderKey
    = "HVQNewsFeedRequestSectionMetadataCoderKey";

// One feed to download: a section with its record from the section list. The
// URL follows from the section and the feed base URL of the moment. Identity
// is the object's own; there is no equality.
class HVQNewsFeedRequest : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQNewsFeedRequest";

    HVQNewsFeedRequest() = default;
    HVQNewsFeedRequest(std::shared_ptr<HVQSection> section, std::shared_ptr<HVQSectionMetadata> sectionMetadata);

    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    void setSection(std::shared_ptr<HVQSection> section) { m_section = std::move(section); }
    std::shared_ptr<HVQSectionMetadata> const& sectionMetadata() const { return m_sectionMetadata; }
    void setSectionMetadata(std::shared_ptr<HVQSectionMetadata> metadata) { m_sectionMetadata = std::move(metadata); }

    // Under the current feed base URL; none without a section or when the
    // result is no URL.
    std::optional<core::URL> URL() const;
    // "<base>/blogs/<feed>.json" for a blog, else "<base>/<feed>.json".
    std::optional<core::URL> URLForBaseFeedURLPath(std::string_view base) const;

    std::string description() const;

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    void initWithCoder(core::KeyedUnarchiver&);

    // With the content model's classes; idempotent.
    static void registerArchiveClass();

private:
    std::shared_ptr<HVQSection> m_section;
    std::shared_ptr<HVQSectionMetadata> m_sectionMetadata;
};
