#pragma once

#include <cmath>
#include <cstdint>

namespace media {

// A media time as the platform's players give it: a value over a time
// scale, or invalid (nothing there) or indefinite (not known yet, such as
// the duration of an item that has not loaded or of a live stream).
struct Time {
    std::int64_t value = 0;
    std::int32_t timescale = 0;
    enum class Kind : std::uint8_t { Invalid, Numeric, Indefinite } kind = Kind::Invalid;

    static constexpr Time invalid() { return {}; }
    static constexpr Time indefinite() { return { 0, 0, Kind::Indefinite }; }
    static constexpr Time zero() { return { 0, 1, Kind::Numeric }; }
    static constexpr Time make(std::int64_t value, std::int32_t timescale)
    {
        return timescale > 0 ? Time { value, timescale, Kind::Numeric } : invalid();
    }
    // Seconds at the given scale (the players use 1,000,000,000 for positions).
    static Time seconds(double s, std::int32_t timescale = 1'000'000'000)
    {
        if (!std::isfinite(s))
            return invalid();
        return make(std::llround(s * timescale), timescale);
    }

    bool isValid() const { return kind != Kind::Invalid; }
    bool isNumeric() const { return kind == Kind::Numeric; }
    bool isIndefinite() const { return kind == Kind::Indefinite; }
    // NaN unless numeric.
    double toSeconds() const { return isNumeric() ? double(value) / timescale : std::nan(""); }

    bool operator==(Time const&) const = default;
};

}
