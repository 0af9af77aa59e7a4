#pragma once

#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/gfx/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace text {

class Font;
class ParagraphStyle;
class TextAttachment;

// Attribute names. Custom attributes are any other string.
namespace attr {
    inline constexpr std::string_view Font = "Font";
    inline constexpr std::string_view ForegroundColor = "ForegroundColor";
    inline constexpr std::string_view BackgroundColor = "BackgroundColor";
    inline constexpr std::string_view ParagraphStyle = "ParagraphStyle";
    inline constexpr std::string_view Link = "Link"; // a URL or a string
    inline constexpr std::string_view Kern = "Kern"; // points added after each character
    inline constexpr std::string_view UnderlineStyle = "UnderlineStyle";
    inline constexpr std::string_view StrikethroughStyle = "StrikethroughStyle";
    inline constexpr std::string_view BaselineOffset = "BaselineOffset"; // points, up
    inline constexpr std::string_view Ligature = "Ligature"; // 0, 1 (default), 2
    inline constexpr std::string_view Attachment = "Attachment";
}

// Core Text reads its own colour key; the superscript key (+1 raised, -1
// lowered) is honoured in both modes. Font, paragraph style and ligature are
// the same keys as above.
namespace ct {
    inline constexpr std::string_view ForegroundColor = "CTForegroundColor";
    inline constexpr std::string_view Superscript = "CTSuperscript";
}

enum class UnderlineStyle : std::int64_t { None = 0, Single = 1, Thick = 2, Double = 9 };

// One attribute's value. Fonts compare by PostScript name and size, paragraph
// styles by value, colours by components, attachments and custom objects by
// identity, everything else by value.
class AttributeValue {
public:
    using Object = std::shared_ptr<void const>;

    AttributeValue() = default;
    AttributeValue(std::shared_ptr<Font const> font);
    AttributeValue(std::shared_ptr<Font> font);
    AttributeValue(gfx::Color color);
    AttributeValue(ParagraphStyle const& style);
    AttributeValue(std::shared_ptr<ParagraphStyle const> style);
    AttributeValue(std::shared_ptr<TextAttachment const> attachment);
    AttributeValue(std::shared_ptr<TextAttachment> attachment);
    AttributeValue(core::URL url);
    AttributeValue(std::string string);
    AttributeValue(std::string_view string);
    AttributeValue(char const* string);
    AttributeValue(double number);
    AttributeValue(float number);
    AttributeValue(int integer);
    AttributeValue(long integer);
    AttributeValue(long long integer);
    AttributeValue(unsigned integer);
    AttributeValue(unsigned long integer);
    AttributeValue(unsigned long long integer);
    AttributeValue(UnderlineStyle style);
    AttributeValue(core::Value value);
    static AttributeValue object(Object object);

    bool isNull() const { return m_value.index() == 0; }

    // Each getter answers only for its own kind (numbers: both kinds).
    std::shared_ptr<Font const> font() const;
    std::optional<gfx::Color> color() const;
    std::shared_ptr<ParagraphStyle const> paragraphStyle() const;
    std::shared_ptr<TextAttachment const> attachment() const;
    std::optional<core::URL> url() const;
    std::string const* string() const;
    std::optional<double> number() const;
    std::optional<std::int64_t> integer() const;
    core::Value const* value() const;
    Object objectValue() const;
    // A link's target as text: the URL's absolute string or the string itself.
    std::optional<std::string> linkString() const;

    bool operator==(AttributeValue const&) const;

private:
    std::variant<std::monostate, std::shared_ptr<Font const>, gfx::Color, std::shared_ptr<ParagraphStyle const>,
        std::shared_ptr<TextAttachment const>, core::URL, std::string, double, std::int64_t, core::Value, Object>
        m_value;
};

// An attribute dictionary: name to value, looked up by string_view.
using Attributes = std::map<std::string, AttributeValue, std::less<>>;

// The value under name, or null.
AttributeValue const* findAttribute(Attributes const&, std::string_view name);

}
