#pragma once

#include "platform/core/Result.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <future>
#include <locale.h>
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

// A window being opened on a worker thread (WindowHost::openAhead): the
// window system loads, reads its input method's tables, connects to the
// display and maps the window while the main thread launches the app, and
// WindowHost::open takes the window over. Dropped without that, it waits for
// the worker and closes the window. Main thread only.
class WindowOpening {
public:
    WindowOpening(WindowOpening&&) noexcept;
    WindowOpening& operator=(WindowOpening&&) = delete;
    ~WindowOpening();

    struct Opened;

private:
    friend class WindowHost;
    WindowOpening(WindowHostOptions options, double scale, std::future<std::unique_ptr<Opened>> opened);
    // Waits for the worker and gives the main thread its locale back.
    std::unique_ptr<Opened> finish();

    WindowHostOptions m_options;
    double m_scale = 1;
    std::future<std::unique_ptr<Opened>> m_opened;
    locale_t m_mainThreadLocale = nullptr;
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
    // Starts opening the window on a worker thread, as large as the main
    // screen is now.
    static WindowOpening openAhead(WindowHostOptions options = {});
    // Waits for the window opened ahead and takes it over, or says why there
    // is none.
    static core::Result<std::unique_ptr<WindowHost>> open(WindowOpening opening);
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
    static core::Result<std::unique_ptr<WindowHost>> adopt(
        WindowHostOptions const& options, double scale, std::unique_ptr<WindowOpening::Opened> opened);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
