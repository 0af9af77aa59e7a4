// PNG through libpng. libpng reports errors by longjmp, so the calls into it
// live in functions holding only plain data; C++ objects stay outside.
#include "platform/gfx/ImageCodecs.h"

#include <fmt/format.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gfx::codecs {

namespace {

    // Cairo treats a pixel as one native 32-bit word while libpng writes single bytes, so the byte
    // order to ask libpng for depends on the machine.
    constexpr bool littleEndian = std::endian::native == std::endian::little;

    // Reached from the callbacks through libpng's error and io pointers. Whatever readPNG
    // allocates for pixels is stored here and not in its locals, because a local changed after
    // setjmp is indeterminate once longjmp has come back. decodePNG releases both on success and
    // on failure.
    struct PngReadState {
        std::uint8_t const* data;
        std::size_t size;
        std::size_t position;
        cairo_surface_t* surface;
        // Set when the pixels are dropped: every row is read into this one.
        bool rowOnly;
        unsigned char* scratchRow;
        bool hasAlpha;
        // Set apart from damage, since readPNG returns false for both.
        bool tooLarge;
        png_uint_32 width;
        png_uint_32 height;
        char message[256];
    };

    // Copies the text, as the pointer need not outlive the callback. Longer messages are cut to
    // 255 characters and a terminator.
    void recordMessage(char (&target)[256], char const* message)
    {
        std::snprintf(target, sizeof target, "%s", message ? message : "unknown error");
    }

    // libpng requires that an error handler never return. This one keeps the text and jumps to the
    // setjmp in readPNG.
    void pngError(png_structp png, png_const_charp message)
    {
        auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
        recordMessage(state->message, message);
        png_longjmp(png, 1);
    }

    void pngWarning(png_structp, png_const_charp) { }

    void pngRead(png_structp png, png_bytep out, std::size_t length)
    {
        auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
        // position never passes size, so the subtraction cannot wrap, whereas position + length
        // could. With size 100 and position 90, a request for 20 bytes exceeds the 10 left and
        // fails before anything is copied.
        if (length > state->size - state->position)
            png_error(png, "The data ends early.");
        std::memcpy(out, state->data + state->position, length);
        state->position += length;
    }

    bool readPNG(PngReadState* state)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, pngError, pngWarning);
        if (!png)
            return false;
        png_infop info = png_create_info_struct(png);
        if (!info) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            return false;
        }
        // Returns 0 when first called and nonzero when pngError jumps back. It has to precede the
        // calls below that may fail; png and info keep their values from here to the jump, so they
        // can still be destroyed.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        png_set_read_fn(png, state, pngRead);
        // Our own size check below says "too large"; libpng's default limit
        // would call such files damaged.
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        png_read_info(png, info);

        // Stored before the check, because decodePNG builds its size error from them.
        state->width = png_get_image_width(png, info);
        state->height = png_get_image_height(png, info);
        // Runs before any pixel memory is allocated. The product is taken in 64 bits, as two
        // 32-bit sides can overflow 32.
        if (state->width > static_cast<png_uint_32>(MaximumImageSide)
            || state->height > static_cast<png_uint_32>(MaximumImageSide)
            || std::int64_t(state->width) * state->height > MaximumImagePixels) {
            state->tooLarge = true;
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        // Read before the transformations are set up, since png_read_update_info rewrites info to
        // describe the converted rows.
        int colorType = png_get_color_type(png, info);
        int bitDepth = png_get_bit_depth(png, info);
        // A palette, gray or RGB file can carry transparency in a tRNS chunk without the alpha bit
        // in its color type. Expanding turns that chunk into a real alpha channel, so it counts as
        // alpha.
        bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        state->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;

        // From here on each format is brought to four 8-bit channels. This step turns palettes
        // into RGB, widens gray of under 8 bits and applies tRNS.
        png_set_expand(png);
        if (bitDepth == 16)
            png_set_scale_16(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        // Cairo's ARGB32 words are B, G, R, A in memory on little-endian machines.
        if (littleEndian) {
            png_set_bgr(png);
            // Without alpha the fourth byte is filled with 255, which makes the pixel opaque and
            // lets premultiply skip it.
            if (!state->hasAlpha)
                png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        } else {
            // A big-endian word has its alpha byte first, so RGBA has to become ARGB.
            if (state->hasAlpha)
                png_set_swap_alpha(png);
            else
                png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
        }
        // Gives 7 for an interlaced file and 1 otherwise. It must be requested before
        // png_read_update_info fixes the row layout.
        int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // png_read_row trusts the destination to be large enough. A width of 100 has to give 400
        // bytes, or rows would run over the scratch row or the surface.
        if (png_get_rowbytes(png, info) != std::size_t(state->width) * 4)
            png_error(png, "Unexpected row layout.");

        unsigned char* pixels = nullptr;
        int stride = 0;
        // Dropping the pixels still decodes every row, so damaged data is noticed; only the
        // surface is spared. Nobody reads what ends up in the scratch row.
        if (state->rowOnly) {
            state->scratchRow = static_cast<unsigned char*>(std::malloc(std::size_t(state->width) * 4));
            if (!state->scratchRow)
                png_error(png, "No memory for the image.");
        } else {
            state->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(state->width), int(state->height));
            // Cairo reports failure through an error surface, not a null pointer, hence the status
            // test.
            if (cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS)
                png_error(png, "No memory for the image.");
            pixels = cairo_image_surface_get_data(state->surface);
            // Cairo may pad rows, so they are addressed by stride and not by width * 4.
            stride = cairo_image_surface_get_stride(state->surface);
        }
        // Each interlace pass visits every row again and fills in more of its pixels, so a row
        // needs the same destination in all passes.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < state->height; ++y)
                png_read_row(png, pixels ? pixels + std::size_t(y) * stride : state->scratchRow, nullptr);
        // Reading to the end catches a file cut short after the pixels.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    // PNG stores straight color, Cairo's ARGB32 wants color multiplied by alpha. Writing to the
    // pixels directly needs the flush before and the mark_dirty after, so that Cairo notices the
    // change.
    void premultiply(cairo_surface_t* surface)
    {
        cairo_surface_flush(surface);
        unsigned char* pixels = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        int width = cairo_image_surface_get_width(surface);
        int height = cairo_image_surface_get_height(surface);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::size_t(y) * stride);
            for (int x = 0; x < width; ++x) {
                std::uint32_t p = row[x];
                std::uint32_t a = p >> 24;
                if (a == 255)
                    continue;
                // Rounds to the nearest value: c = 200 with a = 128 gives (25600 + 127) / 255 =
                // 100. With a = 0 every channel becomes 0.
                auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                row[x] = (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
            }
        }
        cairo_surface_mark_dirty(surface);
    }

    struct PngWriteState {
        core::Data* out;
        char message[256];
    };

    void pngWriteError(png_structp png, png_const_charp message)
    {
        auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
        recordMessage(state->message, message);
        png_longjmp(png, 1);
    }

    // Called with successive pieces of the file, in order, so appending is enough.
    void pngWrite(png_structp png, png_bytep data, std::size_t length)
    {
        auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
        state->out->insert(state->out->end(), data, data + length);
    }

    // Has to exist although there is nothing to flush: given a null flush function, libpng may use
    // its stdio one on the io pointer, which is no FILE here.
    void pngFlush(png_structp) { }

    // rows holds height rows of width RGB or RGBA pixels.
    bool writePNG(PngWriteState* state, std::uint8_t const* rows, int width, int height, bool opaque)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, pngWriteError, pngWarning);
        if (!png)
            return false;
        png_infop info = png_create_info_struct(png);
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            return false;
        }
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_set_write_fn(png, state, pngWrite, pngFlush);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
            opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Rows are packed without padding, as encodePNG lays them out: 10 opaque pixels take 30
        // bytes.
        std::size_t rowBytes = std::size_t(width) * (opaque ? 3 : 4);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rows + std::size_t(y) * rowBytes);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }

}

