/*
 * Draws rects, paths, images, gradients and glyphs on a Cairo context. Graphics state lives in two
 * places that save() and restore() move together: matrix, clip and operator in Cairo; shadow,
 * blend mode and the degenerate flag in m_state. Fills, strokes, images and glyphs pass through
 * withShadow, which may run their drawing twice, first for the shadow and then for real. Images
 * are split into pieces, and a piece is either painted directly or taken from a process-wide,
 * mutex-guarded cache of scaled pictures.
 */
#include "platform/gfx/CairoCanvas.h"

#include "platform/gfx/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

namespace gfx {

namespace {

    // Some of these operators, such as IN, OUT, DEST_IN and DEST_ATOP, are unbounded in Cairo:
    // they also change pixels outside the shape, as far as the clip reaches. A caller that wants
    // them confined has to clip first.
    cairo_operator_t cairoOperator(BlendMode mode)
    {
        switch (mode) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::ColorDodge:
            return CAIRO_OPERATOR_COLOR_DODGE;
        case BlendMode::ColorBurn:
            return CAIRO_OPERATOR_COLOR_BURN;
        case BlendMode::SoftLight:
            return CAIRO_OPERATOR_SOFT_LIGHT;
        case BlendMode::HardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::Difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Exclusion:
            return CAIRO_OPERATOR_EXCLUSION;
        case BlendMode::Hue:
            return CAIRO_OPERATOR_HSL_HUE;
        case BlendMode::Saturation:
            return CAIRO_OPERATOR_HSL_SATURATION;
        case BlendMode::Color:
            return CAIRO_OPERATOR_HSL_COLOR;
        case BlendMode::Luminosity:
            return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::SourceOut:
            return CAIRO_OPERATOR_OUT;
        case BlendMode::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::DestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::DestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case BlendMode::XOR:
            return CAIRO_OPERATOR_XOR;
        case BlendMode::PlusLighter:
            return CAIRO_OPERATOR_ADD;
        }
        // Reached by a value outside the enumerators, which then draws as Normal.
        return CAIRO_OPERATOR_OVER;
    }

    void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

