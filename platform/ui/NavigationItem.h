/*
 * Keeps the bar content as plain state with a single listener. The callback carries no arguments,
 * so the listener has to read the getters again to learn what changed.
 */
#pragma once

#include "platform/ui/Forward.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class BarButtonItem;

// What a navigation bar shows for one controller: title or title view,
// the items on either side and the back item the next controller shows.
class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    explicit NavigationItem(std::string title = {});

    std::string const& title() const { return m_title; }
    void setTitle(std::string title);
    std::shared_ptr<View> const& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);
    // Refers to the live list: setting the items while looping over it invalidates the iterators,
    // so copy it first.
    Items const& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return m_left.empty() ? nullptr : m_left.front(); }
    // Replaces the whole list, not just its first entry: with {a, b} held, setting c leaves {c},
    // and null leaves none.
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    Items const& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return m_right.empty() ? nullptr : m_right.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    std::shared_ptr<BarButtonItem> const& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton() const { return m_supplementBack; }
    void setLeftItemsSupplementBackButton(bool value);

    // There is one handler: a second call replaces the first, and an empty function stops the
    // notifications. Installing it does not call it, so the listener must read what was set
    // earlier by itself.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();
    std::string m_title;
    std::shared_ptr<View> m_titleView;
    Items m_left;
    Items m_right;
    std::shared_ptr<BarButtonItem> m_back;
    bool m_hidesBackButton = false;
    bool m_supplementBack = false;
    std::function<void()> m_changed;
};

}
