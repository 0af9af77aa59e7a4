/*
 * Walks a recorded list of drawing calls in two ways: to work out the box they can paint, and to
 * issue them again on another canvas. paintBounds() mimics a canvas's state, with its own
 * transform, clip and shadow reach and a stack for saves, and caches the box until the list
 * changes. replay() tracks no state but the number of open saves and passes the calls on.
 * nextVersion() supplies the numbers that mark each change to a list.
 */
#include "platform/gfx/DisplayList.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace gfx {

namespace {
    // Joins a set of lambdas into one visitor, so std::visit picks the one for the op held.
    // Neither visitor below has a catch-all, so a new op kind fails to compile until both handle
    // it.
    template<class... Ts> struct Overloaded : Ts... {
        using Ts::operator()...;
    };
    template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
}

std::uint64_t DisplayList::nextVersion()
{
    // Shared by all lists in the process. Relaxed order is enough, since only the uniqueness of
    // the numbers matters; adding 1 makes the first one 1 and leaves 0 to lists not yet changed.
    static std::atomic<std::uint64_t> counter { 0 };
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Rect DisplayList::paintBounds() const
{
    if (m_paintBounds)
        return *m_paintBounds;
    // The transform leads from the current user space to the list's base space; clip and
    // shadowReach are kept in base space, so later transforms leave them as they are.
    struct State {
        AffineTransform transform;
        Rect clip = unboundedRect();
        double shadowReach = 0;
        bool unboundedBlend = false;
    };
    State state;
    std::vector<State> saved;
    Rect bounds = Rect::null();
    bool unbounded = false;
    // r in the current space, grown by the shadow, cut to the clip.
    auto add = [&](Rect r, double grow) {
        if (r.isNull())
            return;
        // With such a blend mode the shape's own box says nothing about what changes, so the whole
        // clip counts.
        if (state.unboundedBlend) {
            bounds = bounds.unionWith(state.clip);
            unbounded = unbounded || state.clip == unboundedRect();
            return;
        }
        // The order matters: grow is in user units and scales with the transform, while the shadow
        // is measured in base space and is added after it. A zero-size r still counts, as it grows
        // to a box.
        auto base = state.transform.apply(r.inset(-grow, -grow)).inset(-state.shadowReach, -state.shadowReach);
        bounds = bounds.unionWith(base.intersection(state.clip));
    };
    auto addAll = [&] {
        bounds = bounds.unionWith(state.clip);
        unbounded = unbounded || state.clip == unboundedRect();
    };
    for (auto const& op : m_ops) {
        std::visit(Overloaded {
                       [&](op::Save const&) { saved.push_back(state); },
                       [&](op::Restore const&) {
                           // An unmatched restore is ignored here just as replay() skips it, so
                           // the box agrees with what is replayed.
                           if (!saved.empty()) {
                               state = saved.back();
                               saved.pop_back();
                           }
                       },
                       [&](op::Translate const& o) {
                           // The new step goes first and the earlier transform after it, as on a
                           // canvas: after scale(2, 2), translate(10, 0) takes x = 0 to 20, not
                           // 10.
                           state.transform = AffineTransform::makeTranslation(o.dx, o.dy).concat(state.transform);
                       },
                       [&](op::Scale const& o) {
                           state.transform = AffineTransform::makeScale(o.sx, o.sy).concat(state.transform);
                       },
                       [&](op::Concat const& o) { state.transform = o.transform.concat(state.transform); },
                       [&](op::ClipRect const& o) {
                           // A turned clip is widened to its upright box, and one more unit leaves
                           // room for soft edges. Clips that miss each other give the null rect,
                           // after which draws add nothing until a restore.
                           state.clip = state.clip.intersection(state.transform.apply(o.rect).inset(-1, -1));
                       },
                       [&](op::ClipPath const& o) {
                           state.clip = state.clip.intersection(state.transform.apply(o.path.bounds()).inset(-1, -1));
                       },
                       [&](op::FillRect const& o) { add(o.rect, 1); },
                       [&](op::FillPath const& o) { add(o.path.bounds(), 1); },
                       // Miter joins reach up to five widths out.
                       [&](op::StrokePath const& o) { add(o.path.bounds(), 5 * o.width + 1); },
                       [&](op::SetAntialias const&) {},
                       [&](op::DrawImage const& o) { add(o.rect, 1); },
                       [&](op::DrawLinearGradient const& o) {
                           if (o.extendStart || o.extendEnd)
                               addAll();
                           else
                               add(Rect { o.start, Size {} }.unionWith(Rect { o.end, Size {} }), 1);
                       },
                       [&](op::DrawGlyphs const& o) {
                           // Starts null, so a run without glyphs adds nothing.
                           Rect origins = Rect::null();
                           for (auto const& g : o.glyphs)
                               origins = origins.unionWith(Rect { g.position, Size {} });
                           // Ink rises about a size above the baseline, runs an advance past the
                           // last origin and may lean out of the first.
                           double s = std::abs(o.size);
                           // With size 10 and one origin at (0, 0) the box spans x from -10 to 20
                           // and y from -20 to 10, before the extra unit. The absolute size keeps
                           // a negative one from turning the box inside out.
                           if (!origins.isNull())
                               add(Rect { origins.minX() - s, origins.minY() - 2 * s, origins.width() + 3 * s,
                                       origins.height() + 3 * s },
                                   1);
                       },
                       [&](op::SetShadow const& o) {
                           // The larger offset serves for both axes and directions, which may
                           // overstate the box but not cut the shadow: blur 4 with offset (0, 3)
                           // reaches 12 + 3 + 2 = 17. Without a shadow the reach returns to 0.
                           state.shadowReach = o.shadow ? 3 * o.shadow->blur
                                   + std::max(std::abs(o.shadow->offset.width), std::abs(o.shadow->offset.height)) + 2
                                                        : 0;
                       },
                       [&](op::SetBlendMode const& o) {
                           // These change pixels outside the shape drawn.
                           state.unboundedBlend = o.mode == BlendMode::Copy || o.mode == BlendMode::SourceIn
                               || o.mode == BlendMode::SourceOut || o.mode == BlendMode::DestinationIn
                               || o.mode == BlendMode::DestinationAtop;
                       },
                   },
            op);
    }
    // One unclipped call of that kind outweighs all the bounded ones, so callers can compare the
    // result with unboundedRect().
    m_paintBounds = unbounded ? unboundedRect() : bounds;
    return *m_paintBounds;
}

void DisplayList::replay(Canvas& canvas) const
{
    // A restore without its save would pop the target's own state.
    int depth = 0;
    for (auto const& op : m_ops) {
        std::visit(Overloaded {
                       [&](op::Save const&) {
                           canvas.save();
                           ++depth;
                       },
                       [&](op::Restore const&) {
                           if (depth > 0) {
                               canvas.restore();
                               --depth;
                           }
                       },
                       [&](op::Translate const& o) { canvas.translate(o.dx, o.dy); },
                       [&](op::Scale const& o) { canvas.scale(o.sx, o.sy); },
                       [&](op::Concat const& o) { canvas.concat(o.transform); },
                       [&](op::ClipRect const& o) { canvas.clip(o.rect); },
                       [&](op::ClipPath const& o) { canvas.clip(o.path); },
                       [&](op::FillRect const& o) { canvas.fill(o.rect, o.color); },
                       [&](op::FillPath const& o) { canvas.fill(o.path, o.color); },
                       [&](op::StrokePath const& o) { canvas.stroke(o.path, o.color, o.width); },
                       [&](op::SetAntialias const& o) { canvas.setAntialias(o.antialias); },
                       [&](op::DrawImage const& o) { canvas.drawImage(o.image, o.rect, o.alpha, o.blendMode); },
                       [&](op::DrawLinearGradient const& o) {
                           canvas.drawLinearGradient(o.stops, o.start, o.end, o.extendStart, o.extendEnd);
                       },
                       [&](op::DrawGlyphs const& o) { canvas.drawGlyphs(o.face, o.size, o.glyphs, o.color); },
                       [&](op::SetShadow const& o) { canvas.setShadow(o.shadow); },
                       [&](op::SetBlendMode const& o) { canvas.setBlendMode(o.mode); },
                   },
            op);
    }
    // Closes what the list left open: after two saves and one restore depth is 1, and one restore
    // follows.
    while (depth-- > 0)
        canvas.restore();
}

}
