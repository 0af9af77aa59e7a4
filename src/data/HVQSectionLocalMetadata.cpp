/*
 * Holds one feed's name and the time its copy was last refreshed, and converts the pair to and
 * from archive form. The name is fixed after construction and read without a lock. The date may
 * change while another thread reads it, so encoding and description go through the locking getter
 * rather than the field.
 */
#include "data/HVQSectionLocalMetadata.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

std::shared_ptr<HVQSectionLocalMetadata> HVQSectionLocalMetadata::initWithUniqueFeedName(
    std::string_view uniqueFeedName)
{
    if (uniqueFeedName.empty())
        return nullptr;
    // std::make_shared needs a public constructor; the private PassKey type marks that one as
    // meant for this factory.
    return std::make_shared<HVQSectionLocalMetadata>(PassKey(), std::string(uniqueFeedName));
}

HVQSectionLocalMetadata::HVQSectionLocalMetadata(PassKey, std::string uniqueFeedName)
    : m_uniqueFeedName(std::move(uniqueFeedName))
{
}

HVQSectionLocalMetadata::HVQSectionLocalMetadata(core::KeyedUnarchiver& coder)
    : m_uniqueFeedName(coder.decodeString(HVQSectionLocalMetadataCodingKeyUniqueFeedName).value_or(std::string()))
    , m_lastUpdatedDate(coder.decodeDate(HVQSectionLocalMetaDataCodingKeyLastUpdatedDate))
{
}

void HVQSectionLocalMetadata::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(HVQSectionLocalMetadataCodingKeyUniqueFeedName, m_uniqueFeedName);
    // Takes one copy, so the test and the write see the same date even if another thread sets it
    // in between. A record without a date is written without that key.
    if (auto date = lastUpdatedDate())
        coder.encodeDate(HVQSectionLocalMetaDataCodingKeyLastUpdatedDate, *date);
}

std::optional<core::Date> HVQSectionLocalMetadata::lastUpdatedDate() const
{
    std::lock_guard lock(m_dateMutex);
    return m_lastUpdatedDate;
}

void HVQSectionLocalMetadata::setLastUpdatedDate(std::optional<core::Date> date)
{
    std::lock_guard lock(m_dateMutex);
    m_lastUpdatedDate = date;
}

bool HVQSectionLocalMetadata::isEqual(HVQSectionLocalMetadata const& other) const
{
    // The date takes no part: two records of one feed with different dates are equal, and hash()
    // uses the same name.
    return m_uniqueFeedName == other.m_uniqueFeedName;
}

std::string HVQSectionLocalMetadata::description() const
{
    auto date = lastUpdatedDate();
    return fmt::format("<HVQSectionLocalMetadata: {}>\n\tUnique Feed Name: {}\n\tLast Updated Date: {}",
        static_cast<void const*>(this), m_uniqueFeedName,
        date ? fmt::format("{}", date->timeIntervalSince1970()) : std::string("nil"));
}
