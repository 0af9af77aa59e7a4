#pragma once

// The decoders and encoders behind Image; not for use outside gfx.

#include "platform/core/Result.h"
#include "platform/gfx/Image.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gfx::codecs {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct Decoded {
    SurfacePtr surface;
    AlphaInfo alphaInfo = AlphaInfo::None;
    // Animation frames (more than one), each with its duration in seconds.
    std::vector<SurfacePtr> frames;
    std::vector<double> durations;
    // GIF only, beside frames: each frame's disposal as stored (0...7), and
    // how many times the animation plays (0 for ever; once without the
    // looping extension).
    std::vector<int> disposals;
    int loopCount = 1;
};

core::Error imageError(ImageErrorCode code, std::string_view message);
// Refuses sizes past Cairo's side limit or MaximumImagePixels.
std::optional<core::Error> checkDimensions(std::int64_t width, std::int64_t height);
// A cleared ARGB32 surface, or the error Cairo gave.
core::Result<SurfacePtr> createSurface(int width, int height);

bool isPNG(std::span<std::uint8_t const> bytes);
bool isJPEG(std::span<std::uint8_t const> bytes);
bool isGIF(std::span<std::uint8_t const> bytes);

// With the pixels dropped the data is read one row at a time and refused
// exactly as a decode would refuse it; the result then holds no surface.
enum class Pixels { Kept, Dropped };
core::Result<Decoded> decodePNG(std::span<std::uint8_t const> bytes, Pixels pixels = Pixels::Kept);
core::Result<Decoded> decodeJPEG(std::span<std::uint8_t const> bytes, Pixels pixels = Pixels::Kept);
core::Result<Decoded> decodeGIF(std::span<std::uint8_t const> bytes);

// Opaque writes RGB, else RGBA with straight alpha.
core::Result<core::Data> encodePNG(cairo_surface_t* surface, bool opaque);
core::Result<core::Data> encodeJPEG(cairo_surface_t* surface, int quality);

}
