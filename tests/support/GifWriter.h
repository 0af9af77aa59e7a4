#pragma once

// Animated GIFs written in the test with giflib's encoder, so players and
// screens have animations whose frames and timing are known.

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hvq::testing {

struct GifColor {
    std::uint8_t r, g, b;
};

struct GifTestFrame {
    // Fills the whole picture.
    GifColor color;
    int delayCentiseconds = 10;
    int disposal = 0;
};

// repeats: the looping extension's count (0 for ever); none writes no
// looping extension.
core::Data writeAnimatedGIF(
    int width, int height, std::vector<GifTestFrame> const& frames, std::optional<int> repeats = std::nullopt);

}
