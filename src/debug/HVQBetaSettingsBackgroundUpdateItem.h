/*
 * Defines the record of one background update together with the codes and archive keys it is saved
 * under. A new record gets its ID and time on construction; the setters then fill in the rest, and
 * the archiver reads it through the coding methods. Setters change only the object in memory, so
 * the owner has to save it afterwards.
 */
#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class KeyedUnarchiver;
}

// Update types of a logged background update.
enum HVQBackgroundUpdateType : std::int32_t {
    // These numbers are written into archives, so existing values must keep their meaning.
    HVQBackgroundUpdateTypeFull = 0,
    HVQBackgroundUpdateTypeMinimal = 1,
    HVQBackgroundUpdateTypeNewsstand = 2,
};

// Outcome codes; 5 and 6 are successes, codes above the boundary stopped.
inline constexpr std::int32_t HVQBackgroundUpdateStatusFailureBoundary = 2;

// How a logged update ended, as the screens colour and name it.
enum class HVQBackgroundUpdateOutcome { Successful, Failure, Stopped };

// The key strings below are part of the saved format. Encoder and decoder share them, and a
// changed string would leave that field unread in existing logs.
inline constexpr std::string_view HVQBackgroundUpdateItemCodingUpdateTypeKey
    = "HVQBetaSettingsBackgroundUpdateItemCodingUpdateTypeKey";
inline constexpr std::string_view HVQBackgroundUpdateItemCodingUpdateStatusKey
    = "HVQBetaSettingsBackgroundUpdateItemCodingUpdateStatusKey";
inline constexpr std::string_view HVQBackgroundUpdateItemCodingTimestampKey
    = "HVQBetaSettingsBackgroundUpdateItemCodingTimestampKey";
inline constexpr std::string_view HVQBackgroundUpdateItemCodingSectionsKey
    = "HVQBetaSettingsBackgroundUpdateItemCodingSectionsKey";
inline constexpr std::string_view HVQBackgroundUpdateItemCodingUserInfoKey
    = "HVQBetaSettingsBackgroundUpdateItemCodingUserInfoKey";
inline constexpr std::string_view HVQBackgroundUpdateItemCodingItemIDKey
    = "HVQBetaSettingsBackgroundUpdateItemCodingItemIDKey";

// One logged background update: when it began, its kind, the sections it
// refreshed and how it ended.
class HVQBetaSettingsBackgroundUpdateItem : public core::Coding {
public:
    // The archive stores this name, and the tracker registers the class under it, so the two must
    // stay equal.
    static constexpr std::string_view className = "HVQBetaSettingsBackgroundUpdateItem";

    // A new record: a fresh upper-case UUID, stamped now.
    HVQBetaSettingsBackgroundUpdateItem();
    explicit HVQBetaSettingsBackgroundUpdateItem(core::KeyedUnarchiver& coder);

    std::string const& itemID() const { return m_itemID; }
    // The tracker files a record under the ID it has when handed over; set the ID before that.
    void setItemID(std::string id) { m_itemID = std::move(id); }
    std::optional<core::Date> timestamp() const { return m_timestamp; }
    void setTimestamp(std::optional<core::Date> date) { m_timestamp = date; }
    std::int32_t updateType() const { return m_updateType; }
    void setUpdateType(std::int32_t type) { m_updateType = type; }
    std::int32_t updateStatus() const { return m_updateStatus; }
    void setUpdateStatus(std::int32_t status) { m_updateStatus = status; }
    // A mutable reference, so callers can append sections in place.
    std::vector<std::string>& updatedSections() { return m_updatedSections; }
    std::vector<std::string> const& updatedSections() const { return m_updatedSections; }
    core::Value const& userInfo() const { return m_userInfo; }
    void setUserInfo(core::Value info) { m_userInfo = std::move(info); }

    std::string formattedTimestamp() const;
    std::string updateTypeString() const;
    std::string updateStatusString() const;
    bool wasSuccessful() const;
    HVQBackgroundUpdateOutcome outcome() const;
    // "Successful", "Failure" or "Stopped".
    std::string outcomeString() const;
    std::string description() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::string m_itemID;
    // None if the archive held no date; the tracker then sorts the record as if it were from 1970.
    std::optional<core::Date> m_timestamp;
    std::int32_t m_updateType = 0;
    // Zero is "Unspecified Reason", so a record whose status is never set counts as a Failure.
    std::int32_t m_updateStatus = 0;
    std::vector<std::string> m_updatedSections;
    // Only a dictionary is archived; any other value set here is lost on saving.
    core::Value m_userInfo;
};
