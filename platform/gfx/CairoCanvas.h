#pragma once

#include "platform/gfx/Canvas.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

// The device-space box around rect (user space) under cairo's current matrix.
Rect deviceBounds(cairo_t* cairo, Rect const& rect);

// Clips to the whole device pixels around rect (user space) grown by margin
// device pixels: a box clip, so what lies inside is drawn as without it.
void clipToDeviceBox(cairo_t* cairo, Rect const& rect, double margin = 0);

// A canvas over a Cairo context (which it references, not owns alone).
// baseScale is device pixels per point of the untransformed canvas: shadow
// offsets and blur are measured in it.
class CairoCanvas final : public Canvas {
public:
    CairoCanvas(cairo_t* cairo, double baseScale = 1);
    ~CairoCanvas() override;
    CairoCanvas(CairoCanvas const&) = delete;
    CairoCanvas& operator=(CairoCanvas const&) = delete;

    cairo_t* cairo() const { return m_cairo; }

    // With this on, a picture drawn scaled is scaled once at its drawn size
    // and place within a device pixel, kept, and copied on later draws:
    // frames then cost a copy, and its pixels come out the same whatever
    // part of it is drawn and after moves by whole device pixels. Only
    // under a transform that scales without flipping and moves, in the
    // normal blend mode, with antialiasing, and up to a size; else, and
    // with it off (one-off drawing), the picture is scaled as it is drawn.
    void setKeepsScaledPictures(bool keep) { m_keepsScaledPictures = keep; }
    bool keepsScaledPictures() const { return m_keepsScaledPictures; }
    // Whether a picture drawn into rect under toDevice, the canvas keeping
    // them, has pixels that stay the same drawn in part or moved by whole
    // device pixels (kept, or not scaled at all).
    static bool drawsPictureStably(AffineTransform const& toDevice, Rect const& rect);

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void concat(AffineTransform const& transform) override;
    void clip(Rect const& rect) override;
    void clip(Path const& path) override;
    void fill(Rect const& rect, gfx::Color color) override;
    void fill(Path const& path, gfx::Color color) override;
    void stroke(Path const& path, gfx::Color color, double width) override;
    void setAntialias(bool antialias) override;
    void drawImage(std::shared_ptr<Image const> image, Rect const& rect, double alpha, BlendMode blendMode) override;
    void drawLinearGradient(
        std::vector<GradientStop> const& stops, Point start, Point end, bool extendStart, bool extendEnd) override;
    void drawGlyphs(std::shared_ptr<GlyphFace const> face, double size, std::vector<Glyph> const& glyphs,
        gfx::Color color) override;
    void setShadow(std::optional<Shadow> shadow) override;
    void setBlendMode(BlendMode mode) override;

private:
    struct State {
        std::optional<Shadow> shadow;
        BlendMode blendMode = BlendMode::Normal;
        // Under a transform that cannot be inverted nothing shows.
        bool degenerate = false;
    };
    void addPath(Path const& path);
    // Runs draw once for the shadow's shape, when there is a shadow, and
    // once for real; bounds (user space) is where draw reaches, if known.
    template<typename Draw> void withShadow(std::optional<Rect> bounds, Draw const& draw);
    void drawImageInto(std::shared_ptr<Image const> const& image, Rect const& rect);
    // Source pixels sx..sx+sw, sy..sy+sh into to through the kept
    // pictures; false when they do not take it.
    bool drawKeptPiece(
        std::shared_ptr<Image const> const& image, double sx, double sy, double sw, double sh, Rect const& to);

    cairo_t* m_cairo;
    double m_baseScale;
    bool m_keepsScaledPictures = false;
    State m_state;
    std::vector<State> m_saved;
};

}
