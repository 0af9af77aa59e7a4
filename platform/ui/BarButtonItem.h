/*
 * Holds what a navigation bar or toolbar needs to show one item: a title, an image, a system kind
 * or a view of its own, together with width, tint, enabled state and the action to run. The bar
 * ties itself to the item in two ways: it hands over the view that shows the item, and it sets a
 * handler that is told of changes. Most values are plain copies kept in fields, while the view on
 * screen is held weakly because the item does not own it.
 */
#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

// The values are spelled out, so reordering the lines does not change the number a kind stands
// for.
enum class BarButtonSystemItem : int {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
};
enum class BarButtonItemStyle : int { Plain = 0, Bordered = 1, Done = 2 };

// An item of a navigation bar or toolbar. The bar that shows it makes a
// button for it; a tap runs the action with the item.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {});
    BarButtonItem(std::shared_ptr<gfx::Image const> image, BarButtonItemStyle style, Action action = {});
    // Not explicit, so a bare system kind converts to an item where one is expected; a view has to
    // be wrapped by name.
    BarButtonItem(BarButtonSystemItem systemItem, Action action = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);

    std::string const& title() const { return m_title; }
    void setTitle(std::string title);
    std::shared_ptr<gfx::Image const> const& image() const { return m_image; }
    void setImage(std::shared_ptr<gfx::Image const> image);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    bool isSpace() const;
    std::shared_ptr<View> const& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    double width() const { return m_width; }
    void setWidth(double width);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    std::optional<gfx::Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<gfx::Color> color);
    std::string const& accessibilityLabel() const { return m_accessibilityLabel; }
    // Label, hint, tag and action are plain stores that do not call the change handler, so setting
    // them asks no bar to redraw.
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }
    std::string const& accessibilityHint() const { return m_accessibilityHint; }
    void setAccessibilityHint(std::string hint) { m_accessibilityHint = std::move(hint); }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    void setAction(Action action) { m_action = std::move(action); }

    // What a tap does: the action, when enabled.
    void trigger();

    // The view that shows the item on screen, while a bar shows it
    // (popovers point at it).
    View* view() const { return m_view.lock().get(); }
    void setViewForBar(std::weak_ptr<View> view) { m_view = std::move(view); }
    // Bars listen for changes to redraw.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();
    std::string m_title;
    std::shared_ptr<gfx::Image const> m_image;
    BarButtonItemStyle m_style = BarButtonItemStyle::Plain;
    // Empty, not zero, stands for "no system kind", since zero is already Done.
    std::optional<BarButtonSystemItem> m_systemItem;
    std::shared_ptr<View> m_customView;
    double m_width = 0;
    bool m_enabled = true;
    std::optional<gfx::Color> m_tintColor;
    std::string m_accessibilityLabel;
    std::string m_accessibilityHint;
    long m_tag = 0;
    // May be empty, as the constructors default it so. Calling an empty std::function throws, so
    // it has to be tested before a call.
    Action m_action;
    // Weak, so view() gives null before a bar sets it and after the view is gone. The raw pointer
    // view() returns keeps nothing alive and should not be stored.
    std::weak_ptr<View> m_view;
    // One handler, not a list: setting a new one drops the last, so an item reports to one
    // listener at a time.
    std::function<void()> m_changed;
};

}
