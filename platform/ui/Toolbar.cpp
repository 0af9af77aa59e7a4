/*
 * Lays out and paints a bar of items. setItems builds one view per item, so m_items and m_views
 * run in parallel, and layoutSubviews pairs them by index to place them left to right. The style
 * and tint setters just store a value and ask for a redraw; drawRect picks the fill from them.
 */
#include "platform/ui/Toolbar.h"

#include "platform/gfx/Canvas.h"
#include "platform/ui/BarButtonItem.h"

namespace ui {

Toolbar::Toolbar()
    : View(gfx::Rect { 0, 0, 320, Height })
{
    setOpaque(false);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    // The old views leave the tree before m_views lets go of them; otherwise they would stay on
    // the bar as subviews.
    for (auto& view : m_views)
        view->removeFromSuperview();
    m_views.clear();
    m_items = std::move(items);
    for (auto const& item : m_items) {
        auto view = makeBarItemView(item, tintColor());
        addSubview(view);
        m_views.push_back(view);
    }
    setNeedsLayout();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void Toolbar::setBarTintColor(std::optional<gfx::Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void Toolbar::layoutSubviews()
{
    constexpr double margin = 12;
    constexpr double spacing = 8;
    // First pass: add up the fixed widths and count the flexible spaces. At width 320 with two
    // 40-wide items and one flexible space, fixed is 80, gaps 16 and spare 320 - 24 - 80 - 16 =
    // 200, which the space takes whole.
    double fixed = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else
            fixed += m_views[i]->frame().size.width;
    }
    // The empty case is split off because size() - 1 would wrap around in unsigned arithmetic.
    double gaps = m_items.empty() ? 0 : spacing * static_cast<double>(m_items.size() - 1);
    double spare = std::max(0.0, bounds().size.width - 2 * margin - fixed - gaps);
    double flexibleWidth = flexible ? spare / flexible : 0;
    double x = margin;
    double height = bounds().size.height;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto frame = m_views[i]->frame();
        if (m_items[i]->systemItem() == BarButtonSystemItem::FlexibleSpace)
            frame.size.width = flexibleWidth;
        m_views[i]->setFrame({ x, (height - frame.size.height) / 2, frame.size.width, frame.size.height });
        x += frame.size.width + spacing;
    }
}

void Toolbar::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    canvas.fill(
        b, m_barTintColor.value_or(m_barStyle == BarStyle::Black ? gfx::Color::white(0.11) : gfx::Color::white(0.97)));
    canvas.fill(gfx::Rect { b.origin.x, b.origin.y, b.size.width, 0.5 }, gfx::Color::black().withAlpha(0.3));
}

}
