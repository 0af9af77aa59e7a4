#pragma once

// Small images written in the test with the libraries themselves, so every
// decoder path has a fixture whose pixels are known.

#include "platform/core/Value.h"

#include <cstdint>
#include <vector>

namespace gfx::fixtures {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// colorType is a PNG_COLOR_TYPE_*; pixels are width*height straight RGBA,
// reduced to what the colour type keeps (grey takes the red channel).
core::Data writePNG(
    int width, int height, std::vector<Rgba> const& pixels, int colorType, int bitDepth = 8, bool interlaced = false);
// A palette PNG whose entry 0 is fully transparent.
core::Data writePalettePNGWithTransparency();
// A PNG header claiming width x height with one tiny IDAT.
core::Data writePNGHeaderOnly(std::uint32_t width, std::uint32_t height);

core::Data writeJPEG(int width, int height, std::vector<Rgba> const& pixels, bool grey = false, int quality = 95);

struct GifFrame {
    int left, top, width, height;
    std::vector<std::uint8_t> indices;
    int delayCentiseconds = 10;
    int transparentIndex = -1;
    int disposal = 0;
    bool interlaced = false;
};
// Colours of the global table, up to 256.
core::Data writeGIF(int width, int height, std::vector<Rgba> const& palette, std::vector<GifFrame> const& frames);

}
