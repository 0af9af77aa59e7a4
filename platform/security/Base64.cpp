/*
 * Converts bytes to padded Base64 and back, with + and / as the last two symbols. Encoding always
 * pads; decoding skips whitespace and also takes text without padding. Stray characters, misplaced
 * padding and leftover non-zero bits make decoding answer nullopt.
 */
#include "platform/security/Base64.h"

#include <cstdint>

namespace security {

namespace {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    int sextet(char c)
    {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    }
}

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte from 0x80 up would otherwise be negative
        // and spoil the upper bits. "Man" becomes "TWFu".
        std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
            | static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(alphabet[(n >> 6) & 63]);
        out.push_back(alphabet[n & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: "M" gives 19 and 16, so "TQ==".
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(rest == 2 ? alphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t accumulator = 0;
    int count = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return std::nullopt; // data after padding
        int v = sextet(c);
        if (v < 0)
            return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>((accumulator >> 16) & 0xFF));
            out.push_back(static_cast<char>((accumulator >> 8) & 0xFF));
            out.push_back(static_cast<char>(accumulator & 0xFF));
            accumulator = 0;
            count = 0;
        }
    }
    // A group of one character cannot encode a byte; padding must complete
    // the last group exactly.
    if (count == 1)
        return std::nullopt;
    // "TQ==" and "TQ" pass, "TQ=" does not.
    if (padding > 0 && count + padding != 4)
        return std::nullopt;
    // Catches "====", where no characters and four signs also add up to 4.
    if (padding > 2)
        return std::nullopt;
    if (count == 2) {
        // Two characters hold 12 bits, of which a byte takes 8. "TQ" gives 1232, and 1232 >> 4 is
        // 77, "M"; "TR" leaves a 1 behind and is refused.
        if (accumulator & 0xF)
            return std::nullopt; // non-zero bits that no byte carries
        out.push_back(static_cast<char>((accumulator >> 4) & 0xFF));
    } else if (count == 3) {
        if (accumulator & 0x3)
            return std::nullopt;
        // Three characters hold 18 bits: two bytes and two spare bits, so "TWE=" gives "Ma".
        out.push_back(static_cast<char>((accumulator >> 10) & 0xFF));
        out.push_back(static_cast<char>((accumulator >> 2) & 0xFF));
    }
    return out;
}

}
