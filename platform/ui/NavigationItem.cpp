/*
 * Every setter here stores its value and then calls changed(), without comparing old and new, so
 * setting an equal value notifies as well. The single-item setters go through the list setters,
 * which keeps it to one notification per call.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

namespace ui {

NavigationItem::NavigationItem(std::string title)
    : m_title(std::move(title))
{
}

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    m_titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItems(Items items, bool)
{
    m_left = std::move(items);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated)
{
    // Null becomes an empty list, not a list holding null, so leftBarButtonItem() need only test
    // for emptiness.
    setLeftBarButtonItems(item ? Items { std::move(item) } : Items {}, animated);
}

void NavigationItem::setRightBarButtonItems(Items items, bool)
{
    m_right = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated)
{
    setRightBarButtonItems(item ? Items { std::move(item) } : Items {}, animated);
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_back = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool value)
{
    m_supplementBack = value;
    changed();
}

void NavigationItem::changed()
{
    // Calling an empty std::function throws, and m_changed is empty until a handler is set.
    if (m_changed)
        m_changed();
}

}
