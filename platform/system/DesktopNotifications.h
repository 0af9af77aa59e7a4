#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sys {

// Desktop notifications through the session's notification service
// (libnotify), with actions. Used only when a notification service answers
// on the session bus; without one (no bus, as in tests) nothing is shown and
// the caller keeps to its in-app presentation. Main thread only.
class DesktopNotifications {
public:
    struct Action {
        std::string identifier;
        std::string title;
    };
    // The chosen action's identifier; empty when the notification itself was clicked.
    using Handler = std::function<void(std::string const& actionIdentifier)>;

    static DesktopNotifications& shared();

    // Asked of the bus once, then remembered; a "no" is asked again once
    // another session bus is named.
    bool isAvailable();
    // False when no service answers or the service refused it.
    bool show(std::string const& title, std::string const& body, std::vector<Action> const& actions, Handler handler);

    struct Impl;

private:
    DesktopNotifications();
    std::shared_ptr<Impl> m_impl;
};

}
