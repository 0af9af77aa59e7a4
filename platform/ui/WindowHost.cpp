#include "platform/ui/WindowHost.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/WheelPinch.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#    include <sanitizer/lsan_interface.h>
#endif
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <fmt/format.h>
#include <limits>
#include <vector>

namespace ui {

namespace {
    core::Error hostError(WindowHostErrorCode code, std::string message)
    {
        return core::Error(std::string(WindowHostErrorDomain), code, std::move(message));
    }

    // SDL keeps a few allocations of its desktop-bus and X libraries for
    // the life of the process; the leak checker is told not to count them.
    struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
        LeakCheckPause() { __lsan_disable(); }
        ~LeakCheckPause() { __lsan_enable(); }
#else
        LeakCheckPause() { }
        ~LeakCheckPause() { }
#endif
    };

    // The window system's library is loaded when a window opens: a headless
    // run (and every test) starts without it and the many libraries it
    // brings, which cost a launch several milliseconds before main().
    struct Sdl {
        decltype(&::SDL_ConvertPixels) ConvertPixels = nullptr;
        decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
        decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
        decltype(&::SDL_GetError) GetError = nullptr;
        decltype(&::SDL_GetModState) GetModState = nullptr;
        decltype(&::SDL_GetMouseState) GetMouseState = nullptr;
        decltype(&::SDL_GetWindowSurface) GetWindowSurface = nullptr;
        decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
        decltype(&::SDL_PollEvent) PollEvent = nullptr;
        decltype(&::SDL_SetHint) SetHint = nullptr;
        decltype(&::SDL_PushEvent) PushEvent = nullptr;
        decltype(&::SDL_SetWindowSize) SetWindowSize = nullptr;
        decltype(&::SDL_StartTextInput) StartTextInput = nullptr;
        decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
        decltype(&::SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects = nullptr;
        decltype(&::SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
        bool loaded = false;
        std::string error; // why it did not load

        template<typename F> static bool resolve(void* library, char const* name, F& function)
        {
            function = reinterpret_cast<F>(::dlsym(library, name));
            return function != nullptr;
        }
    };

    Sdl& sdl()
    {
        static Sdl functions = [] {
            Sdl made;
            // Kept for the life of the process, as SDL's own state is.
            void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!library)
                made.error = ::dlerror();
            made.loaded = library && Sdl::resolve(library, "SDL_ConvertPixels", made.ConvertPixels)
                && Sdl::resolve(library, "SDL_CreateWindow", made.CreateWindow)
                && Sdl::resolve(library, "SDL_DestroyWindow", made.DestroyWindow)
                && Sdl::resolve(library, "SDL_GetError", made.GetError)
                && Sdl::resolve(library, "SDL_GetModState", made.GetModState)
                && Sdl::resolve(library, "SDL_GetMouseState", made.GetMouseState)
                && Sdl::resolve(library, "SDL_GetWindowSurface", made.GetWindowSurface)
                && Sdl::resolve(library, "SDL_InitSubSystem", made.InitSubSystem)
                && Sdl::resolve(library, "SDL_PollEvent", made.PollEvent)
                && Sdl::resolve(library, "SDL_SetHint", made.SetHint)
                && Sdl::resolve(library, "SDL_PushEvent", made.PushEvent)
                && Sdl::resolve(library, "SDL_SetWindowSize", made.SetWindowSize)
                && Sdl::resolve(library, "SDL_StartTextInput", made.StartTextInput)
                && Sdl::resolve(library, "SDL_UpdateWindowSurface", made.UpdateWindowSurface)
                && Sdl::resolve(library, "SDL_UpdateWindowSurfaceRects", made.UpdateWindowSurfaceRects)
                && Sdl::resolve(library, "SDL_WaitEventTimeout", made.WaitEventTimeout);
            if (library && !made.loaded)
                made.error = "a function of the library is missing";
            return made;
        }();
        return functions;
    }

    // Points the wheel scrolls per notch.
    constexpr double wheelPoints = 40;
}

struct WindowHost::Impl {
    WindowHostOptions options;
    double scale = 1;
    bool open = false;
    std::uint64_t frames = 0;
    std::uint64_t drawnGeneration = 0;
    int drawnWidth = 0;
    int drawnHeight = 0;
    // The window's pixels, redrawn where they changed.
    std::unique_ptr<FrameRenderer> renderer;
    // The desktop lost what was shown (exposed, resized): all of it goes out again.
    bool presentWhole = true;
    std::function<void(DeviceKey)> keyHandler;
    SDL_Window* window = nullptr;
    std::shared_ptr<Touch> finger; // the left button held down
    std::weak_ptr<Window> fingerWindow;
    // A wake for the main loop is in SDL's queue: one is enough.
    std::atomic<bool> wakePushed { false };
    WheelPinch pinches;

    ~Impl()
    {
        if (window)
            sdl().DestroyWindow(window);
        // The video subsystem stays up: SDL cannot be started twice cleanly in
        // one process, and its libraries stay loaded for the leak checker.
    }

    gfx::Point toPoints(int x, int y) const { return { x / scale, y / scale }; }

