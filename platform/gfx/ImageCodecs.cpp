/*
 * Supplies what the decoders and encoders share: errors in the image domain, size limits, Cairo
 * surfaces, and recognising a format from its first bytes.
 */
#include "platform/gfx/ImageCodecs.h"

#include <fmt/format.h>

#include <cstring>

namespace gfx::codecs {

core::Error imageError(ImageErrorCode code, std::string_view message)
{
    return core::Error(std::string(ImageErrorDomain), code, std::string(message));
}

std::optional<core::Error> checkDimensions(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return imageError(ImageErrorDamaged, fmt::format("The image has no pixels ({}x{}).", width, height));
    // The sides are tested before the product, so width * height is only formed from sides within
    // the limit and huge 64-bit values cannot overflow it.
    if (width > MaximumImageSide || height > MaximumImageSide || width * height > MaximumImagePixels)
        return imageError(ImageErrorTooLarge, fmt::format("The image is too large ({}x{} pixels).", width, height));
    return std::nullopt;
}

core::Result<SurfacePtr> createSurface(int width, int height)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked; SurfacePtr releases that surface too.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return imageError(ImageErrorTooLarge,
            fmt::format("No image surface of {}x{} pixels: {}", width, height,
                cairo_status_to_string(cairo_surface_status(surface.get()))));
    return surface;
}

bool isPNG(std::span<std::uint8_t const> bytes)
{
    static constexpr std::uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // The length is tested first, or memcmp would read past the end of short data.
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

bool isJPEG(std::span<std::uint8_t const> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

bool isGIF(std::span<std::uint8_t const> bytes)
{
    return bytes.size() >= 6
        && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

}
