#include "platform/core/Base64.h"

#include <glib.h>

#include <memory>

namespace core {

namespace {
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

    struct GFreeDeleter {
        void operator()(void* p) const { g_free(p); }
    };
}

std::string base64Encode(std::string_view bytes)
{
    std::unique_ptr<gchar, GFreeDeleter> encoded(
        g_base64_encode(reinterpret_cast<guchar const*>(bytes.data()), bytes.size()));
    return encoded ? std::string(encoded.get()) : std::string();
}

std::optional<std::string> base64Decode(std::string_view text)
{
    // GLib's decoder passes over what it does not know, so the text is
    // checked here and handed on without white space, padded in full.
    std::string digits;
    digits.reserve(text.size() + 3);
    int padding = 0;
    int last = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return std::nullopt; // data after padding
        last = sextet(c);
        if (last < 0)
            return std::nullopt;
        digits.push_back(c);
    }
    // A group of one character cannot encode a byte; padding must complete
    // the last group exactly.
    std::size_t rest = digits.size() % 4;
    if (rest == 1 || padding > 2 || (padding > 0 && rest + static_cast<std::size_t>(padding) != 4))
        return std::nullopt;
    if ((rest == 2 && (last & 0xF)) || (rest == 3 && (last & 0x3)))
        return std::nullopt; // non-zero bits that no byte carries
    if (digits.empty())
        return std::string();
    if (rest)
        digits.append(4 - rest, '=');
    gsize length = 0;
    std::unique_ptr<guchar, GFreeDeleter> decoded(g_base64_decode(digits.c_str(), &length));
    return std::string(reinterpret_cast<char const*>(decoded.get()), length);
}

std::string base64URLEncode(std::string_view bytes)
{
    std::string text = base64Encode(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (auto& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

}
