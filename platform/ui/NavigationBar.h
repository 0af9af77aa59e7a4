#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace gfx {
class Image;
}
namespace text {
class Font;
}

namespace ui {

class BarButtonItem;
class NavigationItem;

enum class BarStyle : int { Default = 0, Black = 1 };
enum class BarMetrics : int { Default = 0, Compact = 1 };

// The bar over a navigation stack: the top item's title (or title view)
// in the middle, its left items or the back button on the left, its right
// items on the right. 44 points high.
class NavigationBar : public View {
public:
    static constexpr double Height = 44;

    NavigationBar();
    std::string className() const override { return "NavigationBar"; }

    std::vector<std::shared_ptr<NavigationItem>> const& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    void popNavigationItem(bool animated = false);
    NavigationItem* topItem() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    NavigationItem* backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2].get(); }

    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    std::optional<gfx::Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    void setBackgroundImage(std::shared_ptr<gfx::Image const> image, BarMetrics metrics);
    std::shared_ptr<gfx::Image const> backgroundImage(BarMetrics metrics) const;
    std::shared_ptr<gfx::Image const> const& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<gfx::Image const> image);
    // Title font and colour (the bar's title text attributes).
    void setTitleFont(std::shared_ptr<text::Font const> font);
    void setTitleColor(std::optional<gfx::Color> color);
    std::optional<gfx::Color> titleColor() const { return m_titleColor; }
    double titleVerticalPositionAdjustment(BarMetrics) const { return m_titleAdjustment; }
    void setTitleVerticalPositionAdjustment(double adjustment, BarMetrics)
    {
        m_titleAdjustment = adjustment;
        setNeedsLayout();
    }

    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }
    // The text the back button shows, or none when there is no back button.
    std::optional<std::string> backButtonTitle() const;
    // The shown title: the top item's.
    std::string title() const;

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override { return { size.width, Height }; }
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    void tintColorDidChange() override { rebuild(); }
    // How far the background reaches above the bar (under the status bar).
    void setBackdropExtension(double points);

private:
    void rebuild();
    void watch(NavigationItem& item);
    std::shared_ptr<View> makeItemView(std::shared_ptr<BarButtonItem> const& item);

    std::vector<std::shared_ptr<NavigationItem>> m_items;
    BarStyle m_barStyle = BarStyle::Default;
    std::optional<gfx::Color> m_barTintColor;
    bool m_translucent = true;
    std::map<BarMetrics, std::shared_ptr<gfx::Image const>> m_backgroundImages;
    std::shared_ptr<gfx::Image const> m_shadowImage;
    std::shared_ptr<text::Font const> m_titleFont;
    std::optional<gfx::Color> m_titleColor;
    double m_titleAdjustment = 0;
    std::function<void()> m_backAction;
    bool m_dirty = true;
    std::vector<std::shared_ptr<View>> m_leftViews;
    std::vector<std::shared_ptr<View>> m_rightViews;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<BarButtonItem> m_backItemForView;
    double m_backdropExtension = 0;
};

// The button a bar makes for an item; shared by the bars.
std::shared_ptr<View> makeBarItemView(std::shared_ptr<BarButtonItem> const& item, gfx::Color tint);
// The system item's text.
std::string systemItemTitle(int systemItem);

}
