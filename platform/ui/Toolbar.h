/*
 * Declares the bar's stored state and its fixed height, which both the initial frame and
 * sizeThatFits take from Height.
 */
#pragma once

#include "platform/ui/NavigationBar.h"

namespace ui {

// A bar of items along the bottom, laid out left to right; flexible spaces
// share what the other items leave.
class Toolbar : public View {
public:
    static constexpr double Height = 44;

    Toolbar();
    std::string className() const override { return "Toolbar"; }

    std::vector<std::shared_ptr<BarButtonItem>> const& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    std::optional<gfx::Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }

    void layoutSubviews() override;
    // Keeps the width offered and answers 44 for the height, whatever height was offered.
    gfx::Size sizeThatFits(gfx::Size size) const override { return { size.width, Height }; }
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> m_items;
    // One view per entry of m_items, at the same index. layoutSubviews indexes both lists with one
    // counter, so they must be replaced together, as setItems does.
    std::vector<std::shared_ptr<View>> m_views;
    BarStyle m_barStyle = BarStyle::Default;
    // When empty, drawRect falls back to a grey chosen by m_barStyle; when set, it wins over the
    // style.
    std::optional<gfx::Color> m_barTintColor;
    bool m_translucent = true;
};

}
