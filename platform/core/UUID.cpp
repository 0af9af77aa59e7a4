/*
 * Makes UUIDs from random bytes and converts between the 16 bytes and the 36-character text.
 */
#include "platform/core/UUID.h"
#include "platform/core/ByteScanning.h"

#include <random>

namespace core {

UUID UUID::make()
{
    // The operating system's randomness, never the seedable test generator:
    // identifiers must not repeat across runs.
    thread_local std::random_device device;
    UUID uuid;
    // Each draw supplies four bytes, lowest first.
    for (std::size_t i = 0; i < 16; i += 4) {
        std::uint32_t word = device();
        for (std::size_t b = 0; b < 4; ++b)
            uuid.m_bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    // The high four bits become the version, 4: 0xAB turns into 0x4B.
    uuid.m_bytes[6] = static_cast<std::uint8_t>((uuid.m_bytes[6] & 0x0F) | 0x40);
    // The top two bits become 10, the variant: 0xFF turns into 0xBF.
    uuid.m_bytes[8] = static_cast<std::uint8_t>((uuid.m_bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::optional<UUID> UUID::parse(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    UUID uuid;
    std::size_t byte = 0;
    // The length check and fixed dash positions keep i + 1 within the text and byte below 16: 36
    // characters less 4 dashes make 16 pairs.
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        uuid.m_bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return uuid;
}

std::string UUID::string() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes go before these bytes, matching text positions 8, 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(digits[m_bytes[i] >> 4]);
        out.push_back(digits[m_bytes[i] & 0xF]);
    }
    return out;
}

}
