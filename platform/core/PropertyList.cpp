#include "platform/core/PropertyList.h"

#include "platform/core/BinaryPropertyList.h"

#include <fmt/format.h>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace core {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

Error readError(std::string detail)
{
    return Error(std::string(PropertyList::errorDomain), PropertyList::errorCode,
        "The data couldn\u2019t be read because it isn\u2019t in the correct format.",
        Value::dictionary({ { "NSDebugDescription", std::move(detail) } }));
}

Error writeError(std::string detail)
{
    return Error(std::string(PropertyList::errorDomain), PropertyList::writeErrorCode,
        "The data couldn\u2019t be written because it isn\u2019t a property list.",
        Value::dictionary({ { "NSDebugDescription", std::move(detail) } }));
}

// MARK: XML guard

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) { return text.substr(at, prefix.size()) == prefix; }

// Nesting of elements, measured before the XML parser (which recurses) sees
// the text. Markup it cannot read is left for it to refuse.
bool nestingWithin(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        auto skipPast = [&](std::string_view terminator) {
            std::size_t end = text.find(terminator, at);
            at = end == std::string_view::npos ? text.size() : end + terminator.size();
        };
        if (startsWith(text, at, "<!--")) {
            skipPast("-->");
        } else if (startsWith(text, at, "<![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith(text, at, "<?")) {
            skipPast("?>");
        } else if (startsWith(text, at, "<!")) {
            skipPast(">");
        } else if (startsWith(text, at, "</")) {
            if (depth > 0)
                --depth;
            skipPast(">");
        } else {
            std::size_t end = text.find('>', at);
            if (end == std::string_view::npos)
                return true;
            if (text[end - 1] != '/' && ++depth > limit)
                return false;
            at = end + 1;
        }
    }
    return true;
}

// MARK: libplist nodes to Value

Result<Value> fromNode(plist_t node, std::size_t depth)
{
    if (depth > PropertyList::maxDepth)
        return readError("Property list nested too deeply.");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        // This libplist keeps every integer in 64 bits without its sign;
        // integers are read as signed, the range property lists carry.
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<long long>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        std::uint64_t length = 0;
        char const* s = plist_get_string_ptr(node, &length);
        return Value(std::string_view(s ? s : "", s ? length : 0));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        auto const* p = reinterpret_cast<std::uint8_t const*>(plist_get_data_ptr(node, &length));
        return Value(p ? Data(p, p + length) : Data {});
    }
    case PLIST_DATE: {
        std::int32_t sec = 0;
        std::int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return Value(Date::fromTimeIntervalSinceReferenceDate(static_cast<double>(sec) + usec / 1e6));
    }
    case PLIST_UID: {
        std::uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return Value::uid(u);
    }
    case PLIST_ARRAY: {
        std::uint32_t count = plist_array_get_size(node);
        Array items;
        items.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto item = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return item.error();
            items.push_back(std::move(item).value());
        }
        return Value(std::move(items));
    }
    case PLIST_DICT: {
        Dictionary entries;
        entries.reserve(plist_dict_get_size(node));
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iter, &key, &child);
            if (!child) {
                std::free(key);
                break;
            }
            std::string name = key ? key : "";
            std::free(key);
            auto value = fromNode(child, depth + 1);
            if (!value) {
                std::free(iter);
                return value.error();
            }
            entries.set(std::move(name), std::move(value).value());
        }
        std::free(iter);
        // XML spells a UID as a dictionary of one "CF$UID" integer.
        if (entries.size() == 1 && entries["CF$UID"].isInteger() && !entries["CF$UID"].isBoolean()
            && entries["CF$UID"].integerValue() >= 0 && entries["CF$UID"].integerValue() <= 0xFFFFFFFF)
            return Value::uid(static_cast<std::uint64_t>(entries["CF$UID"].integerValue()));
        return Value(std::move(entries));
    }
    default:
        return readError("Unsupported property-list element.");
    }
}

// MARK: Value to libplist nodes

bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 == 0)
            return false;
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
        if (!length || s.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        auto b1 = static_cast<unsigned char>(s[i + 1]);
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return false;
        i += length;
    }
    return true;
}

Result<PlistPtr> toNode(Value const& value, std::size_t depth)
{
    if (depth > PropertyList::maxDepth)
        return writeError("Property list nested too deeply.");
    switch (value.type()) {
    case Value::Type::Null:
        return writeError("Null is not a property-list value.");
    case Value::Type::Number:
        switch (value.numberKind()) {
        case Value::NumberKind::Boolean:
            return PlistPtr(plist_new_bool(value.integerValue() != 0));
        case Value::NumberKind::Integer:
            return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(value.integerValue())));
        case Value::NumberKind::Real:
            return PlistPtr(plist_new_real(value.doubleValue()));
        }
        break;
    case Value::Type::String: {
        auto const& s = *value.asString();
        if (!validUtf8(s))
            return writeError("A string holds a NUL or invalid UTF-8.");
        return PlistPtr(plist_new_string(s.c_str()));
    }
    case Value::Type::Data: {
        auto const& d = *value.asData();
        return PlistPtr(plist_new_data(reinterpret_cast<char const*>(d.data()), d.size()));
    }
    case Value::Type::Date: {
        double since2001 = value.asDate()->timeIntervalSinceReferenceDate();
        double seconds = std::floor(since2001);
        double usec = std::round((since2001 - seconds) * 1e6);
        if (usec >= 1e6) {
            seconds += 1;
            usec = 0;
        }
        if (!std::isfinite(since2001) || seconds < std::numeric_limits<std::int32_t>::min()
            || seconds > std::numeric_limits<std::int32_t>::max())
            return writeError("Date out of the property-list writer's range.");
        return PlistPtr(plist_new_date(static_cast<std::int32_t>(seconds), static_cast<std::int32_t>(usec)));
    }
    case Value::Type::Uid:
        if (value.uidValue() > 0xFFFFFFFFu)
            return writeError("UID beyond 32 bits.");
        return PlistPtr(plist_new_uid(value.uidValue()));
    case Value::Type::Array: {
        PlistPtr array(plist_new_array());
        for (auto const& item : *value.asArray()) {
            auto child = toNode(item, depth + 1);
            if (!child)
                return child.error();
            plist_array_append_item(array.get(), child.value().release());
        }
        return array;
    }
    case Value::Type::Dictionary: {
        PlistPtr dict(plist_new_dict());
        for (auto const& [key, item] : *value.asDictionary()) {
            if (!validUtf8(key))
                return writeError("A key holds a NUL or invalid UTF-8.");
            auto child = toNode(item, depth + 1);
            if (!child)
                return child.error();
            plist_dict_set_item(dict.get(), key.c_str(), child.value().release());
        }
        return dict;
    }
    }
    return writeError("Unknown value.");
}

}

Result<Value> PropertyList::read(std::string_view bytes)
{
    // Binary input never reaches libplist's binary reader.
    if (bytes.substr(0, 6) == "bplist")
        return BinaryPropertyList::read(bytes);
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return readError("Property list too large.");
    if (!nestingWithin(bytes, maxDepth + 2))
        return readError("Property list nested too deeply.");
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root)
        return readError("Not a property list.");
    PlistPtr owner(root);
    return fromNode(root, 0);
}

Result<std::string> PropertyList::write(Value const& value, PropertyListFormat format)
{
    auto root = toNode(value, 0);
    if (!root)
        return root.error();
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (format == PropertyListFormat::Binary) {
        plist_to_bin(root.value().get(), &bytes, &length);
        std::string out(bytes ? bytes : "", bytes ? length : 0);
        plist_to_bin_free(bytes);
        if (out.empty())
            return writeError("The binary writer failed.");
        return out;
    }
    plist_to_xml(root.value().get(), &bytes, &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    plist_to_xml_free(bytes);
    if (out.empty())
        return writeError("The XML writer failed.");
    return out;
}

}
