#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <memory>
#include <optional>
#include <string_view>

namespace gfx {
class Image;
}

// UIImage's additions (HVQAdditions, Coloring).
// A 1 x 1 point image of the colour, at the screen's scale.
std::shared_ptr<gfx::Image> imageFromColor(gfx::Color color);
// The named image in template rendering mode, or null.
std::shared_ptr<gfx::Image> templateImageNamed(std::string_view name);
// True for the alpha kinds without alpha (None, NoneSkipLast, NoneSkipFirst) and Only.
bool isOpaque(gfx::Image const& image);
// (floor(width), floor(width / w * h)); zero for a width of 0 or less.
gfx::Size proportionalSizeScaledToWidth(gfx::Image const& image, double width);
// Null when a side is 0 or less. Otherwise the image drawn at screen scale,
// scaled to the width with both sides floored (the height only has to be positive).
std::shared_ptr<gfx::Image> imageResizedToSize(gfx::Image const& image, gfx::Size size, bool opaque);
// The named image with its shape filled in the colour, at its own scale;
// null for an empty name, no colour or a missing image.
std::shared_ptr<gfx::Image> imageNamed(std::string_view name, std::optional<gfx::Color> tintColor);