core::Result<Decoded> decodePNG(std::span<std::uint8_t const> bytes, Pixels pixels)
{
    PngReadState state {};
    state.data = bytes.data();
    state.size = bytes.size();
    state.rowOnly = pixels == Pixels::Dropped;
    bool ok = readPNG(&state);
    // Null unless the pixels were dropped, which free accepts. Done here so that it also happens
    // after an error jump.
    std::free(state.scratchRow);
    SurfacePtr surface(state.surface);
    // Tested before ok, because a too large image leaves no message for the damage error.
    if (state.tooLarge) {
        if (auto error = checkDimensions(state.width, state.height))
            return *error;
    }
    if (!ok)
        return imageError(ImageErrorDamaged, fmt::format("The PNG data is damaged: {}", state.message));
    // Null when the pixels were dropped.
    if (surface)
        premultiply(surface.get());
    Decoded decoded;
    decoded.surface = std::move(surface);
    decoded.alphaInfo = state.hasAlpha ? AlphaInfo::Last : AlphaInfo::None;
    return decoded;
}

// Undoes the premultiplication into a packed RGB or RGBA copy, then hands that to writePNG. The
// surface must have 32-bit pixels with alpha in the top byte.
core::Result<core::Data> encodePNG(cairo_surface_t* surface, bool opaque)
{
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char const* pixels = cairo_image_surface_get_data(surface);
    if (!pixels || width <= 0 || height <= 0)
        return imageError(ImageErrorEncoding, "The image has no pixels to encode.");
    int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> rows(std::size_t(width) * height * channels);
    std::uint8_t* out = rows.data();
    for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(pixels + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            std::uint32_t a = p >> 24;
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Alpha 0 would divide by zero and 255 changes nothing. Otherwise 100 under alpha 128
            // becomes (25500 + 64) / 128 = 199. The min catches a channel above its alpha: 200
            // under 100 would give 510.
            if (!opaque && a != 0 && a != 255) {
                r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
            }
            *out++ = std::uint8_t(r);
            *out++ = std::uint8_t(g);
            *out++ = std::uint8_t(b);
            if (!opaque)
                *out++ = std::uint8_t(a);
        }
    }
    core::Data data;
    PngWriteState state {};
    state.out = &data;
    if (!writePNG(&state, rows.data(), width, height, opaque))
        return imageError(ImageErrorEncoding, fmt::format("The PNG could not be written: {}", state.message));
    return data;
}

}
