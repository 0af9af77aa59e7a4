/*
 * Holds the content, style and action of one bar item, and reports edits to whoever set the change
 * callback. Each setter stores its value and then calls changed(), even when the value is the same
 * as before. Taps arrive through trigger(), which runs the action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace ui {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : m_title(std::move(title))
    , m_style(style)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(std::shared_ptr<gfx::Image const> image, BarButtonItemStyle style, Action action)
    : m_image(std::move(image))
    , m_style(style)
    , m_action(std::move(action))
{
}

// Style follows the system item: Done gives the Done style, while Cancel or a space gives Plain.
BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, Action action)
    : m_style(systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain)
    , m_systemItem(systemItem)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : m_customView(std::move(customView))
{
}

bool BarButtonItem::isSpace() const
{
    return m_systemItem == BarButtonSystemItem::FlexibleSpace || m_systemItem == BarButtonSystemItem::FixedSpace;
}

void BarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<gfx::Image const> image)
{
    m_image = std::move(image);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style)
{
    m_style = style;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    m_customView = std::move(view);
    changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<gfx::Color> color)
{
    m_tintColor = color;
    changed();
}

void BarButtonItem::trigger()
{
    if (!m_enabled || !m_action)
        return;
    // Keeps the item alive if the action drops its last outside owner; the item must already be
    // owned by a shared_ptr.
    auto keep = shared_from_this();
    // Running a copy lets m_action be reassigned during the call without destroying the function
    // being executed.
    auto action = m_action;
    action(*this);
}

void BarButtonItem::changed()
{
    if (m_changed)
        m_changed();
}

}