    // One pass of a box blur over an A8 plane, along rows (step 1) or columns.
    void boxBlur(std::vector<std::uint8_t>& plane, int width, int height, int radius, bool horizontal)
    {
        std::vector<std::uint8_t> out(plane.size());
        if (!horizontal) {
            // Columns a row at a time, with one running sum per column: the
            // same sums as walking each column, in memory order.
            int window = 2 * radius + 1;
            // Each sum starts with rows 0 to radius, the part of the first row's window that lies
            // inside the plane. Rows above the top count as zero, just as at() treats the row
            // case.
            std::size_t w = std::size_t(width);
            std::vector<int> sums(w, 0);
            for (int i = 0; i <= radius && i < height; ++i)
                for (std::size_t x = 0; x < w; ++x)
                    sums[x] += plane[std::size_t(i) * w + x];
            for (int i = 0; i < height; ++i) {
                std::uint8_t* row = out.data() + std::size_t(i) * w;
                // Adding half the window rounds to nearest. With radius 1 the window is 3, and a
                // lone 255 gives (255 + 1) / 3 = 85 in its own row and in the rows on both sides.
                for (std::size_t x = 0; x < w; ++x)
                    row[x] = std::uint8_t((sums[x] + window / 2) / window);
                // Slides the window down by one: the row coming into reach is added and the one
                // falling out is subtracted. Both come from plane, which must stay unblurred until
                // the swap, or the sums would subtract values they never added.
                if (int add = i + radius + 1; add < height) {
                    std::uint8_t const* in = plane.data() + std::size_t(add) * w;
                    for (std::size_t x = 0; x < w; ++x)
                        sums[x] += in[x];
                }
                if (int drop = i - radius; drop >= 0) {
                    std::uint8_t const* in = plane.data() + std::size_t(drop) * w;
                    for (std::size_t x = 0; x < w; ++x)
                        sums[x] -= in[x];
                }
            }
            plane.swap(out);
            return;
        }
        int lines = horizontal ? height : width;
        int length = horizontal ? width : height;
        std::size_t step = horizontal ? 1 : std::size_t(width);
        int window = 2 * radius + 1;
        for (int line = 0; line < lines; ++line) {
            std::size_t base = horizontal ? std::size_t(line) * width : std::size_t(line);
            // Zero outside the line lets the window hang over both ends while the divisor stays
            // the full window, so coverage fades out towards the border.
            auto at = [&](int i) -> int {
                if (i < 0 || i >= length)
                    return 0;
                return plane[base + std::size_t(i) * step];
            };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < length; ++i) {
                out[base + std::size_t(i) * step] = std::uint8_t((sum + window / 2) / window);
                // The cost per pixel does not depend on the radius: one value enters and one
                // leaves. For 0 0 255 0 0 with radius 1 the sums run 0, 255, 255, 255, 0.
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
        plane.swap(out);
    }

}

// Takes its own reference, which the destructor gives up, so the caller may release the context
// first. A base scale that is zero, negative or not finite falls back to 1, since it multiplies
// shadow blur and offset.
CairoCanvas::CairoCanvas(cairo_t* cairo, double baseScale)
    : m_cairo(cairo_reference(cairo))
    , m_baseScale(std::isfinite(baseScale) && baseScale > 0 ? baseScale : 1)
{
}

CairoCanvas::~CairoCanvas() { cairo_destroy(m_cairo); }

// The two stacks must grow together: restore() looks at m_saved alone to decide whether Cairo has
// a state to go back to.
void CairoCanvas::save()
{
    cairo_save(m_cairo);
    m_saved.push_back(m_state);
}

void CairoCanvas::restore()
{
    // An unbalanced restore is ignored, as the platform ignores it.
    if (m_saved.empty())
        return;
    // Calling this without a matching cairo_save would put the context into a lasting error state,
    // hence the check on m_saved before it. Bringing back m_state also lifts a degenerate flag set
    // since the save.
    cairo_restore(m_cairo);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void CairoCanvas::translate(double dx, double dy)
{
    // A move that is not finite is dropped and drawing goes on, whereas scale() and concat() stop
    // drawing on such input.
    if (std::isfinite(dx) && std::isfinite(dy))
        cairo_translate(m_cairo, dx, dy);
}

void CairoCanvas::scale(double sx, double sy)
{
    // Cairo refuses a singular matrix by failing the whole context; under
    // one nothing would show, so drawing stops until the state is restored.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) {
        m_state.degenerate = true;
        return;
    }
    cairo_scale(m_cairo, sx, sy);
}

void CairoCanvas::concat(AffineTransform const& t)
{
    // An infinite or NaN a, b, c or d makes the determinant infinite or NaN too, so testing it
    // covers all four; tx and ty do not enter it and need their own test.
    double det = t.a * t.d - t.b * t.c;
    if (det == 0 || !std::isfinite(det) || !std::isfinite(t.tx) || !std::isfinite(t.ty)) {
        m_state.degenerate = true;
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // Applies t to coordinates before the transform already in place, so nested calls compose from
    // the inside out: x becomes a * x + c * y + tx, and the earlier matrix acts on that result.
    cairo_transform(m_cairo, &m);
}

// Replaces the context's current path and leaves the path's fill rule set, ready for the
// cairo_clip, cairo_fill or cairo_stroke that follows. The rule affects clipping and filling, not
// stroking.
void CairoCanvas::addPath(Path const& path)
{
    cairo_new_path(m_cairo);
    for (auto const& e : path.elements()) {
        switch (e.type) {
        case Path::ElementType::MoveTo:
            cairo_move_to(m_cairo, e.points[0].x, e.points[0].y);
            break;
        case Path::ElementType::LineTo:
            cairo_line_to(m_cairo, e.points[0].x, e.points[0].y);
            break;
        case Path::ElementType::CurveTo:
            cairo_curve_to(
                m_cairo, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Path::ElementType::Close:
            cairo_close_path(m_cairo);
            break;
        }
    }
    cairo_set_fill_rule(m_cairo, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

// Clips only ever narrow: Cairo intersects the new area with the current one, and getting a wider
// clip back takes a restore() to an earlier save().
void CairoCanvas::clip(Rect const& rect)
{
    if (m_state.degenerate)
        return;
    if (rect.isNull()) {
        cairo_new_path(m_cairo);
        // A zero-size rectangle leaves an empty clip, so a null rect hides what follows instead of
        // leaving the clip as it was.
        cairo_rectangle(m_cairo, 0, 0, 0, 0);
        cairo_clip(m_cairo);
        return;
    }
    Rect r = rect.standardized();
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(m_cairo);
}

void CairoCanvas::clip(Path const& path)
{
    if (m_state.degenerate)
        return;
    addPath(path);
    cairo_clip(m_cairo);
}

// The box around the four transformed corners, in device units. Two corners would not do under
// rotation: a 10 by 10 square turned by 45 degrees needs a box about 14.1 wide.
Rect deviceBounds(cairo_t* cairo, Rect const& rect)
{
    Rect b = rect.standardized();
    double xs[] = { b.minX(), b.maxX() }, ys[] = { b.minY(), b.maxY() };
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (double x : xs)
        for (double y : ys) {
            double dx = x, dy = y;
            cairo_user_to_device(cairo, &dx, &dy);
            x1 = std::min(x1, dx);
            y1 = std::min(y1, dy);
            x2 = std::max(x2, dx);
            y2 = std::max(y2, dy);
        }
    return { x1, y1, x2 - x1, y2 - y1 };
}

// Narrows the clip to whole device pixels around rect, with margin also counted in device pixels.
// The clip stays in force afterwards, so callers put the call between cairo_save and
// cairo_restore.
void clipToDeviceBox(cairo_t* cairo, Rect const& rect, double margin)
{
    Rect box = deviceBounds(cairo, rect);
    double x1 = box.minX(), y1 = box.minY(), x2 = box.maxX(), y2 = box.maxY();
    // Far outside any surface: the clip there is the surface's own.
    constexpr double limit = 1 << 24;
    x1 = std::clamp(x1 - margin, -limit, limit);
    y1 = std::clamp(y1 - margin, -limit, limit);
    x2 = std::clamp(x2 + margin, -limit, limit);
    y2 = std::clamp(y2 + margin, -limit, limit);
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    // The box is already in device units, so it must be laid down without the current matrix,
    // which is put back once the clip is made.
    cairo_identity_matrix(cairo);
    cairo_new_path(cairo);
    // The extra 1 makes up for flooring the origin. From 0.9 to 2.1 the box starts at 0 and
    // ceil(1.2) = 2 would end short of 2.1; with the 1 it reaches 3. Whole-pixel edges also keep
    // the clip from softening the drawing.
    cairo_rectangle(cairo, std::floor(x1), std::floor(y1), std::ceil(x2 - x1) + 1, std::ceil(y2 - y1) + 1);
    cairo_clip(cairo);
    cairo_set_matrix(cairo, &matrix);
}

// Runs draw once for the visible shape, and once before that when there is a shadow with any
// opacity. So draw must set its own path and source, and must leave saves and groups balanced.
template<typename Draw> void CairoCanvas::withShadow(std::optional<Rect> bounds, Draw const& draw)
{
    if (m_state.shadow && m_state.shadow->color.alpha() > 0) {
        Shadow const& shadow = *m_state.shadow;
        // Three box passes come close to a gaussian of that radius.
        int radius = int(std::lround(std::clamp(shadow.blur * m_baseScale / 2, 0.0, 200.0)));
        // The shape's coverage, drawn plainly into a group no larger than the
        // shape and the blur's reach (the clip's size when the shape's
        // bounds are unknown).
        cairo_save(m_cairo);
        // Each of the three passes spreads coverage by radius, so the blur reaches 3 * radius.
        // With blur 8 and base scale 2 the radius is 8 and the margin 26 pixels: 24 for the blur
        // and 2 to spare.
        if (bounds && !bounds->isNull())
            clipToDeviceBox(m_cairo, *bounds, 3.0 * radius + 2);
        // Alpha content keeps coverage and drops colour; the shadow's own colour is put in when
        // the mask is painted.
        cairo_push_group_with_content(m_cairo, CAIRO_CONTENT_ALPHA);
        // A draw that sets no operator itself would otherwise carry the current blend mode into
        // the group, where Clear, for one, would leave nothing to cast a shadow.
        cairo_set_operator(m_cairo, CAIRO_OPERATOR_OVER);
        draw();
        cairo_pattern_t* shape = cairo_pop_group(m_cairo);
        cairo_restore(m_cairo);
        cairo_surface_t* group = nullptr;
        // The blur needs pixels in memory. If the group is another kind of surface, or failed, the
        // shadow is left out and the shape is still drawn below.
        if (cairo_pattern_get_surface(shape, &group) == CAIRO_STATUS_SUCCESS
            && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE) {
            cairo_surface_flush(group);
            int width = cairo_image_surface_get_width(group);
            int height = cairo_image_surface_get_height(group);
            int stride = cairo_image_surface_get_stride(group);
            unsigned char const* data = cairo_image_surface_get_data(group);
            double deviceX = 0, deviceY = 0;
            cairo_surface_get_device_offset(group, &deviceX, &deviceY);
            if (width > 0 && height > 0 && data) {
                std::vector<std::uint8_t> plane(std::size_t(width) * height);
                // Copied row by row because Cairo pads rows to a multiple of four bytes: a width
                // of 5 has a stride of 8, while plane is packed without gaps.
                for (int y = 0; y < height; ++y)
                    std::memcpy(
                        plane.data() + std::size_t(y) * width, data + std::size_t(y) * stride, std::size_t(width));
                if (radius > 0)
                    for (int pass = 0; pass < 3; ++pass) {
                        boxBlur(plane, width, height, radius, true);
                        boxBlur(plane, width, height, radius, false);
                    }
                cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
                if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
                    cairo_surface_flush(mask);
                    unsigned char* out = cairo_image_surface_get_data(mask);
                    int outStride = cairo_image_surface_get_stride(mask);
                    for (int y = 0; y < height; ++y)
                        std::memcpy(out + std::size_t(y) * outStride, plane.data() + std::size_t(y) * width,
                            std::size_t(width));
                    // Tells Cairo that the pixels were written behind its back, which it requires
                    // before the surface is used again.
                    cairo_surface_mark_dirty(mask);
                    cairo_save(m_cairo);
                    // With the identity matrix the mask lands pixel for pixel. It also means that
                    // the shadow's offset and blur follow the base scale, not the scaling or
                    // rotation in force for the shape.
                    cairo_identity_matrix(m_cairo);
                    setColor(m_cairo, shadow.color);
                    // The group's device offset is the negative of where it starts, so a group
                    // starting at x = 40 reports -40 and the mask goes back to 40 plus the
                    // shadow's offset. Shadow alpha and coverage multiply here.
                    cairo_mask_surface(m_cairo, mask, -deviceX + shadow.offset.width * m_baseScale,
                        -deviceY + shadow.offset.height * m_baseScale);
                    cairo_restore(m_cairo);
                }
                cairo_surface_destroy(mask);
            }
        }
        cairo_pattern_destroy(shape);
    }
    // Comes after the shadow so that the shape lies on top of it.
    draw();
}

void CairoCanvas::fill(Rect const& rect, Color color)
{
    if (m_state.degenerate)
        return;
    if (rect.isNull())
        return;
    Rect r = rect.standardized();
    withShadow(r, [&] {
        cairo_new_path(m_cairo);
        // The fill rule may be left over from an earlier path, which does no harm: a single
        // rectangle fills the same under either rule.
        cairo_rectangle(m_cairo, r.minX(), r.minY(), r.width(), r.height());
        setColor(m_cairo, color);
        cairo_fill(m_cairo);
    });
}

void CairoCanvas::fill(Path const& path, Color color)
{
    if (m_state.degenerate)
        return;
    withShadow(path.bounds(), [&] {
        addPath(path);
        setColor(m_cairo, color);
        cairo_fill(m_cairo);
    });
}

void CairoCanvas::stroke(Path const& path, Color color, double width)
{
    if (m_state.degenerate)
        return;
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0) || !std::isfinite(width))
        return;
    // Miter joins reach out up to the miter limit (10) times half the width.
    withShadow(path.bounds().inset(-5 * width, -5 * width), [&] {
        addPath(path);
        setColor(m_cairo, color);
        cairo_set_line_width(m_cairo, width);
        cairo_stroke(m_cairo);
    });
}

// Held by Cairo alone, so save() and restore() cover it without m_state. Turning it off also makes
// drawKeptPiece decline, and images are then scaled afresh for each draw.
void CairoCanvas::setAntialias(bool antialias)
{
    cairo_set_antialias(m_cairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

namespace {

    // Source pixels sx..sx+sw, sy..sy+sh scaled into to. A piece of its own, so
    // filtering at its edges does not reach into the neighbouring pieces.
    void paintPiece(cairo_t* cairo, cairo_surface_t* source, double sx, double sy, double sw, double sh, Rect const& to)
    {
        cairo_save(cairo);
        // Cairo does not save the path with the rest of its state, so a leftover one would join
        // the clip.
        cairo_new_path(cairo);
        cairo_rectangle(cairo, to.minX(), to.minY(), to.width(), to.height());
        cairo_clip(cairo);
        cairo_translate(cairo, to.minX(), to.minY());
        // Maps source pixels to the target: 20 pixels going into 80 units scale by 4. The division
        // needs sw and sh above zero, which forEachPiece makes sure of.
        cairo_scale(cairo, to.width() / sw, to.height() / sh);
        cairo_surface_t* part = cairo_surface_create_for_rectangle(source, sx, sy, sw, sh);
        cairo_set_source_surface(cairo, part, 0, 0);
        // Must follow cairo_set_source_surface, which installs a fresh pattern. Padding repeats
        // the edge pixels, so filtering at the border does not mix in transparency; the clip above
        // stops the repeated pixels from spreading past the target.
        cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
        cairo_paint(cairo);
        cairo_restore(cairo);
        cairo_surface_destroy(part);
    }

    // Pictures scaled to the size they are drawn at, the most recently
    // drawn kept within a budget. Any thread draws.
    class ScaledPictures {
    public:
        // The largest picture kept, and all kept together: a few screens' worth.
        static constexpr std::size_t MaximumBytes = 16u << 20;
        // Twice the largest picture, so two of that size fit exactly and insert() can make room
        // for any picture within MaximumBytes.
        static constexpr std::size_t BudgetBytes = 32u << 20;

        // Holds the phase, not the position: a picture moved by whole pixels finds the same entry.
        // NaN would equal nothing, itself included, so the numbers must be finite;
        // axisAlignedDeviceRect turns other rects away.
        struct Key {
            Image const* image; // alive while its entry's weak reference is
            double sx, sy, sw, sh; // the source pixels
            double width, height, phaseX, phaseY; // on the device
            bool operator==(Key const&) const = default;
        };

        static ScaledPictures& shared()
        {
            static ScaledPictures pictures;
            return pictures;
        }

        ~ScaledPictures()
        {
            for (auto& [key, entry] : m_entries)
                cairo_surface_destroy(entry.surface);
        }

        // The kept picture, with a reference the caller releases; null when none.
        cairo_surface_t* find(Key const& key)
        {
            std::lock_guard lock(m_mutex);
            auto it = m_entries.find(key);
            if (it == m_entries.end())
                return nullptr;
            // Another image at the address of one gone.
            if (it->second.image.expired()) {
                drop(it);
                return nullptr;
            }
            // Splicing moves the list node without invalidating iterators, so the entry's stored
            // place stays right. It makes this picture the last in line for eviction.
            m_order.splice(m_order.begin(), m_order, it->second.place);
            // The reference is taken while the lock is held; otherwise another thread could evict
            // the entry and free the surface before the caller had hold of it.
            return cairo_surface_reference(it->second.surface);
        }

        void insert(Key const& key, std::weak_ptr<Image const> image, cairo_surface_t* surface, std::size_t bytes)
        {
            std::lock_guard lock(m_mutex);
            // Two threads can miss on the same key and both scale the picture. The later insert
            // replaces the earlier one, whose caller still holds its own reference.
            if (auto it = m_entries.find(key); it != m_entries.end())
                drop(it);
            // Evicts from the back, the least recently drawn. Every key in the list has an entry
            // in the map, so the lookup cannot miss.
            while (!m_order.empty() && m_bytes + bytes > BudgetBytes)
                drop(m_entries.find(m_order.back()));
            m_order.push_front(key);
            m_entries.emplace(
                key, Entry { std::move(image), cairo_surface_reference(surface), bytes, m_order.begin() });
            m_bytes += bytes;
        }

    private:
        struct Hash {
            std::size_t operator()(Key const& k) const
            {
                // Covers the same nine fields that == compares, so equal keys hash alike. The
                // multiplication binds tighter than ^, which makes the order of the numbers count.
                std::size_t h = std::hash<Image const*>()(k.image);
                for (double v : { k.sx, k.sy, k.sw, k.sh, k.width, k.height, k.phaseX, k.phaseY })
                    h = h * 1099511628211u ^ std::hash<double>()(v);
                return h;
            }
        };
        struct Entry {
            std::weak_ptr<Image const> image;
            cairo_surface_t* surface;
            std::size_t bytes;
            std::list<Key>::iterator place;
        };
        using Entries = std::unordered_map<Key, Entry, Hash>;

        // The caller must already hold m_mutex, which is not recursive. The map entry goes last
        // because it owns the surface pointer and the list position used before it.
        void drop(Entries::iterator it)
        {
            m_bytes -= it->second.bytes;
            cairo_surface_destroy(it->second.surface);
            m_order.erase(it->second.place);
            m_entries.erase(it);
        }

        std::mutex m_mutex;
        std::list<Key> m_order; // most recently drawn first
        Entries m_entries;
        std::size_t m_bytes = 0;
    };

    // Places and sizes on the device to 1/256 of a pixel, so that a
    // picture's phase is the same wherever a whole-pixel move takes it.
    double quantized(double v) { return std::round(v * 256) / 256; }

    // A rect on the device under a transform that only scales (without
    // flipping) and moves; null otherwise.
    std::optional<Rect> axisAlignedDeviceRect(AffineTransform const& m, Rect const& r)
    {
        // Flips and rotations are refused, and so is NaN, through the negated comparisons.
        if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0))
            return std::nullopt;
        // Width and height are rounded by themselves instead of from rounded edges, so a move does
        // not change the size. An edge at 10.3 becomes 10.30078125 and one at 15.3 becomes
        // 15.30078125, with the same fraction.
        Rect box { quantized(m.a * r.minX() + m.tx), quantized(m.d * r.minY() + m.ty), quantized(m.a * r.width()),
            quantized(m.d * r.height()) };
        if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.width())
            || !std::isfinite(box.height()))
            return std::nullopt;
        return box;
    }

