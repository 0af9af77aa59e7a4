#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Header fields in the order they came, with names compared without regard
// to case. A name may repeat (Set-Cookie does): value() joins the values with
// ", " as the platform's header dictionary does, values() gives them apart.
class HTTPHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Field> fields);

    std::optional<std::string> value(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const;

    // Replaces every field of that name (keeping the first one's place).
    void set(std::string_view name, std::string value);
    // Appends one more field of that name.
    void add(std::string_view name, std::string value);
    void remove(std::string_view name);
    // Fields of other, each replacing this one's of the same name.
    void merge(HTTPHeaders const& other);

    std::vector<Field> const& fields() const { return m_fields; }
    // One field per name, repeated ones joined with ", ".
    std::vector<Field> joinedFields() const;
    bool empty() const { return m_fields.empty(); }
    std::size_t size() const { return m_fields.size(); }

    bool operator==(HTTPHeaders const&) const = default;

private:
    std::vector<Field> m_fields;
};

}
