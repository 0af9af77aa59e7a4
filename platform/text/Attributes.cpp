/*
 * Stores an attribute's value in a variant and reads it back by kind. The constructors sort many
 * argument types into a few alternatives, and that choice decides which getter answers and what
 * the value can equal. Getters return null or nullopt for another kind instead of throwing. The
 * equality here is what AttributedString relies on to join runs.
 */
#include "platform/text/Attributes.h"

#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

namespace text {

AttributeValue::AttributeValue(std::shared_ptr<Font const> font)
    : m_value(std::move(font))
{
}
// Made a pointer to const, so that fonts land in one alternative however they were passed.
AttributeValue::AttributeValue(std::shared_ptr<Font> font)
    : m_value(std::shared_ptr<Font const>(std::move(font)))
{
}
AttributeValue::AttributeValue(gfx::Color color)
    : m_value(color)
{
}
// Copies the style into an object of its own, so later changes to the caller's style do not show
// here. Equality looks at the styles themselves, so separate copies still match.
AttributeValue::AttributeValue(ParagraphStyle const& style)
    : m_value(std::make_shared<ParagraphStyle const>(style))
{
}
AttributeValue::AttributeValue(std::shared_ptr<ParagraphStyle const> style)
    : m_value(std::move(style))
{
}
AttributeValue::AttributeValue(std::shared_ptr<TextAttachment const> attachment)
    : m_value(std::move(attachment))
{
}
AttributeValue::AttributeValue(std::shared_ptr<TextAttachment> attachment)
    : m_value(std::shared_ptr<TextAttachment const>(std::move(attachment)))
{
}
AttributeValue::AttributeValue(core::URL url)
    : m_value(std::move(url))
{
}
AttributeValue::AttributeValue(std::string string)
    : m_value(std::move(string))
{
}
AttributeValue::AttributeValue(std::string_view string)
    : m_value(std::string(string))
{
}
// A null pointer becomes an empty string, as std::string must not be built from null. A literal
// would otherwise convert equally well to std::string and std::string_view and be ambiguous.
AttributeValue::AttributeValue(char const* string)
    : m_value(std::string(string ? string : ""))
{
}
AttributeValue::AttributeValue(double number)
    : m_value(number)
{
}
// Widening keeps the float's rounding: 0.1f does not equal the double 0.1.
AttributeValue::AttributeValue(float number)
    : m_value(static_cast<double>(number))
{
}
// Integer types share one 64-bit alternative, so 1 and 1L are equal.
AttributeValue::AttributeValue(int integer)
    : m_value(static_cast<std::int64_t>(integer))
{
}
AttributeValue::AttributeValue(long integer)
    : m_value(static_cast<std::int64_t>(integer))
{
}
AttributeValue::AttributeValue(long long integer)
    : m_value(static_cast<std::int64_t>(integer))
{
}
AttributeValue::AttributeValue(unsigned integer)
    : m_value(static_cast<std::int64_t>(integer))
{
}
AttributeValue::AttributeValue(unsigned long integer)
    : m_value(static_cast<std::int64_t>(integer))
{
}
// Values above the int64_t maximum do not fit and come out negative: the largest 64-bit value
// becomes -1.
AttributeValue::AttributeValue(unsigned long long integer)
    : m_value(static_cast<std::int64_t>(integer))
{
}
// Kept as a plain integer, so Single equals the number 1 and is read with integer().
AttributeValue::AttributeValue(UnderlineStyle style)
    : m_value(static_cast<std::int64_t>(style))
{
}
AttributeValue::AttributeValue(core::Value value)
    : m_value(std::move(value))
{
}

// A named function, because a constructor taking this pointer type would accept a shared pointer
// to anything. A null object still counts as a value: isNull() is false for it.
AttributeValue AttributeValue::object(Object object)
{
    AttributeValue result;
    result.m_value = std::move(object);
    return result;
}

// Null can mean another kind or a stored null font.
std::shared_ptr<Font const> AttributeValue::font() const
{
    auto const* p = std::get_if<std::shared_ptr<Font const>>(&m_value);
    return p ? *p : nullptr;
}

std::optional<gfx::Color> AttributeValue::color() const
{
    auto const* p = std::get_if<gfx::Color>(&m_value);
    return p ? std::optional(*p) : std::nullopt;
}

std::shared_ptr<ParagraphStyle const> AttributeValue::paragraphStyle() const
{
    auto const* p = std::get_if<std::shared_ptr<ParagraphStyle const>>(&m_value);
    return p ? *p : nullptr;
}

std::shared_ptr<TextAttachment const> AttributeValue::attachment() const
{
    auto const* p = std::get_if<std::shared_ptr<TextAttachment const>>(&m_value);
    return p ? *p : nullptr;
}

std::optional<core::URL> AttributeValue::url() const
{
    auto const* p = std::get_if<core::URL>(&m_value);
    return p ? std::optional(*p) : std::nullopt;
}

// Points into this value, so it lasts no longer than the value does unchanged.
std::string const* AttributeValue::string() const { return std::get_if<std::string>(&m_value); }

// Integers are exact as doubles up to 2^53; larger ones may be rounded.
std::optional<double> AttributeValue::number() const
{
    if (auto const* d = std::get_if<double>(&m_value))
        return *d;
    if (auto const* i = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<std::int64_t> AttributeValue::integer() const
{
    if (auto const* i = std::get_if<std::int64_t>(&m_value))
        return *i;
    // The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2. The double must fit in 64
    // bits.
    if (auto const* d = std::get_if<double>(&m_value))
        return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

core::Value const* AttributeValue::value() const { return std::get_if<core::Value>(&m_value); }

AttributeValue::Object AttributeValue::objectValue() const
{
    auto const* p = std::get_if<Object>(&m_value);
    return p ? *p : nullptr;
}

// A URL and a string with the same text give the same answer here, though as attribute values they
// are not equal.
std::optional<std::string> AttributeValue::linkString() const
{
    if (auto const* u = std::get_if<core::URL>(&m_value))
        return u->absoluteString();
    if (auto const* s = std::get_if<std::string>(&m_value))
        return *s;
    return std::nullopt;
}

bool AttributeValue::operator==(AttributeValue const& other) const
{
    // Different kinds are unequal, so the integer 1 differs from the double 1.0. The std::get
    // calls below depend on this test, as they throw on another kind.
    if (m_value.index() != other.m_value.index())
        return false;
    if (auto const* f = std::get_if<std::shared_ptr<Font const>>(&m_value))
        return fontsEqual(*f, std::get<std::shared_ptr<Font const>>(other.m_value));
    if (auto const* p = std::get_if<std::shared_ptr<ParagraphStyle const>>(&m_value)) {
        auto const& q = std::get<std::shared_ptr<ParagraphStyle const>>(other.m_value);
        // Two nulls match through the pointer test; a single null fails without being
        // dereferenced.
        return *p == q || (*p && q && **p == *q);
    }
    // Shared pointers among the remaining kinds compare by address, the others with their own
    // operator==.
    return m_value == other.m_value;
}

// The pointer leads into the map's node: adding other names leaves it valid, erasing this one does
// not. A stored null value still gives a non-null pointer.
AttributeValue const* findAttribute(Attributes const& attributes, std::string_view name)
{
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

}