    std::size_t keptBytes(Rect const& device)
    {
        // Counts the pixels touched, partly covered ones included: a start at 10.5 and a width of
        // 20 need ceil(0.5 + 20) = 21 columns.
        double w = std::ceil(device.minX() - std::floor(device.minX()) + device.width());
        double h = std::ceil(device.minY() - std::floor(device.minY()) + device.height());
        // Compared as doubles, before any conversion, since a huge rect would not fit std::size_t.
        // The value one above the maximum means too large to keep.
        return w * h * 4 > double(ScaledPictures::MaximumBytes) ? ScaledPictures::MaximumBytes + 1
                                                                : std::size_t(w) * std::size_t(h) * 4;
    }

}

// Judges the transform and the size alone; the operator, antialiasing and m_keepsScaledPictures,
// which also decide whether a kept picture is used, are not looked at.
bool CairoCanvas::drawsPictureStably(AffineTransform const& toDevice, Rect const& rect)
{
    auto device = axisAlignedDeviceRect(toDevice, rect.standardized());
    // Within a margin of the limit, so that the drawing's own transform,
    // reckoned another way, comes to the same answer.
    return device && !device->isEmpty() && keptBytes(*device) * 10 <= ScaledPictures::MaximumBytes * 9;
}

namespace {

    // Calls piece(sx, sy, sw, sh, to) for the source pixels sx..sx+sw,
    // sy..sy+sh going into to: the whole picture, or a resizable one's nine
    // pieces (corners keep their size, edges stretch one way, the middle both).
    template<typename Piece> void forEachPiece(Image const& image, Rect const& rect, Piece const& piece)
    {
        PixelSize pixels = image.pixelSize();
        Rect r = rect.standardized();
        // Drops pieces without area. When the target is narrower than left and right caps
        // together, the middle column comes out negative and is skipped here.
        auto each = [&](double sx, double sy, double sw, double sh, Rect const& to) {
            if (sw > 0 && sh > 0 && to.width() > 0 && to.height() > 0)
                piece(sx, sy, sw, sh, to);
        };
        if (!image.isResizable()) {
            each(0, 0, pixels.width, pixels.height, r);
            return;
        }
        double s = image.scale();
        EdgeInsets caps = image.capInsets();
        // Left is served first and right gets at most what remains, so the caps cannot overlap
        // within the source; top and bottom work the same way.
        double left = std::clamp(caps.left, 0.0, image.size().width),
               right = std::clamp(caps.right, 0.0, image.size().width - left);
        double top = std::clamp(caps.top, 0.0, image.size().height),
               bottom = std::clamp(caps.bottom, 0.0, image.size().height - top);
        // Source cuts are in pixels and target cuts in points. For a 30-point image at scale 2
        // with caps of 10, the cuts are 0, 20, 40, 60; drawn 100 wide from 0 they go to 0, 10, 90,
        // 100, and just the middle stretches.
        double sxs[] = { 0, std::round(left * s), std::round(pixels.width - right * s), double(pixels.width) };
        double sys[] = { 0, std::round(top * s), std::round(pixels.height - bottom * s), double(pixels.height) };
        double dxs[] = { r.minX(), r.minX() + left, r.maxX() - right, r.maxX() };
        double dys[] = { r.minY(), r.minY() + top, r.maxY() - bottom, r.maxY() };
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                each(sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row],
                    Rect { dxs[col], dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row] });
    }

    // The kept picture of source pixels sx..sx+sw, sy..sy+sh going into to
    // under toDevice, scaled now when it is not kept yet, with a reference
    // the caller releases, and the whole device pixel it starts at; null
    // when it is not to be kept.
    cairo_surface_t* keptPiece(std::shared_ptr<Image const> const& picture, AffineTransform const& toDevice, double sx,
        double sy, double sw, double sh, Rect const& to, Point& at)
    {
        Image const& image = *picture;
        auto device = axisAlignedDeviceRect(toDevice, to.standardized());
        if (!device || device->isEmpty())
            return nullptr;
        double x = std::floor(device->minX()), y = std::floor(device->minY());
        // Unscaled on whole pixels, the picture is copied as it is anyway.
        if (device->width() == sw && device->height() == sh && x == device->minX() && y == device->minY())
            return nullptr;
        std::size_t bytes = keptBytes(*device);
        if (bytes > ScaledPictures::MaximumBytes)
            return nullptr;
        // The whole-pixel part of the position goes to at and the fraction into the key: a start
        // at 10.25 gives at.x = 10 and phaseX = 0.25. The caller should read at only when a
        // surface comes back.
        ScaledPictures::Key key { &image, sx, sy, sw, sh, device->width(), device->height(), device->minX() - x,
            device->minY() - y };
        at = { x, y };
        auto& pictures = ScaledPictures::shared();
        if (cairo_surface_t* kept = pictures.find(key))
            return kept;
        // The phase counts towards the size: a width of 20 starting at 0.25 needs 21 columns, with
        // partial coverage at both ends.
        int width = int(std::ceil(key.phaseX + key.width)), height = int(std::ceil(key.phaseY + key.height));
        // An opaque picture covering whole pixels is copied, not blended.
        auto alpha = image.alphaInfo();
        // Partly covered edge pixels need an alpha channel, so an opaque image qualifies only if
        // it starts on a whole pixel and has a whole size.
        bool opaque
            = (alpha == AlphaInfo::None || alpha == AlphaInfo::NoneSkipFirst || alpha == AlphaInfo::NoneSkipLast)
            && key.phaseX == 0 && key.phaseY == 0 && width == key.width && height == key.height;
        cairo_surface_t* kept
            = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(kept) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(kept);
            return nullptr;
        }
        // As a direct draw would scale it, its edges' coverage included.
        cairo_t* c = cairo_create(kept);
        paintPiece(c, image.surface(), sx, sy, sw, sh, { key.phaseX, key.phaseY, key.width, key.height });
        cairo_destroy(c);
        cairo_surface_flush(kept);
        // The cache takes a reference of its own; the one from creation passes to the caller.
        // Flushing first finishes the drawing before other threads can find the surface.
        pictures.insert(key, picture, kept, bytes);
        return kept;
    }

}

