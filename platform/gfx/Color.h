#pragma once

#include <optional>
#include <string_view>

namespace gfx {

// An sRGB colour with straight (not premultiplied) alpha, components 0...1.
// Equality compares the four components exactly, as the platform's colours do.
class Color {
public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1.0)
        : m_red(red)
        , m_green(green)
        , m_blue(blue)
        , m_alpha(alpha)
    {
    }

    static constexpr Color rgba(double red, double green, double blue, double alpha = 1.0)
    {
        return { red, green, blue, alpha };
    }
    // Components given on the 0...255 scale, as colour constants are written.
    static constexpr Color rgba255(double red, double green, double blue, double alpha = 1.0)
    {
        return { red / 255.0, green / 255.0, blue / 255.0, alpha };
    }
    static constexpr Color white(double white, double alpha = 1.0) { return { white, white, white, alpha }; }
    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color whiteColor() { return { 1, 1, 1, 1 }; }

    // "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" optional; nullopt for anything else.
    static std::optional<Color> fromHex(std::string_view hex);

    constexpr double red() const { return m_red; }
    constexpr double green() const { return m_green; }
    constexpr double blue() const { return m_blue; }
    constexpr double alpha() const { return m_alpha; }

    constexpr Color withAlpha(double alpha) const { return { m_red, m_green, m_blue, alpha }; }

    // The white level and alpha when the colour is a grey, as the platform
    // answers for colours made in the grey space.
    std::optional<double> whiteLevel() const;

    constexpr bool operator==(Color const&) const = default;

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
};

}
