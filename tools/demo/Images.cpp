/*
 * Draws a made-up landscape from a seed and encodes it as PNG or JPEG. renderImage checks the
 * size, lets drawScene paint on a cairo surface, and hands the result to cairo's PNG writer or to
 * encodeJPEG. The random values come from one generator seeded with spec.scene, so renditions of
 * one scene in different sizes show the same picture. A refused size or a failed PNG write gives
 * an empty string.
 */
#include "demo/Images.h"

#include "demo/Random.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace demo {

namespace {

    struct RGB {
        double r, g, b;
    };

    // Braced initialisers run left to right, so red, green and blue take the next three random
    // values in that order.
    RGB colour(Rng& rng, double lo, double hi)
    {
        auto c = [&] { return lo + rng.unit() * (hi - lo); };
        return { c(), c(), c() };
    }

    // The scene is drawn in a 3:2 box of 300 by 200 units and scaled to cover
    // the rendition, centred, as a crop of the original would be.
    void drawScene(cairo_t* cr, ImageSpec const& spec)
    {
        Rng rng(spec.scene);
        double const sceneW = 300, sceneH = 200;
        // The larger ratio makes the scene cover both sides. For 600 by 600 the ratios are 2 and
        // 3, so the scene becomes 900 by 600 and is shifted by -150, cropping 150 pixels at each
        // side.
        double scale = std::max(spec.width / sceneW, spec.height / sceneH);
        cairo_translate(cr, (spec.width - sceneW * scale) / 2, (spec.height - sceneH * scale) / 2);
        cairo_scale(cr, scale, scale);

        // Each random value moves the generator on, so adding or removing one changes what is
        // drawn after it in existing scenes.
        RGB top = colour(rng, 0.2, 0.9), bottom = colour(rng, 0.3, 1.0);
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, sceneH);
        cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
        cairo_rectangle(cr, 0, 0, sceneW, sceneH);
        cairo_set_source(cr, sky);
        cairo_fill(cr);
        cairo_pattern_destroy(sky);

        RGB sun = colour(rng, 0.7, 1.0);
        cairo_arc(cr, 40 + rng.unit() * 220, 30 + rng.unit() * 50, 12 + rng.unit() * 20, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, sun.r, sun.g, sun.b);
        cairo_fill(cr);

        int hills = rng.between(2, 4);
        for (int i = 0; i < hills; ++i) {
            RGB land = colour(rng, 0.05, 0.6);
            // Each hill starts 25 units further down (110, 135, 160, plus a random part) and is
            // painted over the ones before, so it looks nearer.
            double base = 110 + i * 25 + rng.unit() * 15;
            cairo_move_to(cr, 0, sceneH);
            cairo_line_to(cr, 0, base);
            cairo_curve_to(
                cr, 80, base - 40 * rng.unit(), 200, base + 30 * rng.unit() - 30, sceneW, base - 20 * rng.unit());
            cairo_line_to(cr, sceneW, sceneH);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, land.r, land.g, land.b);
            cairo_fill(cr);
        }

        int blocks = rng.between(3, 9);
        for (int i = 0; i < blocks; ++i) {
            RGB c = colour(rng, 0.1, 0.8);
            double w = 8 + rng.unit() * 25, h = 20 + rng.unit() * 70;
            // sceneW - w is the furthest left edge at which the block still fits.
            double x = rng.unit() * (sceneW - w);
            cairo_rectangle(cr, x, sceneH - h, w, h);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.85);
            cairo_fill(cr);
        }
    }

    cairo_status_t appendToString(void* closure, unsigned char const* data, unsigned int length)
    {
        static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // The surface must be in a 32-bit RGB format, already flushed, and of the given size.
    std::string encodeJPEG(cairo_surface_t* surface, int width, int height)
    {
        unsigned char const* pixels = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);

        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // libjpeg allocates the buffer and may replace it as it grows, so both variables are read
        // only after jpeg_finish_compress. The caller has to free it.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set before, and the quality after, or
        // it would be overwritten.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 82, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
        while (cinfo.next_scanline < cinfo.image_height) {
            // Rows lie stride bytes apart, which may be more than width * 4.
            auto const* src
                = reinterpret_cast<std::uint32_t const*>(pixels + static_cast<size_t>(cinfo.next_scanline) * stride);
            for (int x = 0; x < width; ++x) {
                std::uint32_t p = src[x]; // opaque ARGB32, native order
                // A pixel of 0x336699 gives the bytes 0x33, 0x66 and 0x99.
                row[x * 3] = static_cast<unsigned char>(p >> 16);
                row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
                row[x * 3 + 2] = static_cast<unsigned char>(p);
            }
            JSAMPROW rows[1] = { row.data() };
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::string out(reinterpret_cast<char const*>(buffer), size);
        free(buffer);
        return out;
    }

}

std::string renderImage(ImageSpec const& spec)
{
    if (spec.width <= 0 || spec.height <= 0 || spec.width > 8192 || spec.height > 8192)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.width, spec.height);
    // cairo reports failure through an error surface, not a null pointer.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_t* cr = cairo_create(surface);
    drawScene(cr, spec);
    cairo_destroy(cr);
    // Finishes pending drawing before encodeJPEG reads the pixels directly.
    cairo_surface_flush(surface);

    std::string out;
    if (spec.png) {
        // A failed write may have appended part of the image already.
        if (cairo_surface_write_to_png_stream(surface, appendToString, &out) != CAIRO_STATUS_SUCCESS)
            out.clear();
    } else {
        out = encodeJPEG(surface, spec.width, spec.height);
    }
    cairo_surface_destroy(surface);
    return out;
}

}