void CairoCanvas::drawImageInto(std::shared_ptr<Image const> const& picture, Rect const& rect)
{
    // Decided piece by piece: in one resizable image the unscaled corners can be painted directly
    // while the stretched edges come from the cache.
    forEachPiece(*picture, rect, [&](double sx, double sy, double sw, double sh, Rect const& to) {
        if (m_keepsScaledPictures && drawKeptPiece(picture, sx, sy, sw, sh, to))
            return;
        paintPiece(m_cairo, picture->surface(), sx, sy, sw, sh, to);
    });
}

bool CairoCanvas::drawKeptPiece(
    std::shared_ptr<Image const> const& picture, double sx, double sy, double sw, double sh, Rect const& to)
{
    // Kept pictures are scaled in a fresh context with Cairo's default settings, so they match a
    // direct draw only under those. The paint below is not clipped to the piece either, and an
    // operator like SOURCE would wipe what surrounds it.
    if (cairo_get_operator(m_cairo) != CAIRO_OPERATOR_OVER || cairo_get_antialias(m_cairo) != CAIRO_ANTIALIAS_DEFAULT)
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cairo, &matrix);
    Point at;
    cairo_surface_t* kept = keptPiece(
        picture, { matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0 }, sx, sy, sw, sh, to, at);
    if (!kept)
        return false;
    cairo_save(m_cairo);
    // The picture already has its device size and at is a whole pixel, so under the identity
    // matrix it is copied without being filtered again.
    cairo_identity_matrix(m_cairo);
    cairo_set_source_surface(m_cairo, kept, at.x, at.y);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    cairo_surface_destroy(kept);
    return true;
}

