#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace ui {
class Event;
class Touch;
class Window;
}

inline constexpr std::string_view HVQWindowTouchObserverDidTapStatusBarNotification
    = "HVQWindowTouchObserverDidTapStatusBarNotification";
inline constexpr std::string_view HVQWillPresentModalViewControllerNotification
    = "WillPresentModalViewControllerNotification";

// Turns touches in the status bar's area of one window into a notification.
class HVQWindowTouchObserver {
public:
    explicit HVQWindowTouchObserver(std::shared_ptr<ui::Window> window);
    std::shared_ptr<ui::Window> const& window() const { return m_window; }
    void touchesObserved(std::vector<std::shared_ptr<ui::Touch>> const& touches, ui::Event const* event);

private:
    std::shared_ptr<ui::Window> m_window;
};

// Announces that a modal screen is about to be presented.
class HVQNotification {
public:
    static void postModalViewControllerNotification();
};
