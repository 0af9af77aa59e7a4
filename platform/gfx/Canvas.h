#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"

#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace gfx {

class Image;

// Compositing of what is drawn over what is there, in the platform's numbering.
enum class BlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    XOR = 25,
    PlusLighter = 27,
};

// The offset is in the canvas's base space (unaffected by translate and
// scale), as the platform's shadows are; blur is a radius in points.
struct Shadow {
    Size offset;
    double blur = 0;
    gfx::Color color = gfx::Color::rgba(0, 0, 0, 1.0 / 3);

    bool operator==(Shadow const&) const = default;
};

struct GradientStop {
    double location = 0;
    gfx::Color color;

    bool operator==(GradientStop const&) const = default;
};

// Glyph drawing stays with the text layer, which owns the faces: it hands
// the canvas a face through this handle, so gfx needs no font code.
class GlyphFace {
public:
    virtual ~GlyphFace() = default;
    virtual cairo_font_face_t* cairoFontFace() const = 0;
};

struct Glyph {
    unsigned index = 0;
    // The glyph's origin on the baseline, in user space.
    Point position;

    bool operator==(Glyph const&) const = default;
};

// Where views and helpers draw. CairoCanvas draws pixels; RecordingCanvas
// keeps the calls in a DisplayList for tests to read and for replay.
// save() keeps the transform, clip, antialias, blend mode and shadow.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void concat(AffineTransform const& transform) = 0;
    virtual void clip(Rect const& rect) = 0;
    virtual void clip(Path const& path) = 0;
    virtual void fill(Rect const& rect, gfx::Color color) = 0;
    virtual void fill(Path const& path, gfx::Color color) = 0;
    virtual void stroke(Path const& path, gfx::Color color, double width) = 0;
    virtual void setAntialias(bool antialias) = 0;
    // Stretched into rect; a resizable image keeps its caps unstretched.
    virtual void drawImage(
        std::shared_ptr<Image const> image, Rect const& rect, double alpha = 1, BlendMode blendMode = BlendMode::Normal)
        = 0;
    // Fills the clip along start→end; beyond the ends only when extended.
    virtual void drawLinearGradient(std::vector<GradientStop> const& stops, Point start, Point end,
        bool extendStart = false, bool extendEnd = false)
        = 0;
    virtual void drawGlyphs(
        std::shared_ptr<GlyphFace const> face, double size, std::vector<Glyph> const& glyphs, gfx::Color color)
        = 0;
    virtual void setShadow(std::optional<Shadow> shadow) = 0;
    virtual void setBlendMode(BlendMode mode) = 0;
};

}
