/*
 * Builds the two kinds of Done button, moving the caller's action into a new shared item on each
 * call, so no button is reused.
 */
#include "foundation/BarButtonItemCustomization.h"

std::shared_ptr<ui::BarButtonItem> customizedDoneButton(ui::BarButtonItem::Action action)
{
    return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> customizedDoneButtonWithTitle(std::string title, ui::BarButtonItem::Action action)
{
    return std::make_shared<ui::BarButtonItem>(std::move(title), ui::BarButtonItemStyle::Done, std::move(action));
}
