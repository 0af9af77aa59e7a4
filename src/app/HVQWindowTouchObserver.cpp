/*
 * Compares an event's first touch with the status bar's frame and posts a notification when it
 * lies inside; a separate static method posts the notice for modal screens.
 */
#include "app/HVQWindowTouchObserver.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

HVQWindowTouchObserver::HVQWindowTouchObserver(std::shared_ptr<ui::Window> window)
    : m_window(std::move(window))
{
}

void HVQWindowTouchObserver::touchesObserved(
    std::vector<std::shared_ptr<ui::Touch>> const& touches, ui::Event const* event)
{
    if (touches.empty() || !event || !touches.front())
        return;
    // Only the first touch counts, and its point is taken in the observed window's coordinates.
    auto point = touches.front()->locationInView(m_window.get());
    if (ui::Application::shared().statusBarFrame().contains(point))
        core::NotificationCenter::defaultCenter().post(HVQWindowTouchObserverDidTapStatusBarNotification);
}

void HVQNotification::postModalViewControllerNotification()
{
    core::NotificationCenter::defaultCenter().post(HVQWillPresentModalViewControllerNotification);
}
