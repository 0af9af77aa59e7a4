#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

// Whether the bytes decode as an image, refused exactly as Image::decode
// refuses them (not an image, damaged, cut short, too large), without
// keeping the pixels: a PNG or a JPEG is read one row at a time, so a check
// costs a row, not a whole picture.
core::Result<void> checkImageData(std::span<std::uint8_t const> bytes);
core::Result<void> checkImageData(std::string_view bytes);

}
