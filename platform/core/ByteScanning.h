#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// Length of the well-formed UTF-8 sequence starting at text[offset] (1 for
// ASCII), or 0 where the bytes are not UTF-8: a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF or a cut-off end.
std::size_t utf8SequenceLength(std::string_view text, std::size_t offset);
bool isValidUtf8(std::string_view text);

// 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr bool isHexDigit(char c) { return hexDigitValue(c) >= 0; }

}
