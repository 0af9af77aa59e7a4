#pragma once

#include "platform/ui/BarButtonItem.h"

#include <memory>
#include <string>

// The app's Done buttons of bars: the system Done item, and a Done-style
// item with a title of its own.
std::shared_ptr<ui::BarButtonItem> customizedDoneButton(ui::BarButtonItem::Action action);
std::shared_ptr<ui::BarButtonItem> customizedDoneButtonWithTitle(std::string title, ui::BarButtonItem::Action action);
