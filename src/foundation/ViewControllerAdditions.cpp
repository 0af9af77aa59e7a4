/*
 * Finds the controller to present from and answers questions about orientation, background state
 * and the status bar. These read the shared application, its windows and the current traits afresh
 * on each call. Looking up a presenter can also change the screen, as it dismisses a popover in
 * front.
 */
#include "foundation/ViewControllerAdditions.h"

#include "platform/ui/Application.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

std::shared_ptr<ui::ViewController> frontMostViewController(ui::Window const& window)
{
    auto controller = window.rootViewController();
    // Follows the chain of presentations to its end: a root presenting A, which presents B, gives
    // B. A window without a root controller gives null.
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

std::shared_ptr<ui::ViewController> viewControllerForPresentingModalViewController()
{
    auto& app = ui::Application::shared();
    std::shared_ptr<ui::Window> window;
    if (auto delegate = app.delegate())
        window = delegate->window();
    if (!window)
        window = ui::Window::keyWindowHandle();
    if (!window)
        return nullptr;
    auto front = frontMostViewController(*window);
    if (front && front->modalPresentationStyle() == ui::ModalPresentationStyle::Popover
        && front->presentingViewController()) {
        // The presenter is fetched and held before the dismissal, which ends the relation it is
        // read from.
        auto presenter
            = std::static_pointer_cast<ui::ViewController>(front->presentingViewController()->shared_from_this());
        front->dismissViewController(true);
        return presenter;
    }
    return front;
}

ui::InterfaceOrientation interfaceOrientationBasedOnTraitCollection()
{
    auto traits = ui::TraitCollection::current();
    // An iPad has a regular vertical size class in both orientations, so the traits cannot tell
    // them apart and the status bar is asked.
    if (traits.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad)
        return ui::Application::shared().statusBarOrientation();
    return traits.verticalSizeClass() == ui::UserInterfaceSizeClass::Compact ? ui::InterfaceOrientation::LandscapeLeft
                                                                             : ui::InterfaceOrientation::Portrait;
}

bool isApplicationInBackground()
{
    // An app that is inactive but still in the foreground answers false.
    return ui::Application::shared().applicationState() == ui::ApplicationState::Background;
}

double statusBarHeight()
{
    // Here the status bar's frame is in the window's coordinates already:
    // the screen's bounds follow the orientation, and a window's own space is
    // its coordinates. Paginating an article asks this for each line.
    auto frame = ui::Application::shared().statusBarFrame();
    // The shorter side is the height whichever way the frame is turned: 1024 x 20 and 20 x 1024
    // both give 20. An empty frame falls back to 20 too, so layout keeps the space.
    double height = std::min(frame.size.width, frame.size.height);
    return height == 0 ? 20 : height;
}
