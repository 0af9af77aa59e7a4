#include "platform/core/ByteScanning.h"

#include <simdjson.h>

namespace core {

std::size_t utf8SequenceLength(std::string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[offset + k]); };
    std::size_t left = text.size() - offset;
    auto continuation = [&](std::size_t k) { return k < left && (byte(k) & 0xC0) == 0x80; };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))
            return 0; // overlong, or a surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
            return 0; // overlong, or past U+10FFFF
        return 4;
    }
    return 0;
}

// A whole text is checked by simdjson's validator, a word at a time; the
// sequence length above is for readers that must say where a text breaks.
bool isValidUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

}
