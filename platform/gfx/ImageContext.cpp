/*
 * Draws into a Cairo surface of whole pixels and copies it out on request. The constructor settles
 * m_valid once; an invalid context still gets a 1x1 surface, so canvas() has something to refer
 * to.
 */
#include "platform/gfx/ImageContext.h"

#include "platform/gfx/ImageCodecs.h"

#include <cairo.h>

#include <cmath>

namespace gfx {

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : m_scale(std::isfinite(scale) && scale > 0 ? scale : 1)
    , m_opaque(opaque)
{
    double w = size.width * m_scale, h = size.height * m_scale;
    // Sizes a hair over a whole pixel from rounding are not a pixel more.
    auto pixels = [](double v) { return std::isfinite(v) && v > 0 ? std::ceil(v - 1e-9) : 0.0; };
    // At scale 3, 10.1 points make 30.3 and so 31 pixels, while 30.0000000001 stays 30.
    double pw = pixels(w), ph = pixels(h);
    // The cap at 1e9 keeps the cast to an integer defined for huge doubles and is still refused as
    // too large.
    if (pw >= 1 && ph >= 1
        && !codecs::checkDimensions(std::int64_t(std::min(pw, 1e9)), std::int64_t(std::min(ph, 1e9)))) {
        m_pixels = { int(pw), int(ph) };
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_pixels.width, m_pixels.height);
        m_valid = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
    }
    if (!m_valid) {
        cairo_surface_destroy(m_surface);
        m_pixels = {};
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    }
    cairo_t* cr = cairo_create(m_surface);
    if (!m_valid) {
        // Nothing drawn here may show anywhere.
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
    } else if (opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, m_scale, m_scale);
    m_canvas = std::make_unique<CairoCanvas>(cr, m_scale);
    cairo_destroy(cr);
}

ImageContext::~ImageContext()
{
    // The canvas goes before the surface it draws on; left to member destruction it would go
    // after.
    m_canvas.reset();
    cairo_surface_destroy(m_surface);
}

std::shared_ptr<Image> ImageContext::image() const
{
    if (!m_valid)
        return nullptr;
    cairo_surface_flush(m_surface);
    auto copy = codecs::createSurface(m_pixels.width, m_pixels.height);
    if (!copy.ok())
        return nullptr;
    cairo_t* cr = cairo_create(copy->get());
    // SOURCE replaces the pixels, alpha included, instead of blending. Copying keeps later drawing
    // out of the snapshot.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::fromSurface(
        copy->get(), m_scale, m_opaque ? AlphaInfo::NoneSkipFirst : AlphaInfo::PremultipliedFirst);
}

}
