/*
 * Makes images from encoded bytes, bundle files, existing Cairo surfaces or a plain colour, and
 * reads or encodes their pixels. Each route ends in the private constructor, which takes over one
 * reference to a surface that the destructor gives back. Variants made through copy() share that
 * surface and differ only in their settings. Lookups by name go through a process-wide cache
 * guarded by one mutex, which is not held while files are read and decoded.
 */
#include "platform/gfx/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/gfx/ImageCodecs.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

namespace gfx {

namespace {

    // Must be held for every use of namedCache(), including the lookup that follows the call.
    std::mutex& namedMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Cached by name and scale; failures are cached too, as the platform
    // does not look again for a missing image.
    std::map<std::pair<std::string, double>, std::shared_ptr<Image>>& namedCache()
    {
        static std::map<std::pair<std::string, double>, std::shared_ptr<Image>> cache;
        return cache;
    }

    // Rejects NaN, infinities, zero and negatives; the constructor then uses 1, so size() can
    // divide by the scale.
    bool validScale(double scale) { return std::isfinite(scale) && scale > 0; }

}

Image::Image(cairo_surface_t* surface, double scale, AlphaInfo alphaInfo)
    : m_surface(surface)
    , m_scale(validScale(scale) ? scale : 1)
    , m_alphaInfo(alphaInfo)
{
}

Image::~Image() { cairo_surface_destroy(m_surface); }

core::Result<std::shared_ptr<Image>> Image::decode(std::string_view bytes, double scale)
{
    return decode(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()), scale);
}

core::Result<std::shared_ptr<Image>> Image::decode(std::span<std::uint8_t const> bytes, double scale)
{
    // Starts as the error, which stands when no signature matches.
    core::Result<codecs::Decoded> decoded = codecs::imageError(ImageErrorUnknownFormat, "The data is not an image.");
    if (codecs::isPNG(bytes))
        decoded = codecs::decodePNG(bytes);
    else if (codecs::isJPEG(bytes))
        decoded = codecs::decodeJPEG(bytes);
    else if (codecs::isGIF(bytes))
        decoded = codecs::decodeGIF(bytes);
    if (!decoded.ok())
        return decoded.error();

    auto& d = decoded.value();
    // release() passes the surface's reference to the new image, so it is not given back twice.
    std::shared_ptr<Image> image(new Image(d.surface.release(), scale, d.alphaInfo));
    // Each frame is an Image of its own with the same scale. For a still image the list is empty.
    for (auto& frame : d.frames)
        image->m_frames.push_back(std::shared_ptr<Image>(new Image(frame.release(), scale, d.alphaInfo)));
    image->m_frameDurations = std::move(d.durations);
    return image;
}

std::shared_ptr<Image> Image::named(std::string_view name, double scale)
{
    if (name.empty())
        return nullptr;
    // The key is the name as given, so "icon" and "icon.png" have separate entries.
    std::string key(name);
    {
        std::lock_guard lock(namedMutex());
        auto found = namedCache().find({ key, scale });
        if (found != namedCache().end())
            return found->second;
    }

    std::string base = key;
    std::vector<std::string> extensions = { "png", "jpg", "jpeg", "gif" };
    for (std::string_view ext : { ".png", ".jpg", ".jpeg", ".gif" }) {
        // A known extension is cut off and becomes the only one tried. The size test leaves a name
        // that is just ".png" whole.
        if (base.size() > ext.size() && base.ends_with(ext)) {
            base.resize(base.size() - ext.size());
            extensions = { std::string(ext.substr(1)) };
            break;
        }
    }
    std::vector<std::pair<std::string, double>> candidates;
    if (scale >= 2)
        candidates.push_back({ base + "@2x", 2 });
    candidates.push_back({ base, 1 });

    std::shared_ptr<Image> image;
    for (auto const& [file, fileScale] : candidates) {
        for (auto const& ext : extensions) {
            auto path = core::Bundle::main().pathForResource(file, ext);
            if (!path)
                continue;
            auto bytes = core::readFile(*path);
            if (!bytes.ok()) {
                core::log::warning("Image {} unreadable: {}", *path, bytes.error().localizedDescription());
                // An unreadable or undecodable file does not end the search; the next extension or
                // the plain file may still serve.
                continue;
            }
            auto decoded = decode(*bytes, fileScale);
            if (!decoded.ok()) {
                core::log::warning("Image {} undecodable: {}", *path, decoded.error().localizedDescription());
                continue;
            }
            image = *decoded;
            break;
        }
        if (image)
            break;
    }
    std::lock_guard lock(namedMutex());
    // Two threads may both have decoded the same name. try_emplace keeps the first entry, so both
    // get the same image, and a null result is stored too.
    return namedCache().try_emplace({ key, scale }, image).first->second;
}

