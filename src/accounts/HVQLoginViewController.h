#pragma once

#include "accounts/HVQAuthViewController.h"

#include <memory>

namespace ui {
class NavigationController;
}

// The modal log-in screen's factory: the pager in a navigation controller,
// a form sheet on the tablet.
class HVQLoginViewController {
public:
    static std::shared_ptr<ui::NavigationController> modalLoginViewControllerForType(
        long type, HVQAuthMode initialMode, HVQAuthViewController::DismissCompletionHandler dismissBlock);
    static std::shared_ptr<ui::NavigationController> modalLoginViewController();
};