void CairoCanvas::drawImage(std::shared_ptr<Image const> image, Rect const& rect, double alpha, BlendMode blendMode)
{
    if (m_state.degenerate)
        return;
    // The negated test also turns away a NaN alpha; values above 1 are capped next.
    if (!image || rect.isNull() || !(alpha > 0))
        return;
    alpha = std::min(alpha, 1.0);
    withShadow(rect, [&] {
        cairo_save(m_cairo);
        // The argument stands in for the mode set with setBlendMode until the cairo_restore below.
        cairo_set_operator(m_cairo, cairoOperator(blendMode));
        if (alpha < 1) {
            // The group is as large as the clip: the image's pixels bound it.
            clipToDeviceBox(m_cairo, rect);
            // Fading the finished image as one keeps pieces that meet or overlap from showing
            // through each other, which fading them one by one would not.
            cairo_push_group(m_cairo);
        }
        drawImageInto(image, rect);
        if (alpha < 1) {
            cairo_pop_group_to_source(m_cairo);
            cairo_paint_with_alpha(m_cairo, alpha);
        }
        cairo_restore(m_cairo);
    });
}

// Paints the whole clip, without a shadow, so callers bound the gradient by clipping first.
void CairoCanvas::drawLinearGradient(
    std::vector<GradientStop> const& stops, Point start, Point end, bool extendStart, bool extendEnd)
{
    if (m_state.degenerate)
        return;
    if (stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    // Locations outside 0 to 1 are moved to the nearer end, with their colour unchanged.
    for (auto const& stop : stops)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), stop.color.red(),
            stop.color.green(), stop.color.blue(), stop.color.alpha());
    // Cairo extends both ends or neither; extending one end only clips the
    // other at its end line.
    cairo_pattern_set_extend(pattern, extendStart || extendEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(m_cairo);
    // With start (0, 0), end (100, 0) and only the start extended, the anchor is the end and sign
    // is -1: the clip covers x from 100 back to -999900, and nothing shows beyond 100. A gradient
    // of zero length has no direction to clip along and skips this.
    if (extendStart != extendEnd) {
        double dx = end.x - start.x, dy = end.y - start.y;
        double length = std::hypot(dx, dy);
        if (length > 0) {
            // A huge rect on the kept side of the line through the unextended end.
            Point anchor = extendStart ? end : start;
            double ux = dx / length, uy = dy / length;
            double big = 1e6, sign = extendStart ? -1 : 1;
            cairo_new_path(m_cairo);
            cairo_move_to(m_cairo, anchor.x - uy * big, anchor.y + ux * big);
            cairo_line_to(m_cairo, anchor.x + uy * big, anchor.y - ux * big);
            cairo_line_to(m_cairo, anchor.x + uy * big + sign * ux * big, anchor.y - ux * big + sign * uy * big);
            cairo_line_to(m_cairo, anchor.x - uy * big + sign * ux * big, anchor.y + ux * big + sign * uy * big);
            cairo_close_path(m_cairo);
            cairo_clip(m_cairo);
        }
    }
    cairo_set_source(m_cairo, pattern);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    // The context took its own reference as the source, so this gives up just the one from
    // creation.
    cairo_pattern_destroy(pattern);
}

