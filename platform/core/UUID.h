/*
 * Holds a UUID as 16 bytes in text order, obtained by drawing a random one or parsing text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class UUID {
public:
    // A random (version 4) UUID.
    static UUID make();
    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", either case.
    static std::optional<UUID> parse(std::string_view text);

    // Upper-case 8-4-4-4-12.
    std::string string() const;
    std::array<std::uint8_t, 16> const& bytes() const { return m_bytes; }

    bool operator==(UUID const&) const = default;

private:
    // Private, so outside code cannot default-construct an all-zero UUID.
    UUID() = default;
    std::array<std::uint8_t, 16> m_bytes {};
};

}
