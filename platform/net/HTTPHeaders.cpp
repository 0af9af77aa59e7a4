/*
 * Keeps header fields in a plain vector and finds them by a linear, case-insensitive scan. add
 * keeps repeated names apart while set reduces them to one field; value and joinedFields join
 * repeats only in the copies they return.
 */
#include "platform/net/HTTPHeaders.h"

#include <algorithm>

namespace net {

namespace {
    // Folds ASCII letters only and ignores the locale; other bytes compare as they are.
    char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Goes through add, so repeated names in the list are kept.
HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields)
{
    for (auto const& [name, value] : fields)
        add(name, value);
}

// No field gives nullopt, while a field with an empty value gives an empty string.
std::optional<std::string> HTTPHeaders::value(std::string_view name) const
{
    std::optional<std::string> joined;
    for (auto const& [fieldName, fieldValue] : m_fields) {
        if (!equalsIgnoringCase(fieldName, name))
            continue;
        if (joined)
            *joined += ", " + fieldValue;
        else
            joined = fieldValue;
    }
    return joined;
}

// Needed for Set-Cookie: its dates contain commas, so a joined value could not be split again
// reliably.
std::vector<std::string> HTTPHeaders::values(std::string_view name) const
{
    std::vector<std::string> result;
    for (auto const& [fieldName, fieldValue] : m_fields)
        if (equalsIgnoringCase(fieldName, name))
            result.push_back(fieldValue);
    return result;
}

bool HTTPHeaders::contains(std::string_view name) const
{
    return std::any_of(
        m_fields.begin(), m_fields.end(), [&](Field const& field) { return equalsIgnoringCase(field.first, name); });
}

// The first field keeps its position and its spelling of the name. With A:1, B:2, a:3, setting "a"
// to 9 leaves A:9, B:2.
void HTTPHeaders::set(std::string_view name, std::string value)
{
    auto first = std::find_if(
        m_fields.begin(), m_fields.end(), [&](Field const& field) { return equalsIgnoringCase(field.first, name); });
    if (first == m_fields.end()) {
        m_fields.emplace_back(std::string(name), std::move(value));
        return;
    }
    first->second = std::move(value);
    auto position = static_cast<std::size_t>(first - m_fields.begin());
    // Starts one past the kept field, so only later repeats are erased.
    m_fields.erase(std::remove_if(m_fields.begin() + static_cast<long>(position) + 1, m_fields.end(),
                       [&](Field const& field) { return equalsIgnoringCase(field.first, name); }),
        m_fields.end());
}

void HTTPHeaders::add(std::string_view name, std::string value)
{
    m_fields.emplace_back(std::string(name), std::move(value));
}

void HTTPHeaders::remove(std::string_view name)
{
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                       [&](Field const& field) { return equalsIgnoringCase(field.first, name); }),
        m_fields.end());
}

void HTTPHeaders::merge(HTTPHeaders const& other)
{
    // Joining first matters: other's X:1 and x:2 arrive as "1, 2", whereas setting them one by one
    // would leave only 2. joinedFields returns a copy, so merging an object into itself does not
    // disturb the loop.
    for (auto const& field : other.joinedFields())
        set(field.first, field.second);
}

// Names come out in the order and spelling of their first appearance.
std::vector<HTTPHeaders::Field> HTTPHeaders::joinedFields() const
{
    std::vector<Field> result;
    for (auto const& entry : m_fields) {
        auto existing = std::find_if(result.begin(), result.end(),
            [&](Field const& field) { return equalsIgnoringCase(field.first, entry.first); });
        if (existing == result.end())
            result.emplace_back(entry.first, entry.second);
        else
            existing->second += ", " + entry.second;
    }
    return result;
}

}
