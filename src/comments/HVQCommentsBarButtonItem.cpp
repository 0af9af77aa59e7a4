#include "comments/HVQCommentsBarButtonItem.h"

#include "platform/core/Make.h"
#include "platform/ui/Button.h"

HVQCommentsBarButtonItem::HVQCommentsBarButtonItem(int numberOfComments, Action action)
    : ui::BarButtonItem(titleForNumberOfComments(numberOfComments), ui::BarButtonItemStyle::Plain, action)
    , m_numberOfComments(numberOfComments)
{
    m_button = core::make<ui::Button>(gfx::Rect { 0, 0, 44, 30 });
    m_button->setTitle(titleForNumberOfComments(numberOfComments), 0);
    m_button->setTitleColor(gfx::Color::rgba255(0, 122, 255), 0);
    m_button->addTarget(
        [this, action](ui::Control&, ui::Event*) {
            if (action)
                action(*this);
        },
        ui::ControlEventTouchUpInside);
    setCustomView(m_button);
}

std::string HVQCommentsBarButtonItem::titleForNumberOfComments(int count)
{
    if (count >= 1000)
        return "999+";
    if (count <= 0)
        return "+";
    return std::to_string(count);
}

void HVQCommentsBarButtonItem::setNumberOfComments(int count)
{
    m_numberOfComments = count;
    setTitle(titleForNumberOfComments(count));
    m_button->setTitle(titleForNumberOfComments(count), 0);
}