void Image::resetCacheForTesting()
{
    std::lock_guard lock(namedMutex());
    namedCache().clear();
}

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, double scale, AlphaInfo alphaInfo)
{
    // Other surface kinds and formats are refused because the readers here access the pixels as
    // 32-bit ARGB words.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    cairo_surface_flush(surface);
    // The pixels are shared, not copied, so the caller must not draw on the surface afterwards.
    return std::shared_ptr<Image>(new Image(cairo_surface_reference(surface), scale, alphaInfo));
}

std::shared_ptr<Image> Image::filled(PixelSize pixels, Color color, double scale)
{
    if (codecs::checkDimensions(pixels.width, pixels.height))
        return nullptr;
    auto surface = codecs::createSurface(pixels.width, pixels.height);
    if (!surface.ok())
        return nullptr;
    cairo_t* cr = cairo_create(surface->get());
    // SOURCE replaces the pixels, alpha included, instead of blending over what the surface held.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface->get());
    AlphaInfo info = color.alpha() >= 1 ? AlphaInfo::NoneSkipFirst : AlphaInfo::PremultipliedFirst;
    return std::shared_ptr<Image>(new Image(surface->release(), scale, info));
}

Size Image::size() const
{
    PixelSize pixels = pixelSize();
    return { pixels.width / m_scale, pixels.height / m_scale };
}

PixelSize Image::pixelSize() const
{
    return { cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface) };
}

std::shared_ptr<Image> Image::copy() const
{
    std::shared_ptr<Image> image(new Image(cairo_surface_reference(m_surface), m_scale, m_alphaInfo));
    image->m_renderingMode = m_renderingMode;
    image->m_capInsets = m_capInsets;
    image->m_resizable = m_resizable;
    // The frames are shared as they are: a new mode or new cap insets apply to the outer image
    // alone.
    image->m_frames = m_frames;
    image->m_frameDurations = m_frameDurations;
    return image;
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const
{
    auto image = copy();
    image->m_renderingMode = mode;
    return image;
}

std::shared_ptr<Image> Image::resizable(EdgeInsets capInsets) const
{
    auto image = copy();
    image->m_capInsets = capInsets;
    image->m_resizable = true;
    return image;
}

// The 0.0 keeps the sum in double; an integer start would cut off the fractions. A still image
// gives 0.
double Image::duration() const { return std::accumulate(m_frameDurations.begin(), m_frameDurations.end(), 0.0); }

// Undoes the premultiplication for one pixel. Outside the image it returns a transparent black
// pixel.
Pixel Image::pixel(int x, int y) const
{
    PixelSize pixels = pixelSize();
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return {};
    unsigned char const* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    std::uint32_t p = reinterpret_cast<std::uint32_t const*>(data + std::size_t(y) * stride)[x];
    std::uint32_t a = p >> 24;
    auto straight = [a](std::uint32_t c) {
        // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // Alpha 0 avoids the division, and the cap covers a channel larger than its alpha.
        return std::uint8_t(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return { straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff), std::uint8_t(a) };
}

core::Result<core::Data> Image::encodePNG() const
{
    // Decided by the source's kind, without looking at the pixels.
    bool opaque = m_alphaInfo == AlphaInfo::None || m_alphaInfo == AlphaInfo::NoneSkipFirst
        || m_alphaInfo == AlphaInfo::NoneSkipLast;
    return codecs::encodePNG(m_surface, opaque);
}

core::Result<core::Data> Image::encodeJPEG(double quality) const
{
    // clamp would let NaN through, and lround has no defined result for it.
    if (!std::isfinite(quality))
        quality = 1;
    int q = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    // Quality runs from 1 to 100: 0.75 gives 75, and 0 is raised to 1.
    return codecs::encodeJPEG(m_surface, std::max(q, 1));
}

}
