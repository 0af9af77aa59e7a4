/*
 * Archives a section group and turns its type and status words into numbers. The words themselves
 * are stored, and the numbers are looked up on each call.
 */
#include "model/HVQSectionGroup.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"

#include <array>
#include <utility>

namespace {

inline constexpr std::string_view groupIDKey = "groupID";
inline constexpr std::string_view typeKey = "type";
inline constexpr std::string_view subTypeKey = "subType";
inline constexpr std::string_view statusKey = "status";
inline constexpr std::string_view titleKey = "title";
inline constexpr std::string_view assetsKey = "assets";

// Walks the table in order and returns the number of the first match. The fallback 1 is also the
// number of "NEWS" and "STANDARD", so callers cannot tell an unknown word from those.
template<std::size_t N> int lookUp(std::array<std::pair<std::string_view, int>, N> const& table, std::string_view word)
{
    for (auto const& [name, number] : table) {
        if (core::caseInsensitiveCompare(name, word) == 0)
            return number;
    }
    return 1;
}

}

void HVQSectionGroup::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(groupIDKey, m_groupID);
    coder.encodeString(typeKey, m_type);
    coder.encodeString(subTypeKey, m_subType);
    coder.encodeString(statusKey, m_status);
    coder.encodeString(titleKey, m_title);
    coder.encodeObjects(assetsKey, m_assets);
}

void HVQSectionGroup::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_groupID = model_coding::decodeString(coder, groupIDKey);
    m_type = model_coding::decodeString(coder, typeKey);
    m_subType = model_coding::decodeString(coder, subTypeKey);
    m_status = model_coding::decodeString(coder, statusKey);
    m_title = model_coding::decodeString(coder, titleKey);
    m_assets = coder.decodeOwnedObjects<HVQSectionGroupAsset>(assetsKey);
}

// The numbers have to agree with HVQSectionGroupType in the header, since the result is a plain
// int that the compiler does not check against it. "Briefing" gives 3.
int HVQSectionGroup::groupType() const
{
    static constexpr std::array<std::pair<std::string_view, int>, 5> table
        = { { { "NEWS", 1 }, { "FEATURE", 2 }, { "BRIEFING", 3 }, { "URGENT", 4 }, { "OPINION", 5 } } };
    return lookUp(table, m_type);
}

int HVQSectionGroup::groupStatus() const
{
    // Kept in step with HVQSectionGroupStatus in the same way: "live" gives 2.
    static constexpr std::array<std::pair<std::string_view, int>, 4> table
        = { { { "STANDARD", 1 }, { "LIVE", 2 }, { "BREAKING", 3 }, { "DEVELOPING", 4 } } };
    return lookUp(table, m_status);
}
