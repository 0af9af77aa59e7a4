/*
 * Holds the reading-list model: a list made of shared, read-only items, plus the numbers that name
 * kinds, updates and requests. Objects come either from plain values, as the parser and the paging
 * client build them, or from a keyed archive. They have no setters, so one instance can be shared
 * after it is built.
 */
#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class KeyedUnarchiver;
}

// The kind of list a fetch asks for, and the status of one item.
enum HVQReadingListType : std::int64_t {
    // Also stands for an unknown status string or an archived number out of range. The numbers are
    // written to archives, so existing ones must keep their meaning.
    HVQReadingListTypeNone = 0,
    HVQReadingListTypeActive = 1,
    HVQReadingListTypeRead = 2,
    HVQReadingListTypeArchive = 3,
};

// What an update does to one asset; the client's add, remove and mark-read methods each pass one
// of these.
enum HVQReadingListUpdateAction : std::int64_t {
    HVQReadingListUpdateActionAdd = 0,
    HVQReadingListUpdateActionRemove = 1,
    HVQReadingListUpdateActionMarkRead = 2,
};

// Goes to the response builder together with the network response, to tell it which request is
// being answered.
enum HVQReadingListRequestType : std::int64_t {
    HVQReadingListRequestTypeFetch = 0,
    HVQReadingListRequestTypeUpdate = 1,
};

// One asset of the reader's list on the reading-list service. Immutable.
class HVQReadingListItem : public core::Coding {
public:
    // Written with archived objects and used to register the class, so changing it cuts the tie to
    // archives already stored.
    static constexpr std::string_view archiveName = "HVQReadingListItem";

    HVQReadingListItem(HVQReadingListType type, std::string URLString, std::optional<core::Date> createdDate,
        std::optional<core::Date> updatedDate);
    explicit HVQReadingListItem(core::KeyedUnarchiver& coder);

    HVQReadingListType type() const { return m_type; }
    std::string const& URLString() const { return m_URLString; }
    std::optional<core::Date> const& createdDate() const { return m_createdDate; }
    std::optional<core::Date> const& updatedDate() const { return m_updatedDate; }
    std::string description() const;

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    HVQReadingListType m_type;
    std::string m_URLString;
    // Empty when the source gave no readable date.
    std::optional<core::Date> m_createdDate;
    std::optional<core::Date> m_updatedDate;
};

using HVQReadingListItems = std::vector<std::shared_ptr<HVQReadingListItem const>>;

// One page of the list as the service answered it, or several merged.
// Immutable.
class HVQReadingList : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQReadingList";

    // The numbers are kept as given and are not checked against the size of assets.
    HVQReadingList(std::int64_t offset, std::int64_t pageSize, std::int64_t count, std::int64_t readCount,
        std::int64_t archiveCount, std::optional<core::Date> createdDate, std::optional<core::Date> updatedDate,
        HVQReadingListItems assets);
    explicit HVQReadingList(core::KeyedUnarchiver& coder);

    // In a merged list, offset and page size are the ones first asked for, not those of the last
    // page.
    std::int64_t offset() const { return m_offset; }
    std::int64_t pageSize() const { return m_pageSize; }
    // The service's own total, which can differ from assets().size(), for example when malformed
    // assets were skipped.
    std::int64_t count() const { return m_count; }
    std::int64_t readCount() const { return m_readCount; }
    std::int64_t archiveCount() const { return m_archiveCount; }
    std::optional<core::Date> const& createdDate() const { return m_createdDate; }
    std::optional<core::Date> const& updatedDate() const { return m_updatedDate; }
    HVQReadingListItems const& assets() const { return m_assets; }
    std::string description() const;

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    // Both classes, once, before lists are unarchived.
    static void registerArchiveClasses();

private:
    std::int64_t m_offset;
    std::int64_t m_pageSize;
    std::int64_t m_count;
    std::int64_t m_readCount;
    std::int64_t m_archiveCount;
    std::optional<core::Date> m_createdDate;
    std::optional<core::Date> m_updatedDate;
    // Pointers to const items let pages be merged by copying pointers, without copying the items.
    HVQReadingListItems m_assets;
};
