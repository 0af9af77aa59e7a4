/*
 * Archives reading lists and their items, rebuilds them, and prints them as text. Each class
 * writes its fields under string keys in encodeWithCoder and reads the same keys in its
 * unarchiving constructor, so the two must change together. Absent dates are left out of the
 * archive, and a stored type is range-checked on the way back. The list's items are archived as
 * objects of their own, so both classes have to be registered before decoding.
 */
#include "saved/HVQReadingList.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

namespace {

// These strings are the stored format. Changing one makes archives written earlier read as if that
// field were missing.
constexpr std::string_view itemTypeKey = "HVQReadingListItemKeyType";
constexpr std::string_view itemURLStringKey = "HVQReadingListItemKeyURLString";
constexpr std::string_view itemCreatedDateKey = "HVQReadingListItemKeyCreatedDate";
constexpr std::string_view itemUpdatedDateKey = "HVQReadingListItemKeyUpdatedDate";
constexpr std::string_view listOffsetKey = "HVQReadingListKeyOffset";
constexpr std::string_view listPageSizeKey = "HVQReadingListKeyPageSize";
constexpr std::string_view listCountKey = "HVQReadingListKeyCount";
constexpr std::string_view listReadCountKey = "HVQReadingListKeyReadCount";
constexpr std::string_view listArchiveCountKey = "HVQReadingListKeyArchiveCount";
constexpr std::string_view listCreatedDateKey = "HVQReadingListKeyCreatedDate";
constexpr std::string_view listUpdatedDateKey = "HVQReadingListKeyUpdatedDate";
constexpr std::string_view listAssetsKey = "HVQReadingListKeyAssets";

// Writes no key for an absent date, so that the archive keeps "no date" apart from a real one.
void encodeDate(core::KeyedArchiver& coder, std::string_view key, std::optional<core::Date> const& date)
{
    if (date)
        coder.encodeDate(key, *date);
}

std::string dateText(std::optional<core::Date> const& date)
{
    // Whole seconds since 1970: 2016-03-01T14:05:09Z prints as 1456841109.
    return date ? fmt::format("{:.0f}", date->timeIntervalSince1970()) : "(null)";
}

HVQReadingListType typeFromInteger(std::int64_t value)
{
    // The check comes before the cast and relies on the kinds being the unbroken run 1 to 3. A
    // stored 2 gives the read kind, a stored 7 gives none. A kind added after the archive one
    // needs the upper bound moved.
    return value >= HVQReadingListTypeActive && value <= HVQReadingListTypeArchive
        ? static_cast<HVQReadingListType>(value)
        : HVQReadingListTypeNone;
}

}

HVQReadingListItem::HVQReadingListItem(HVQReadingListType type, std::string URLString,
    std::optional<core::Date> createdDate, std::optional<core::Date> updatedDate)
    : m_type(type)
    , m_URLString(std::move(URLString))
    , m_createdDate(createdDate)
    , m_updatedDate(updatedDate)
{
}

// A missing URL becomes an empty string instead of failing the decode.
HVQReadingListItem::HVQReadingListItem(core::KeyedUnarchiver& coder)
    : m_type(typeFromInteger(coder.decodeInt64(itemTypeKey)))
    , m_URLString(coder.decodeString(itemURLStringKey).value_or(""))
    , m_createdDate(coder.decodeDate(itemCreatedDateKey))
    , m_updatedDate(coder.decodeDate(itemUpdatedDateKey))
{
}

void HVQReadingListItem::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeInt64(itemTypeKey, m_type);
    coder.encodeString(itemURLStringKey, m_URLString);
    encodeDate(coder, itemCreatedDateKey, m_createdDate);
    encodeDate(coder, itemUpdatedDateKey, m_updatedDate);
}

std::string HVQReadingListItem::description() const
{
    return fmt::format("<HVQReadingListItem: {}>\ntype: {}\nURLString: {}\ncreatedDate: {}\nupdatedDate: {}",
        static_cast<void const*>(this), static_cast<std::int64_t>(m_type), m_URLString, dateText(m_createdDate),
        dateText(m_updatedDate));
}

HVQReadingList::HVQReadingList(std::int64_t offset, std::int64_t pageSize, std::int64_t count, std::int64_t readCount,
    std::int64_t archiveCount, std::optional<core::Date> createdDate, std::optional<core::Date> updatedDate,
    HVQReadingListItems assets)
    : m_offset(offset)
    , m_pageSize(pageSize)
    , m_count(count)
    , m_readCount(readCount)
    , m_archiveCount(archiveCount)
    , m_createdDate(createdDate)
    , m_updatedDate(updatedDate)
    , m_assets(std::move(assets))
{
}

// The counts are restored as stored, not worked out again from the assets.
HVQReadingList::HVQReadingList(core::KeyedUnarchiver& coder)
    : m_offset(coder.decodeInt64(listOffsetKey))
    , m_pageSize(coder.decodeInt64(listPageSizeKey))
    , m_count(coder.decodeInt64(listCountKey))
    , m_readCount(coder.decodeInt64(listReadCountKey))
    , m_archiveCount(coder.decodeInt64(listArchiveCountKey))
    , m_createdDate(coder.decodeDate(listCreatedDateKey))
    , m_updatedDate(coder.decodeDate(listUpdatedDateKey))
{
    // Appending one by one keeps the decoded order of the assets.
    for (auto const& item : coder.decodeOwnedObjects<HVQReadingListItem>(listAssetsKey))
        m_assets.push_back(item);
}

void HVQReadingList::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeInt64(listOffsetKey, m_offset);
    coder.encodeInt64(listPageSizeKey, m_pageSize);
    coder.encodeInt64(listCountKey, m_count);
    coder.encodeInt64(listReadCountKey, m_readCount);
    coder.encodeInt64(listArchiveCountKey, m_archiveCount);
    encodeDate(coder, listCreatedDateKey, m_createdDate);
    encodeDate(coder, listUpdatedDateKey, m_updatedDate);
    // Items that lie in this array carry their own class name, which is why the item class is
    // registered along with the list.
    coder.encodeObjects(listAssetsKey, m_assets);
}

std::string HVQReadingList::description() const
{
    // Prints the number of assets held, not the assets, so a long list stays readable.
    return fmt::format("<HVQReadingList: {}>\noffset: {}\npageSize: {}\ncount: {}\nreadCount: {}\narchiveCount: "
                       "{}\ncreatedDate: {}\nupdatedDate: {}\nassets: {}",
        static_cast<void const*>(this), m_offset, m_pageSize, m_count, m_readCount, m_archiveCount,
        dateText(m_createdDate), dateText(m_updatedDate), m_assets.size());
}

void HVQReadingList::registerArchiveClasses()
{
    // The registered names come from the same constants that archiveClassName() returns, so the
    // name written and the name looked up agree.
    core::ArchiveClassRegistry::registerClass<HVQReadingListItem>(std::string(HVQReadingListItem::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQReadingList>(std::string(HVQReadingList::archiveName));
}
