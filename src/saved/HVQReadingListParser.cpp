/*
 * Converts the service's JSON values into reading-list models and its date strings into dates and
 * back. The list parser checks the outer shape, passes each asset to the item parser and keeps
 * those that come back. Missing required parts give null, while missing optional ones become 0, an
 * absent date or the none kind. There is no shared mutable state.
 */
#include "saved/HVQReadingListParser.h"

#include "foundation/DictionaryAdditions.h"

#include <charconv>
#include <ctime>
#include <fmt/format.h>

namespace {

// Does no bounds check, so the caller must make sure that at + count fits in the text. Signs and
// spaces are refused; "05" gives 0, then 5.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A template because it reads both the root value and the inner summary dictionary.
template<typename Dictionary> std::optional<core::Date> dateForKey(Dictionary const& dictionary, std::string_view key)
{
    auto const* text = stringForKey(dictionary, key);
    return text ? HVQReadingListDateFromString(*text) : std::nullopt;
}

template<typename Dictionary> std::int64_t integerForKey(Dictionary const& dictionary, std::string_view key)
{
    auto const* number = numberForKey(dictionary, key);
    // A missing number reads as 0. For "PageSize" that matters: the paging client stops with an
    // error if more pages are due after a page of size 0.
    return number ? number->integerValue() : 0;
}

}

// The length is tested first, which keeps the fixed positions read below within the text.
std::optional<core::Date> HVQReadingListDateFromString(std::string_view text)
{
    // 2016-03-01T14:05:09Z
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || text[19] != 'Z')
        return std::nullopt;
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (*month < 1 || *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    static constexpr int daysInMonth[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    // The month is known to be 1 to 12 here, so the index is in range. 2016-02-29 passes with 28 +
    // 1 days, while 1900-02-29 fails because 1900 divides by 100 but not by 400.
    if (*day > daysInMonth[*month - 1] + (*month == 2 && leap ? 1 : 0))
        return std::nullopt;
    std::tm parts {};
    // std::tm counts years from 1900 and months from 0, so March 2016 becomes 116 and 2.
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month - 1;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    // timegm reads the fields as UTC; mktime would shift the result by the device's time zone.
    return core::Date::fromTimeIntervalSince1970(static_cast<double>(timegm(&parts)));
}

std::string HVQReadingListStringFromDate(core::Date date)
{
    // The cast drops fractions of a second, which the text form cannot hold.
    auto seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts {};
    // gmtime_r fills the local struct, where gmtime would share one static buffer between threads.
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
        parts.tm_hour, parts.tm_min, parts.tm_sec);
}

// Matches exact lower-case words, so "Active" gives none.
HVQReadingListType HVQReadingListItemParser::typeFromStatusString(core::String const* status)
{
    if (!status)
        return HVQReadingListTypeNone;
    if (*status == "active")
        return HVQReadingListTypeActive;
    if (*status == "read")
        return HVQReadingListTypeRead;
    if (*status == "archive")
        return HVQReadingListTypeArchive;
    return HVQReadingListTypeNone;
}

std::shared_ptr<HVQReadingListItem const> HVQReadingListItemParser::parse(core::Value const& object) const
{
    if (!object.isDictionary())
        return nullptr;
    auto const* url = stringForKey(object, "URL");
    if (!url)
        return nullptr;
    return std::make_shared<HVQReadingListItem const>(typeFromStatusString(stringForKey(object, "Status")),
        std::string(*url), dateForKey(object, "CreatedDate"), dateForKey(object, "UpdatedDate"));
}

std::shared_ptr<HVQReadingList const> HVQReadingListParser::parse(core::Value const& object) const
{
    if (!object.isDictionary())
        return nullptr;
    // Both parts are required, but an empty "Assets" array still gives a list.
    auto const* summary = dictionaryForKey(object, "OverallSummary");
    auto const* assets = arrayForKey(object, "Assets");
    if (!summary || !assets)
        return nullptr;
    HVQReadingListItems items;
    for (auto const& element : *assets) {
        // A malformed asset is left out without failing the page, so a list can hold fewer items
        // than its page size.
        if (auto item = m_itemParser.parse(element))
            items.push_back(std::move(item));
    }
    // Offset and page size sit at the root of the answer, the totals and dates in its summary.
    return std::make_shared<HVQReadingList const>(integerForKey(object, "Offset"), integerForKey(object, "PageSize"),
        integerForKey(*summary, "Count"), integerForKey(*summary, "ReadCount"), integerForKey(*summary, "ArchiveCount"),
        dateForKey(*summary, "CreatedDate"), dateForKey(*summary, "UpdatedDate"), std::move(items));
}
