#pragma once

// Pixel comparisons for the drawing tests of several folders.
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <cairo.h>
#include <cstring>
#include <string>
#include <vector>

namespace hvq::testing {

// The first pixel where two images differ, with both values, or "".
inline std::string firstDifference(gfx::Image const& a, gfx::Image const& b)
{
    if (a.pixelSize() != b.pixelSize())
        return "the sizes differ";
    auto const* p = cairo_image_surface_get_data(a.surface());
    auto const* q = cairo_image_surface_get_data(b.surface());
    auto strideA = std::size_t(cairo_image_surface_get_stride(a.surface()));
    auto strideB = std::size_t(cairo_image_surface_get_stride(b.surface()));
    auto rowBytes = std::size_t(a.pixelSize().width) * 4;
    for (int y = 0; y < a.pixelSize().height; ++y) {
        // Rows compared whole first: the images are large and mostly equal.
        if (std::memcmp(p + std::size_t(y) * strideA, q + std::size_t(y) * strideB, rowBytes) == 0)
            continue;
        for (int x = 0; x < a.pixelSize().width; ++x) {
            auto u = a.pixel(x, y), v = b.pixel(x, y);
            if (u.red != v.red || u.green != v.green || u.blue != v.blue || u.alpha != v.alpha)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(u.red) + ","
                    + std::to_string(u.green) + "," + std::to_string(u.blue) + "," + std::to_string(u.alpha)
                    + " instead of " + std::to_string(v.red) + "," + std::to_string(v.green) + ","
                    + std::to_string(v.blue) + "," + std::to_string(v.alpha);
        }
    }
    return {};
}

// The sum of the rects' areas (overlaps counted twice).
inline double area(std::vector<gfx::Rect> const& rects)
{
    double sum = 0;
    for (auto const& r : rects)
        sum += r.width() * r.height();
    return sum;
}

}
