#pragma once

#include "platform/ui/Screen.h"

#include <memory>

namespace ui {
class ViewController;
class Window;
}

// The top-most presented controller of the window; the root when nothing is presented.
std::shared_ptr<ui::ViewController> frontMostViewController(ui::Window const& window);

// The front-most controller of the application delegate's window (the key
// window when the delegate names none). When that controller is shown in a
// popover, the popover is dismissed (animated) and its presenter answers.
std::shared_ptr<ui::ViewController> viewControllerForPresentingModalViewController();

// On a pad idiom the application's status-bar orientation; otherwise
// landscape left (4) when the vertical size class is compact, else portrait (1).
// The tablet keeps regular size classes both ways, hence the status bar.
ui::InterfaceOrientation interfaceOrientationBasedOnTraitCollection();

// The application state is background.
bool isApplicationInBackground();

// The status-bar frame in the key window: the smaller of its width and
// height, or 20 when that is 0.
double statusBarHeight();
