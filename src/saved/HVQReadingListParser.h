#pragma once

#include "saved/HVQReadingList.h"

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string_view>

// The service's dates: "yyyy-MM-dd'T'HH:mm:ss'Z'" in UTC, nothing else.
// Safe from any thread.
std::optional<core::Date> HVQReadingListDateFromString(std::string_view text);
std::string HVQReadingListStringFromDate(core::Date date);

// One asset object of an answer; none unless it is an object with a
// string "URL".
class HVQReadingListItemParser {
public:
    std::shared_ptr<HVQReadingListItem const> parse(core::Value const& object) const;
    static HVQReadingListType typeFromStatusString(core::String const* status);
};

// A fetch answer; none unless it is an object with an "OverallSummary"
// object and an "Assets" array.
class HVQReadingListParser {
public:
    std::shared_ptr<HVQReadingList const> parse(core::Value const& object) const;

private:
    HVQReadingListItemParser m_itemParser;
};
