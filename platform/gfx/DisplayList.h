/*
 * Holds drawing calls as plain values, one struct for each kind of call, in a variant that can be
 * stored, compared and replayed. RecordingCanvas turns each Canvas call into such a value and
 * appends it to its DisplayList, without drawing or working out any transform. The list can then
 * be taken from the recorder, asked for the box it paints, or replayed on another canvas. Each
 * change to a list drops its cached box and gives it a new version, so both stay true to the
 * calls.
 */
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace gfx {

namespace op {
    struct Save {
        bool operator==(Save const&) const = default;
    };
    struct Restore {
        bool operator==(Restore const&) const = default;
    };
    struct Translate {
        // In the user space current at this point of the list, so the op has meaning only after
        // those before it.
        double dx, dy;
        bool operator==(Translate const&) const = default;
    };
    struct Scale {
        double sx, sy;
        bool operator==(Scale const&) const = default;
    };
    struct Concat {
        AffineTransform transform;
        bool operator==(Concat const&) const = default;
    };
    struct ClipRect {
        Rect rect;
        bool operator==(ClipRect const&) const = default;
    };
    struct ClipPath {
        Path path;
        bool operator==(ClipPath const&) const = default;
    };
    struct FillRect {
        Rect rect;
        gfx::Color color;
        bool operator==(FillRect const&) const = default;
    };
    struct FillPath {
        Path path;
        gfx::Color color;
        bool operator==(FillPath const&) const = default;
    };
    struct StrokePath {
        Path path;
        gfx::Color color;
        double width;
        bool operator==(StrokePath const&) const = default;
    };
    struct SetAntialias {
        bool antialias;
        bool operator==(SetAntialias const&) const = default;
    };
    struct DrawImage {
        // Shared ownership keeps the image alive as long as the list. Equality compares the
        // pointer, so two images with the same pixels but made apart are unequal.
        std::shared_ptr<Image const> image;
        Rect rect;
        double alpha;
        // Belongs to this draw and is handed to drawImage() on replay, apart from the mode that
        // SetBlendMode sets.
        BlendMode blendMode;
        bool operator==(DrawImage const&) const = default;
    };
    struct DrawLinearGradient {
        std::vector<GradientStop> stops;
        Point start, end;
        bool extendStart, extendEnd;
        bool operator==(DrawLinearGradient const&) const = default;
    };
    struct DrawGlyphs {
        // Held and compared by pointer, like the image above.
        std::shared_ptr<GlyphFace const> face;
        double size;
        std::vector<Glyph> glyphs;
        gfx::Color color;
        bool operator==(DrawGlyphs const&) const = default;
    };
    struct SetShadow {
        // An empty value is recorded as well: it stands for the call that turns the shadow off.
        std::optional<Shadow> shadow;
        bool operator==(SetShadow const&) const = default;
    };
    struct SetBlendMode {
        BlendMode mode;
        bool operator==(SetBlendMode const&) const = default;
    };
}

using DisplayOp = std::variant<op::Save, op::Restore, op::Translate, op::Scale, op::Concat, op::ClipRect, op::ClipPath,
    op::FillRect, op::FillPath, op::StrokePath, op::SetAntialias, op::DrawImage, op::DrawLinearGradient, op::DrawGlyphs,
    op::SetShadow, op::SetBlendMode>;

// Recorded drawing calls, in order.
class DisplayList {
public:
    std::vector<DisplayOp> const& ops() const { return m_ops; }
    bool isEmpty() const { return m_ops.empty(); }
    // Takes a new version even when the list was already empty, so a cleared list does not pass
    // for an earlier one.
    void clear()
    {
        m_ops.clear();
        m_paintBounds.reset();
        m_version = nextVersion();
    }
    // The one way to add a call. Any other member that changes the ops must also reset the bounds
    // and take a version, or stale drawings would pass as current.
    void append(DisplayOp op)
    {
        m_ops.push_back(std::move(op));
        m_paintBounds.reset();
        m_version = nextVersion();
    }
    // Unique to these calls in this process: a list recorded or changed
    // anew never has the version of another, so drawings compare by it.
    std::uint64_t version() const { return m_version; }
    // Where in user space the calls can change pixels, with room for
    // antialiasing and glyph ink; unboundedRect() when a call reaches its
    // whole clip (an extended gradient, a blend mode that clears outside
    // its shape). The null rect when nothing is drawn.
    Rect paintBounds() const;
    static Rect unboundedRect() { return { -1e7, -1e7, 2e7, 2e7 }; }
    // The calls again, in order; saves left open are closed so the target
    // ends as it began.
    void replay(Canvas& canvas) const;

    // The ops of one kind, for tests.
    template<typename Op> std::vector<Op> opsOfType() const
    {
        // Returns copies in recorded order, so the result outlives changes to the list.
        std::vector<Op> found;
        for (auto const& op : m_ops)
            if (auto const* p = std::get_if<Op>(&op))
                found.push_back(*p);
        return found;
    }

private:
    std::vector<DisplayOp> m_ops;
    static std::uint64_t nextVersion();

    // Filled by the const paintBounds() on its first call; empty means not worked out since the
    // last change. A copied list takes it along, rightly, as its calls are the same.
    mutable std::optional<Rect> m_paintBounds;
    // 0 until the first change; lists that still have it are equally empty.
    std::uint64_t m_version = 0;
};

// Saves and restores are recorded as they come, balanced or not; replay() evens them out.
class RecordingCanvas final : public Canvas {
public:
    DisplayList const& displayList() const { return m_list; }
    // Moves the calls out with their version and leaves a new empty list, so the recorder can be
    // used again at once.
    DisplayList takeDisplayList() { return std::exchange(m_list, {}); }

    void save() override { m_list.append(op::Save {}); }
    void restore() override { m_list.append(op::Restore {}); }
    void translate(double dx, double dy) override { m_list.append(op::Translate { dx, dy }); }
    void scale(double sx, double sy) override { m_list.append(op::Scale { sx, sy }); }
    void concat(AffineTransform const& transform) override { m_list.append(op::Concat { transform }); }
    void clip(Rect const& rect) override { m_list.append(op::ClipRect { rect }); }
    void clip(Path const& path) override { m_list.append(op::ClipPath { path }); }
    void fill(Rect const& rect, gfx::Color color) override { m_list.append(op::FillRect { rect, color }); }
    void fill(Path const& path, gfx::Color color) override { m_list.append(op::FillPath { path, color }); }
    void stroke(Path const& path, gfx::Color color, double width) override
    {
        m_list.append(op::StrokePath { path, color, width });
    }
    void setAntialias(bool antialias) override { m_list.append(op::SetAntialias { antialias }); }
    void drawImage(std::shared_ptr<Image const> image, Rect const& rect, double alpha, BlendMode blendMode) override
    {
        m_list.append(op::DrawImage { std::move(image), rect, alpha, blendMode });
    }
    // The stops are copied into the op, so the caller may change or drop its vector afterwards.
    void drawLinearGradient(
        std::vector<GradientStop> const& stops, Point start, Point end, bool extendStart, bool extendEnd) override
    {
        m_list.append(op::DrawLinearGradient { stops, start, end, extendStart, extendEnd });
    }
    void drawGlyphs(
        std::shared_ptr<GlyphFace const> face, double size, std::vector<Glyph> const& glyphs, gfx::Color color) override
    {
        m_list.append(op::DrawGlyphs { std::move(face), size, glyphs, color });
    }
    void setShadow(std::optional<Shadow> shadow) override { m_list.append(op::SetShadow { shadow }); }
    void setBlendMode(BlendMode mode) override { m_list.append(op::SetBlendMode { mode }); }

private:
    DisplayList m_list;
};

}