void CairoCanvas::drawGlyphs(
    std::shared_ptr<GlyphFace const> face, double size, std::vector<Glyph> const& glyphs, Color color)
{
    if (m_state.degenerate)
        return;
    if (!face || glyphs.empty() || !(size > 0))
        return;
    cairo_font_face_t* cairoFace = face->cairoFontFace();
    if (!cairoFace)
        return;
    // Built outside the drawing step, which may run twice when there is a shadow.
    std::vector<cairo_glyph_t> run;
    run.reserve(glyphs.size());
    for (auto const& g : glyphs)
        run.push_back({ g.index, g.position.x, g.position.y });
    // No bounds are worked out for the glyphs, so a shadow's group is as large as the clip; a
    // tight clip makes shadowed text cheaper.
    withShadow(std::nullopt, [&] {
        cairo_save(m_cairo);
        cairo_set_font_face(m_cairo, cairoFace);
        cairo_set_font_size(m_cairo, size);
        // What the layout measured unhinted is drawn unhinted.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(m_cairo, options);
        // Cairo copies the options when they are set, so they can be released before the glyphs
        // are shown.
        cairo_font_options_destroy(options);
        setColor(m_cairo, color);
        cairo_show_glyphs(m_cairo, run.data(), int(run.size()));
        cairo_restore(m_cairo);
    });
}

// Cairo knows nothing of shadows: the value waits in m_state for withShadow to read, and restore()
// brings back the earlier one.
void CairoCanvas::setShadow(std::optional<Shadow> shadow) { m_state.shadow = shadow; }

void CairoCanvas::setBlendMode(BlendMode mode)
{
    m_state.blendMode = mode;
    cairo_set_operator(m_cairo, cairoOperator(mode));
}

}
