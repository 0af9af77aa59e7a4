#include "platform/core/PercentEncoding.h"
#include "platform/core/ByteScanning.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace core {

namespace {

    constexpr char hexDigits[] = "0123456789ABCDEF";

    void appendEscaped(std::string& out, unsigned char byte)
    {
        out.push_back('%');
        out.push_back(hexDigits[byte >> 4]);
        out.push_back(hexDigits[byte & 0xF]);
    }

}

std::string addingPercentEncoding(std::string_view utf8, CharacterSet const& allowed)
{
    std::string out;
    out.reserve(utf8.size());
    std::int64_t i = 0;
    std::int64_t const length = static_cast<std::int64_t>(utf8.size());
    while (i < length) {
        std::int64_t start = i;
        UChar32 c;
        U8_NEXT(utf8.data(), i, length, c);
        if (c >= 0 && allowed.contains(static_cast<char32_t>(c))) {
            out.append(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        for (std::int64_t b = start; b < i; ++b)
            appendEscaped(out, static_cast<unsigned char>(utf8[static_cast<std::size_t>(b)]));
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (text.size() - i < 3)
            return std::nullopt;
        int high = hexDigitValue(text[i + 1]);
        int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

CharacterSet legacyAllowed()
{
    static CharacterSet const set
        = CharacterSet::fromRange(0x21, 0x7E).subtracting(CharacterSet::fromCharacters("\"%<>[\\]^`{|}"));
    return set;
}

CharacterSet uriComponentAllowed()
{
    static CharacterSet const set
        = CharacterSet::fromCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return set;
}

CharacterSet queryAllowedMinus(std::string_view characters)
{
    return CharacterSet::urlQueryAllowed().subtracting(CharacterSet::fromCharacters(characters));
}

std::string escapeLegacy(std::string_view utf8) { return addingPercentEncoding(utf8, legacyAllowed()); }

std::string escapeURIComponent(std::string_view utf8) { return addingPercentEncoding(utf8, uriComponentAllowed()); }

std::string escapeQueryValue(std::string_view utf8)
{
    static CharacterSet const set = queryAllowedMinus("&=");
    return addingPercentEncoding(utf8, set);
}

}