    void sendFinger(TouchPhase phase, gfx::Point p)
    {
        auto target = phase == TouchPhase::Began ? Window::keyWindowHandle() : fingerWindow.lock();
        if (!target)
            return;
        double now = core::Clock::nowSeconds();
        if (phase == TouchPhase::Began) {
            pinches.end();
            finger = std::make_shared<Touch>();
            finger->setInitialLocation(p);
            fingerWindow = target;
        } else if (!finger) {
            return;
        } else {
            finger->moveTo(p);
        }
        finger->setPhase(phase);
        finger->setTimestamp(now);
        Event event(EventType::Touches, now);
        event.addTouch(finger);
        target->sendEvent(event);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            finger.reset();
    }

    // The wheel scrolls what is under the pointer; with Ctrl it pinches
    // there, notches in quick succession making one pinch.
    void wheel(double dx, double dy, bool pinch)
    {
        auto target = Window::keyWindowHandle();
        if (!target || finger)
            return;
        int mx = 0, my = 0;
        sdl().GetMouseState(&mx, &my);
        gfx::Point center = toPoints(mx, my);
        if (!pinch) {
            pinches.end();
            // Wheel down (dy > 0) shows what lies further down.
            ScrollView::scrollWheelInWindow(*target, center, dx * wheelPoints, dy * wheelPoints);
            return;
        }
        pinches.notch(target, center, dy);
    }

    void rotate()
    {
        auto& screen = Screen::main();
        auto next = isLandscape(screen.interfaceOrientation()) ? InterfaceOrientation::Portrait
                                                               : InterfaceOrientation::LandscapeLeft;
        screen.setInterfaceOrientation(next);
        Device::current().setOrientation(deviceOrientationFor(next));
        for (auto* w : Window::allWindows())
            w->setFrame(screen.bounds());
    }

