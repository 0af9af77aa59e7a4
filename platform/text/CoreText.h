#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/text/AttributedString.h"

#include <memory>
#include <vector>

namespace text {
class LayoutManager;
class TextStorage;
}

// The Core Text facade: the same typesetter with Core Text's rules (no
// padding, the font's leading always, no extra line, a line only where its
// whole height fits, clipping paths cut out like exclusions) and its y-up
// coordinates.
namespace text::ct {

// A signed range: a fit that places nothing starts at -1.
struct Range {
    long location = 0;
    long length = 0;
    bool operator==(Range const&) const = default;
};

struct FrameAttributes {
    // Areas of the frame's path text stays out of, in the path's coordinates
    // (by their bounds).
    std::vector<gfx::Path> clippingPaths;
};

class Frame;

class Line {
public:
    Range stringRange() const { return m_range; }
    // Width with trailing white space; ascent and descent positive.
    double typographicBounds(double* ascent = nullptr, double* descent = nullptr, double* leading = nullptr) const;
    double trailingWhitespaceWidth() const { return m_width - m_usedWidth; }

private:
    friend class Frame;
    friend class Framesetter;
    Range m_range;
    double m_width = 0;
    double m_usedWidth = 0;
    double m_ascent = 0;
    double m_descent = 0;
    double m_leading = 0;
    std::size_t m_fragment = 0;
};

class Frame {
public:
    Range visibleStringRange() const { return m_visible; }
    gfx::Path const& path() const { return m_path; }
    std::vector<Line> const& lines() const { return m_lines; }
    // Baseline origins relative to the path's bounding box, y up.
    std::vector<gfx::Point> const& lineOrigins() const { return m_origins; }
    // Draws in a y-up space (callers flip the canvas as on the device); each
    // line draws its glyphs upright.
    void draw(gfx::Canvas& canvas) const;

private:
    friend class Framesetter;
    Range m_visible;
    gfx::Path m_path;
    gfx::Rect m_bounds;
    std::vector<Line> m_lines;
    std::vector<gfx::Point> m_origins;
    std::shared_ptr<TextStorage> m_storage;
    std::shared_ptr<LayoutManager> m_layout;
};

class Framesetter {
public:
    explicit Framesetter(AttributedString string);
    ~Framesetter();

    AttributedString const& attributedString() const { return m_string; }
    // Laid out from range.location (length 0: to the end) in a rect of the
    // constraints' size: the widest placed line without its trailing white
    // space and the placed height. fitRange gets the placed characters, or
    // location -1 when none is placed.
    gfx::Size suggestFrameSize(
        Range range, FrameAttributes const& attributes, gfx::Size constraints, Range* fitRange = nullptr) const;
    // Null when the range starts past the end of the text.
    std::shared_ptr<Frame> createFrame(Range range, gfx::Path const& path, FrameAttributes const& attributes) const;

private:
    std::shared_ptr<Frame> layOut(Range range, gfx::Rect bounds, FrameAttributes const& attributes) const;

    AttributedString m_string;
};

}
