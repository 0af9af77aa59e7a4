#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Date.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQSectionLocalMetadataCodingKeyUniqueFeedName
    = "HVQSectionLocalMetadataCodingKeyUniqueFeedName";
inline constexpr std::string_view HVQSectionLocalMetaDataCodingKeyLastUpdatedDate
    = "HVQSectionLocalMetaDataCodingKeyLastUpdatedDate";

// When the copy of one section feed was last refreshed. Records are equal
// when they are of the same class and name the same feed.
class HVQSectionLocalMetadata : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQSectionLocalMetadata";

    // None for an empty name.
    static std::shared_ptr<HVQSectionLocalMetadata> initWithUniqueFeedName(std::string_view uniqueFeedName);
    // Decoding a record whose name is missing or empty leaves it nameless;
    // readers drop such records (isNameless()).
    explicit HVQSectionLocalMetadata(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::string const& uniqueFeedName() const { return m_uniqueFeedName; }
    bool isNameless() const { return m_uniqueFeedName.empty(); }
    std::optional<core::Date> lastUpdatedDate() const;
    void setLastUpdatedDate(std::optional<core::Date> date);

    bool isEqual(HVQSectionLocalMetadata const& other) const;
    std::size_t hash() const { return std::hash<std::string>()(m_uniqueFeedName); }
    std::string description() const;

private:
    struct PassKey { };

public:
    HVQSectionLocalMetadata(PassKey, std::string uniqueFeedName);

private:
    std::string m_uniqueFeedName;
    // Guards m_lastUpdatedDate: set on the caller's thread while the controller's queue may read it.
    mutable std::mutex m_dateMutex;
    std::optional<core::Date> m_lastUpdatedDate;
};
