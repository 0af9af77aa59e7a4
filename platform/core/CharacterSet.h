#pragma once

#include <memory>
#include <string_view>

namespace core {

// An immutable set of Unicode code points. Copies share their data, so sets
// are cheap to pass around and safe to read from any thread.
class CharacterSet {
public:
    // Unicode Zs plus tab: no-break spaces included.
    static CharacterSet whitespace();
    // U+000A to U+000D, U+0085, U+2028, U+2029.
    static CharacterSet newline();
    static CharacterSet whitespaceAndNewline();
    // Letters, marks and numbers of every script.
    static CharacterSet alphanumeric();
    static CharacterSet letters();
    // Decimal digits of every script (Nd).
    static CharacterSet decimalDigits();
    static CharacterSet punctuation();

    // The characters each part of a URL may hold unescaped.
    static CharacterSet urlQueryAllowed();
    static CharacterSet urlFragmentAllowed();
    static CharacterSet urlPathAllowed();
    static CharacterSet urlHostAllowed();
    static CharacterSet urlUserAllowed();
    static CharacterSet urlPasswordAllowed();

    // The code points of a UTF-8 string.
    static CharacterSet fromCharacters(std::string_view utf8);
    static CharacterSet fromRange(char32_t first, char32_t last);

    CharacterSet inverted() const;
    CharacterSet unionWith(CharacterSet const&) const;
    CharacterSet subtracting(CharacterSet const&) const;

    bool contains(char32_t codePoint) const;

    struct Impl;

private:
    explicit CharacterSet(std::shared_ptr<Impl const>);
    std::shared_ptr<Impl const> m_impl;
};

}
