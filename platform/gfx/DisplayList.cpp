#include "platform/gfx/DisplayList.h"

namespace gfx {

namespace {
    template<class... Ts> struct Overloaded : Ts... {
        using Ts::operator()...;
    };
    template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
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
    while (depth-- > 0)
        canvas.restore();
}

}
