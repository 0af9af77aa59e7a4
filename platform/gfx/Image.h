#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

inline constexpr std::string_view ImageErrorDomain = "com.hovaquin.gfx.image";
enum ImageErrorCode : std::int64_t {
    ImageErrorUnknownFormat = 1,
    ImageErrorDamaged = 2,
    ImageErrorTooLarge = 3,
    ImageErrorEncoding = 4,
};

// Decoded images larger than this many pixels (all frames of an animation
// together) are refused rather than allocated: a few bytes of header can
// claim gigabytes.
inline constexpr std::int64_t MaximumImagePixels = 100'000'000;
// Cairo's own limit on either side of an image surface.
inline constexpr int MaximumImageSide = 32767;

// How the pixels were stored by the source, in the platform's numbering; it
// decides whether an image counts as opaque.
enum class AlphaInfo : int {
    None = 0,
    PremultipliedLast = 1,
    PremultipliedFirst = 2,
    Last = 3,
    First = 4,
    NoneSkipLast = 5,
    NoneSkipFirst = 6,
    Only = 7,
};

enum class RenderingMode : int {
    Automatic = 0,
    AlwaysOriginal = 1,
    AlwaysTemplate = 2,
};

// One pixel with straight alpha, 0...255.
struct Pixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    constexpr bool operator==(Pixel const&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;

    constexpr bool operator==(PixelSize const&) const = default;
};

// An immutable bitmap. Pixels live in a Cairo image surface in
// CAIRO_FORMAT_ARGB32 (premultiplied, native-endian 32-bit words), so the
// canvas draws it without conversion. An animated GIF is the first frame
// with every frame (each an Image) and their durations beside it.
// Immutable once made, so safe to share across threads: the surface is
// flushed when the image is made and readers never flush it again (a flush
// edits the surface's snapshot list).
class Image {
public:
    // JPEG, PNG or GIF by their signatures. Size in points is pixels / scale.
    static core::Result<std::shared_ptr<Image>> decode(std::span<std::uint8_t const> bytes, double scale = 1);
    static core::Result<std::shared_ptr<Image>> decode(std::string_view bytes, double scale = 1);

    // The bundle's image of that name ("name", "name.png", "name.jpg"): the
    // "@2x" file when scale is 2 or more and there is one, else the plain
    // file at scale 1. Cached by name and scale; nullptr when missing or
    // undecodable.
    static std::shared_ptr<Image> named(std::string_view name, double scale = 2);
    static void resetCacheForTesting();

    // Takes a reference to an ARGB32 image surface (ImageContext's).
    static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface, double scale, AlphaInfo alphaInfo);
    // A width x height pixel image filled with the colour (for colour swatches and tests).
    static std::shared_ptr<Image> filled(PixelSize pixels, Color color, double scale = 1);

    ~Image();
    Image(Image const&) = delete;
    Image& operator=(Image const&) = delete;

    Size size() const;
    double scale() const { return m_scale; }
    PixelSize pixelSize() const;
    // The source's kind, not the storage's: JPEG NoneSkipLast; PNG None, or
    // Last with an alpha channel or transparent colour; GIF PremultipliedLast
    // with a transparent index or undrawn pixels, else NoneSkipLast; drawn
    // images PremultipliedFirst, or NoneSkipFirst when opaque.
    AlphaInfo alphaInfo() const { return m_alphaInfo; }
    RenderingMode renderingMode() const { return m_renderingMode; }
    EdgeInsets capInsets() const { return m_capInsets; }
    bool isResizable() const { return m_resizable; }

    // Copies sharing the pixels.
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;
    std::shared_ptr<Image> resizable(EdgeInsets capInsets) const;

    // Every frame of an animation, first to last; empty for a still image.
    std::vector<std::shared_ptr<Image>> const& frames() const { return m_frames; }
    // Seconds each frame shows, beside frames().
    std::vector<double> const& frameDurations() const { return m_frameDurations; }
    double duration() const;

    Pixel pixel(int x, int y) const;
    cairo_surface_t* surface() const { return m_surface; }

    core::Result<core::Data> encodePNG() const;
    // quality 0...1.
    core::Result<core::Data> encodeJPEG(double quality) const;

private:
    Image(cairo_surface_t* surface, double scale, AlphaInfo alphaInfo);
    std::shared_ptr<Image> copy() const;

    cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    AlphaInfo m_alphaInfo = AlphaInfo::None;
    RenderingMode m_renderingMode = RenderingMode::Automatic;
    EdgeInsets m_capInsets;
    bool m_resizable = false;
    std::vector<std::shared_ptr<Image>> m_frames;
    std::vector<double> m_frameDurations;
};

}
