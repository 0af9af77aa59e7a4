#pragma once

#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/Image.h"

#include <memory>

namespace gfx {

// An offscreen bitmap of size points at scale pixels per point, drawn
// through canvas() with the origin at the top left, read back by image().
// An opaque context starts black and gives images without alpha; another
// starts clear. A size with no pixels (or past the image limits) gives a
// canvas that draws nowhere and no image. The platform's scale 0 ("the
// screen's") is the caller's to resolve; a scale that is not positive is 1.
class ImageContext {
public:
    ImageContext(Size size, bool opaque, double scale);
    ~ImageContext();
    ImageContext(ImageContext const&) = delete;
    ImageContext& operator=(ImageContext const&) = delete;

    Canvas& canvas() { return *m_canvas; }
    PixelSize pixelSize() const { return m_pixels; }
    double scale() const { return m_scale; }
    // A snapshot of what was drawn so far; nullptr for a context without pixels.
    std::shared_ptr<Image> image() const;

private:
    PixelSize m_pixels;
    double m_scale;
    bool m_opaque;
    bool m_valid = false;
    cairo_surface_t* m_surface = nullptr;
    std::unique_ptr<CairoCanvas> m_canvas;
};

}
