/*
 * Parses hex colour text into components by way of rgba255(), and tells greys by exact equality of
 * the three channels.
 */
#include "platform/gfx/Color.h"

#include "platform/core/ByteScanning.h"

namespace gfx {

std::optional<Color> Color::fromHex(std::string_view hex)
{
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    int digits[8] = {};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        digits[i] = core::hexDigitValue(hex[i]);
        if (digits[i] < 0)
            return std::nullopt;
    }
    // Times 17 repeats a hex digit: A is 10, and 10 * 17 = 170, which is AA, so "#FA0" equals
    // "#FFAA00".
    if (hex.size() == 3)
        return rgba255(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    auto byte = [&](int i) { return digits[2 * i] * 16 + digits[2 * i + 1]; };
    double alpha = hex.size() == 8 ? byte(3) / 255.0 : 1.0;
    return rgba255(byte(0), byte(1), byte(2), alpha);
}

std::optional<double> Color::whiteLevel() const
{
    if (m_red == m_green && m_green == m_blue)
        return m_red;
    return std::nullopt;
}

}