    void handle(SDL_Event const& e)
    {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                open = false;
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                drawnGeneration = 0;
                presentWhole = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                sendFinger(TouchPhase::Began, toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (finger && (e.motion.state & SDL_BUTTON_LMASK))
                sendFinger(TouchPhase::Moved, toPoints(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                sendFinger(TouchPhase::Ended, toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            bool pinch = (sdl().GetModState() & KMOD_CTRL) != 0;
            double dy = e.wheel.y, dx = e.wheel.x;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dy = -dy;
                dx = -dx;
            }
            wheel(-dx, -dy, pinch);
            break;
        }
        case SDL_TEXTINPUT:
            // Typed text goes to the responder that takes it; without one the
            // letters stay device keys (below).
            if (Keyboard::shared().isVisible())
                Keyboard::shared().type(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (Keyboard::shared().isVisible()) {
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    Keyboard::shared().pressBackspace();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    Keyboard::shared().pressReturn();
                else if (e.key.keysym.sym == SDLK_TAB)
                    Keyboard::shared().moveFocus((e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            }
            switch (e.key.keysym.sym) {
            case SDLK_r:
                // The application rotates by its own means when it answers keys.
                if (keyHandler)
                    keyHandler(DeviceKey::Rotate);
                else
                    rotate();
                break;
            case SDLK_m:
                deviceKey(DeviceKey::MemoryWarning, "memory warning");
                break;
            case SDLK_b:
                deviceKey(DeviceKey::Background, "background");
                break;
            case SDLK_f:
                deviceKey(DeviceKey::Foreground, "foreground");
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }

    void deviceKey(DeviceKey key, char const* name)
    {
        if (keyHandler)
            keyHandler(key);
        else
            core::log::info("ui: {} key pressed; no application answers it", name);
    }

    void redrawIfNeeded()
    {
        auto key = Window::keyWindowHandle();
        if (!key)
            return;
        key->commit();
        bool animating = Animator::shared().hasRunningAnimations();
        if (!animating && key->drawGeneration() == drawnGeneration)
            return;
        if (!renderer)
            renderer = std::make_unique<FrameRenderer>(scale);
        auto drawn = renderer->draw(*key, { .scale = scale });
        if (!drawn) {
            core::log::error("ui: the window could not be drawn: {}", drawn.error().localizedDescription());
            return;
        }
        int width = renderer->pixelWidth(), height = renderer->pixelHeight();
        if (width != drawnWidth || height != drawnHeight) {
            sdl().SetWindowSize(window, width, height);
            drawnWidth = width;
            drawnHeight = height;
            presentWhole = true;
        }
        // The window's own framebuffer: plain X11 images, no GL.
        SDL_Surface* target = sdl().GetWindowSurface(window);
        if (!target)
            return;
        std::vector<SDL_Rect> rects;
        auto clampTo = [&](int x, int y, int w, int h) {
            int x2 = std::min(x + w, std::min(width, target->w)), y2 = std::min(y + h, std::min(height, target->h));
            x = std::max(x, 0);
            y = std::max(y, 0);
            if (x2 > x && y2 > y)
                rects.push_back({ x, y, x2 - x, y2 - y });
        };
        if (presentWhole)
            clampTo(0, 0, width, height);
        else
            for (auto const& r : drawn.value())
                clampTo(int(r.minX()), int(r.minY()), int(r.width()), int(r.height()));
        // Cairo's ARGB32 is SDL's ARGB8888 (premultiplied; the window is opaque).
        int bytes = SDL_BYTESPERPIXEL(target->format->format);
        for (auto const& r : rects)
            if (sdl().ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888,
                    renderer->pixels() + std::size_t(r.y) * std::size_t(renderer->stride()) + std::size_t(r.x) * 4,
                    renderer->stride(), target->format->format,
                    static_cast<unsigned char*>(target->pixels) + std::size_t(r.y) * std::size_t(target->pitch)
                        + std::size_t(r.x) * std::size_t(bytes),
                    target->pitch)
                != 0)
                return;
        if (!rects.empty())
            sdl().UpdateWindowSurfaceRects(window, rects.data(), int(rects.size()));
        presentWhole = false;
        drawnGeneration = key->drawGeneration();
        ++frames;
    }
};

WindowHost::WindowHost()
    : m_impl(std::make_unique<Impl>())
{
}

WindowHost::~WindowHost() = default;

namespace {
    bool hasDisplay()
    {
        char const* display = std::getenv("DISPLAY");
        char const* wayland = std::getenv("WAYLAND_DISPLAY");
        return (display && *display) || (wayland && *wayland);
    }
}

void WindowHost::loadAhead()
{
    if (!hasDisplay())
        return;
    core::DispatchQueue::global().async([] {
        [[maybe_unused]] LeakCheckPause pause;
        (void)sdl();
    });
}

core::Result<std::unique_ptr<WindowHost>> WindowHost::open(WindowHostOptions options)
{
    if (!hasDisplay())
        return hostError(WindowHostErrorNoDisplay, "There is no display to open a window on (DISPLAY is not set).");
    [[maybe_unused]] LeakCheckPause pause;
    if (!sdl().loaded)
        return hostError(WindowHostErrorSDL, fmt::format("The window system could not be loaded: {}", sdl().error));
    // The window's surface is a plain X11 image that the kept pixels are
    // copied into. Left to itself SDL backs it with a GL texture, which on a
    // machine without a GPU loads Mesa's software renderer: some 95 MiB and
    // 15 threads for a copy. (The environment variable still overrides.)
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        return hostError(WindowHostErrorSDL, fmt::format("The window system could not start: {}", sdl().GetError()));
    std::unique_ptr<WindowHost> host(new WindowHost());
    auto& impl = *host->m_impl;
    impl.options = options;
    impl.scale
        = options.scale > 0 && std::isfinite(options.scale) ? std::min(options.scale, 4.0) : Screen::main().scale();
    auto bounds = Screen::main().bounds();
    impl.window
        = sdl().CreateWindow(options.title.c_str(), options.x, options.y, int(std::lround(bounds.width() * impl.scale)),
            int(std::lround(bounds.height() * impl.scale)), SDL_WINDOW_SHOWN);
    if (!impl.window)
        return hostError(WindowHostErrorSDL, fmt::format("The window could not be made: {}", sdl().GetError()));
    if (!sdl().GetWindowSurface(impl.window))
        return hostError(WindowHostErrorSDL, fmt::format("The window cannot be drawn into: {}", sdl().GetError()));
    sdl().StartTextInput();
    impl.open = true;
    return host;
}

bool WindowHost::pump(int waitMilliseconds)
{
    auto& impl = *m_impl;
    SDL_Event event;
    if (waitMilliseconds != 0 ? sdl().WaitEventTimeout(&event, waitMilliseconds) : sdl().PollEvent(&event)) {
        impl.handle(event);
        while (sdl().PollEvent(&event))
            impl.handle(event);
    }
    if (impl.open)
        impl.redrawIfNeeded();
    return impl.open;
}

void WindowHost::run(std::function<bool()> const& shouldStop)
{
    auto& loop = core::RunLoop::main();
    auto& impl = *m_impl;
    // Work for the main loop from other threads ends the wait for the desktop.
    loop.setWakeListener([&impl] {
        if (!impl.wakePushed.exchange(true)) {
            SDL_Event wake {};
            wake.type = SDL_USEREVENT;
            sdl().PushEvent(&wake);
        }
    });
    // The first frame goes out before the work the launch queued runs, as
    // the headless run draws it.
    pump(0);
    while (impl.open && !(shouldStop && shouldStop())) {
        // Cleared first: whatever comes from now on pushes a wake again.
        impl.wakePushed.store(false);
        bool ran = loop.runOnce();
        // With nothing left to do, wait for the desktop's next event, a wake
        // or the next due date (a timer, an animation's frame).
        int wait = ran ? 0 : -1;
        if (auto next = loop.nextDueDate(); next && !ran) {
            double ms = std::ceil((*next - core::Clock::nowSeconds()) * 1000);
            wait = int(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max())));
        }
        pump(wait);
    }
    loop.setWakeListener({});
}

bool WindowHost::isOpen() const { return m_impl->open; }

std::uint64_t WindowHost::framesPresented() const { return m_impl->frames; }

void WindowHost::setDeviceKeyHandler(std::function<void(DeviceKey)> handler)
{
    m_impl->keyHandler = std::move(handler);
}

}
