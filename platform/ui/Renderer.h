#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Image;
class Canvas;
}

namespace ui {

inline constexpr std::string_view RendererErrorDomain = "com.hovaquin.ui.renderer";
enum RendererErrorCode : std::int64_t {
    RendererErrorTooLarge = 1, // the image would pass the image limits
    RendererErrorEmpty = 2, // nothing to draw into (a zero size)
    RendererErrorWrite = 3,
};

struct RenderOptions {
    // 0 takes the main screen's scale.
    double scale = 0;
    // A 20-point status-bar strip over the top of the window.
    bool statusBar = false;
};

// Draws a view tree with Cairo: presentation values, back to front, depth
// first, each view as shadow, alpha group, clip, background, layer
// contents, display list, sublayers, border, subviews; then the window's
// overlay. The image is the view's size times the scale.
class Renderer {
public:
    static core::Result<std::shared_ptr<gfx::Image>> render(Window& window, RenderOptions options = {});
    // A view's subtree on its own, at its bounds (snapshots).
    static core::Result<std::shared_ptr<gfx::Image>> renderView(View& view, RenderOptions options = {});
    // Renders and writes a PNG atomically.
    static core::Result<void> writePNG(Window& window, std::string const& path, RenderOptions options = {});
    static core::Result<void> writePNG(gfx::Image const& image, std::string const& path);

    // One view and its subtree into a canvas already in the view's
    // superview space (the window host and tests draw through this).
    static void drawView(View& view, gfx::Canvas& canvas);

    // Where an image of imageSize goes in bounds for a content mode.
    static gfx::Rect contentRect(ContentMode mode, gfx::Size imageSize, gfx::Rect bounds);
};

// A window's pixels kept from one frame to the next, so that a frame
// redraws only what changed. Each frame notes, for every view drawn, where
// it paints on the surface and everything its paint depends on (geometry,
// clips and alpha groups above it, colours, contents, the version of its
// drawing, its sublayers, its place in the painting order); the pixels of
// views that appeared, went or differ from the last frame are redrawn,
// each region drawn as a whole frame would draw it there. Main thread only.
class FrameRenderer {
public:
    // 0 takes the main screen's scale.
    explicit FrameRenderer(double scale = 0);
    ~FrameRenderer();
    FrameRenderer(FrameRenderer const&) = delete;
    FrameRenderer& operator=(FrameRenderer const&) = delete;

    // Commits the window and brings the kept pixels up to date; answers the
    // rects (device pixels) whose pixels changed: none when nothing did, the
    // whole surface for the first frame and after a resize or invalidate().
    // A scroll of a clipping view moves the pixels that stay and draws only
    // the strip shown and what changed.
    core::Result<std::vector<gfx::Rect>> draw(Window& window, RenderOptions options = {});
    // The rects the last frame drew (within those it changed; the rest moved).
    std::vector<gfx::Rect> const& drawnRects() const;
    // The next frame is drawn whole.
    void invalidate();

    // The kept pixels: premultiplied ARGB, 32 bits a pixel, rows of stride
    // bytes; null before the first frame. A scroll may move where they
    // start, so they are read anew after each frame.
    unsigned char const* pixels() const;
    int stride() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // A copy of the kept pixels.
    std::shared_ptr<gfx::Image> image() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
