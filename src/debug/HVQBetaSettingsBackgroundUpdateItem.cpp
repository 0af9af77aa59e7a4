/*
 * Saves and restores one background-update record and turns its numeric codes into the texts and
 * outcome that are shown. Type and status stay plain integers throughout, so a code unknown here
 * survives a round trip through the archive and merely has an empty text. The outcome is computed
 * from the status on each call and never stored.
 */
#include "debug/HVQBetaSettingsBackgroundUpdateItem.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/UUID.h"

#include <fmt/format.h>

#include <iterator>

namespace {

// Built once and kept for the life of the process. The pattern gives full weekday and month names
// and a 12-hour clock with its day-period marker.
core::DateFormatter const& dateFormatter()
{
    static core::DateFormatter const* const formatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateFormat("cccc MMMM dd, yyyy - hh:mm aa");
        return f;
    }();
    return *formatter;
}

}

HVQBetaSettingsBackgroundUpdateItem::HVQBetaSettingsBackgroundUpdateItem()
    : m_itemID(core::UUID::make().string()) // upper-case, canonical
    , m_timestamp(core::Date::now())
{
}

// Restores a record without drawing a new UUID or the current time: a missing ID becomes empty.
// User info that is not a dictionary is dropped to a null value.
HVQBetaSettingsBackgroundUpdateItem::HVQBetaSettingsBackgroundUpdateItem(core::KeyedUnarchiver& coder)
{
    m_updateType = coder.decodeInt32(HVQBackgroundUpdateItemCodingUpdateTypeKey);
    m_updateStatus = coder.decodeInt32(HVQBackgroundUpdateItemCodingUpdateStatusKey);
    m_timestamp = coder.decodeDate(HVQBackgroundUpdateItemCodingTimestampKey);
    m_updatedSections = coder.decodeStrings(HVQBackgroundUpdateItemCodingSectionsKey);
    m_userInfo = coder.decodeValue(HVQBackgroundUpdateItemCodingUserInfoKey);
    if (!m_userInfo.isDictionary())
        m_userInfo = core::Value();
    m_itemID = coder.decodeString(HVQBackgroundUpdateItemCodingItemIDKey).value_or("");
}

void HVQBetaSettingsBackgroundUpdateItem::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeInt32(HVQBackgroundUpdateItemCodingUpdateTypeKey, m_updateType);
    coder.encodeInt32(HVQBackgroundUpdateItemCodingUpdateStatusKey, m_updateStatus);
    // A missing date is left out of the archive.
    if (m_timestamp)
        coder.encodeDate(HVQBackgroundUpdateItemCodingTimestampKey, *m_timestamp);
    coder.encodeStrings(HVQBackgroundUpdateItemCodingSectionsKey, m_updatedSections);
    if (m_userInfo.isDictionary())
        coder.encodeValue(HVQBackgroundUpdateItemCodingUserInfoKey, m_userInfo);
    coder.encodeString(HVQBackgroundUpdateItemCodingItemIDKey, m_itemID);
}

std::string HVQBetaSettingsBackgroundUpdateItem::formattedTimestamp() const
{
    return m_timestamp ? dateFormatter().stringFromDate(*m_timestamp) : std::string();
}

std::string HVQBetaSettingsBackgroundUpdateItem::updateTypeString() const
{
    switch (m_updateType) {
    case HVQBackgroundUpdateTypeFull:
        return "Background Update (Full)";
    case HVQBackgroundUpdateTypeMinimal:
        return "Background Update (Minimal)";
    case HVQBackgroundUpdateTypeNewsstand:
        return "Newsstand Update";
    default:
        return {};
    }
}

std::string HVQBetaSettingsBackgroundUpdateItem::updateStatusString() const
{
    // The status code is the index, so the order of the texts is fixed by codes already saved.
    // Codes run from 0 to 6; -1 or 7 gives an empty text.
    static constexpr char const* texts[] = { "Stopped: Unspecified Reason", "Stopped: Update failed",
        "Stopped: Network error", "Stopped: Update already running", "Stopped: Update exceeded time limit",
        "Stopped: Nothing to update", "Update Completed Successfully" };
    if (m_updateStatus < 0 || m_updateStatus >= static_cast<std::int32_t>(std::size(texts)))
        return {};
    return texts[m_updateStatus];
}

// Status 5, "Nothing to update", counts as a success although its text begins with "Stopped".
bool HVQBetaSettingsBackgroundUpdateItem::wasSuccessful() const { return m_updateStatus == 5 || m_updateStatus == 6; }

HVQBackgroundUpdateOutcome HVQBetaSettingsBackgroundUpdateItem::outcome() const
{
    // Success is tested first because 5 and 6 also lie above the boundary of 2. After that, 3 and
    // 4 are Stopped, while 0, 1 and 2 are Failure, whatever their texts say.
    if (wasSuccessful())
        return HVQBackgroundUpdateOutcome::Successful;
    return m_updateStatus > HVQBackgroundUpdateStatusFailureBoundary ? HVQBackgroundUpdateOutcome::Stopped
                                                                     : HVQBackgroundUpdateOutcome::Failure;
}

std::string HVQBetaSettingsBackgroundUpdateItem::outcomeString() const
{
    switch (outcome()) {
    case HVQBackgroundUpdateOutcome::Successful:
        return "Successful";
    case HVQBackgroundUpdateOutcome::Stopped:
        return "Stopped";
    case HVQBackgroundUpdateOutcome::Failure:
        break;
    }
    return "Failure";
}

std::string HVQBetaSettingsBackgroundUpdateItem::description() const
{
    // Seconds since 1970 with three decimals, or "(null)" without a date.
    std::string time = m_timestamp ? fmt::format("{:.3f}", m_timestamp->timeIntervalSince1970()) : "(null)";
    return fmt::format("<{}: {}>\n itemID: {}, timestamp: {}, type string: {}, update status string: {}", className,
        static_cast<void const*>(this), m_itemID, time, updateTypeString(), updateStatusString());
}
