#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr std::string_view MenuControllerWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
inline constexpr std::string_view MenuControllerDidShowMenuNotification = "UIMenuControllerDidShowMenuNotification";
inline constexpr std::string_view MenuControllerWillHideMenuNotification = "UIMenuControllerWillHideMenuNotification";
inline constexpr std::string_view MenuControllerDidHideMenuNotification = "UIMenuControllerDidHideMenuNotification";

// A custom item: its title and the action (a selector name) it sends.
struct MenuItem {
    std::string title;
    std::string action;
    bool operator==(MenuItem const&) const = default;
};

// The edit menu: a bar of commands over a target rect. It shows the
// standard commands the key window's first responder (or a responder up
// its chain) can perform, then the custom items it can perform; a tap on
// one performs it there and hides the menu. Will-notifications go out at
// once, did-notifications on the next turn. Main thread only.
class MenuController {
public:
    static MenuController& shared();

    std::vector<MenuItem> const& menuItems() const { return m_items; }
    void setMenuItems(std::vector<MenuItem> items);
    void setTargetRect(gfx::Rect rect, View* view);
    gfx::Rect targetRect() const { return m_targetRect; }
    bool isMenuVisible() const { return m_bar != nullptr; }
    void setMenuVisible(bool visible, bool animated = false);
    // Builds the bar again for the responder's current answers.
    void update();
    // The commands on the bar now, standard ones first.
    std::vector<MenuItem> visibleItems() const;
    // The bar's frame in its window (the zero rect when hidden).
    gfx::Rect menuFrame() const;
    // The frame in its window of the shown command with that title or
    // action; the null rect when it is not shown.
    gfx::Rect itemFrame(std::string_view titleOrAction) const;
    // Taps the command with that title or action; false when it is not shown.
    bool tap(std::string_view titleOrAction);

    // The standard commands in the order the bar shows them.
    static std::vector<MenuItem> const& standardItems();

    static void resetForTesting();

private:
    MenuController() = default;
    std::vector<MenuItem> available() const;
    void show();
    void hide();
    void perform(MenuItem const& item);

    std::vector<MenuItem> m_items;
    gfx::Rect m_targetRect;
    std::weak_ptr<View> m_targetView;
    std::shared_ptr<View> m_bar;
    std::vector<MenuItem> m_shown;
};

}
