#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/text/ParagraphStyle.h"

#include <cstddef>
#include <vector>

namespace text {

class LayoutManager;

// A region text is laid out in: a size, the paths text flows around, the
// padding at both ends of every line fragment and a line limit. Every change
// of size or exclusions invalidates the layout of its manager, even an equal
// one, as the platform does; callers compare before setting.
class TextContainer {
public:
    // The platform's "unlimited" extent.
    static constexpr double Unlimited = 3.40282347e38;

    explicit TextContainer(gfx::Size size = { Unlimited, Unlimited });
    TextContainer(TextContainer const&) = delete;
    TextContainer& operator=(TextContainer const&) = delete;

    gfx::Size size() const { return m_size; }
    void setSize(gfx::Size size);
    std::vector<gfx::Path> const& exclusionPaths() const { return m_exclusionPaths; }
    void setExclusionPaths(std::vector<gfx::Path> paths);
    double lineFragmentPadding() const { return m_lineFragmentPadding; }
    void setLineFragmentPadding(double padding);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // 0 = no limit.
    std::size_t maximumNumberOfLines() const { return m_maximumNumberOfLines; }
    void setMaximumNumberOfLines(std::size_t lines);
    bool widthTracksTextView() const { return m_widthTracksTextView; }
    void setWidthTracksTextView(bool value) { m_widthTracksTextView = value; }
    bool heightTracksTextView() const { return m_heightTracksTextView; }
    void setHeightTracksTextView(bool value) { m_heightTracksTextView = value; }

    LayoutManager* layoutManager() const { return m_layoutManager; }

    // The first free part (from the left) of the proposed rect once the exclusions (by their
    // bounds) and the container's edges are taken off; the part to its right
    // goes to remaining. The zero rect when nothing usable is left.
    gfx::Rect lineFragmentRectForProposedRect(gfx::Rect proposed, gfx::Rect* remaining = nullptr) const;

    // The free x-extents of the band [top, bottom) between left and right, in
    // order; extents narrower than 2 × padding + 1 are dropped. blockingBottom
    // gets the smallest bottom edge of the exclusions crossing the band (or
    // the container's height when none do).
    struct Segment {
        double x = 0;
        double width = 0;
    };
    void freeSegments(
        double top, double bottom, double left, double right, std::vector<Segment>& out, double* blockingBottom) const;

private:
    friend class LayoutManager;
    void invalidate();

    gfx::Size m_size;
    std::vector<gfx::Path> m_exclusionPaths;
    // The exclusions' bounds by their edges, as every line reads them.
    struct Exclusion {
        double minX, minY, maxX, maxY, width;
    };
    std::vector<Exclusion> m_exclusions;
    double m_lineFragmentPadding = 5;
    LineBreakMode m_lineBreakMode = LineBreakMode::WordWrapping;
    std::size_t m_maximumNumberOfLines = 0;
    bool m_widthTracksTextView = false;
    bool m_heightTracksTextView = false;
    LayoutManager* m_layoutManager = nullptr;
};

}
