#pragma once

#include "platform/core/Result.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {

inline constexpr std::string_view WindowHostErrorDomain = "com.hovaquin.ui.windowhost";
enum WindowHostErrorCode : std::int64_t {
    WindowHostErrorNoDisplay = 1,
    WindowHostErrorSDL = 2,
};

// Keys stand for the device's own events.
enum class DeviceKey {
    Rotate, // R: portrait and landscape in turn
    MemoryWarning, // M
    Background, // B
    Foreground, // F
};

struct WindowHostOptions {
    std::string title = "Hovaquin";
    // Window pixels per point: 1 shows the tablet at 1024 x 768; 0 takes the screen's scale.
    double scale = 1;
    int x = 0;
    int y = 0;
};

// Shows the key window in a real desktop window (SDL2) and feeds it the
// desktop's input: the left mouse button is one finger, the wheel scrolls
// what is under the pointer, Ctrl+wheel pinches, typing goes to the
// keyboard while it shows (Tab and Shift+Tab move between fields), other
// keys are device events.
// It redraws only when the tree changed (or animations run). Headless runs
// never make one. Main thread only.
class WindowHost {
public:
    // An error when there is no display to open a window on.
    static core::Result<std::unique_ptr<WindowHost>> open(WindowHostOptions options = {});
    // Loads the window system's libraries on a worker when there is a
    // display, so that open() finds them loaded (some 21 million
    // instructions of the loader off the main thread). (Only the loading: the
    // window system's start sets the process's locale for a moment, which no
    // other thread may meet, so it stays with open().)
    static void loadAhead();
    ~WindowHost();
    WindowHost(WindowHost const&) = delete;
    WindowHost& operator=(WindowHost const&) = delete;

    // Handles waiting desktop events (up to waitMilliseconds for the first;
    // a negative wait lasts until one comes) and redraws when needed. False
    // once the window was closed.
    bool pump(int waitMilliseconds = 0);
    // Turns the main run loop and pumps until the window closes or
    // shouldStop answers true, asked after each turn. Between turns it sleeps
    // until a desktop event, a post or timer from another thread, or the
    // loop's next due date.
    void run(std::function<bool()> const& shouldStop = {});
    bool isOpen() const;
    // Frames presented so far.
    std::uint64_t framesPresented() const;
    // Device keys go here once a handler is set (the application layer
    // answers them); without one the window rotates by itself on R.
    void setDeviceKeyHandler(std::function<void(DeviceKey)> handler);

private:
    WindowHost();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
