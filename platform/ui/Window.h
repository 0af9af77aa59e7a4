#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace ui {

// A window: the root of a view tree, shown on the screen. The key window
// receives the device's events; the commit of every run-loop turn lays out
// and draws each window in the order they were made.
class Window : public View {
public:
    Window();
    explicit Window(gfx::Rect frame);
    ~Window() override;

    // The key window, or null.
    static Window* keyWindow();
    static std::shared_ptr<Window> keyWindowHandle();
    // Every window alive, in the order they were made.
    static std::vector<Window*> allWindows();

    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double level) { m_windowLevel = level; }

    // The root view controller slot. The controllers layer installs the
    // installer once; it puts the controller's view into the window.
    using RootViewControllerInstaller = std::function<void(
        Window&, std::shared_ptr<ViewController> const& previous, std::shared_ptr<ViewController> const& current)>;
    static void setRootViewControllerInstaller(RootViewControllerInstaller installer);
    void setRootViewController(std::shared_ptr<ViewController> controller);
    std::shared_ptr<ViewController> const& rootViewController() const { return m_rootViewController; }

    // Popovers, alerts and HUDs go here: above the window's own views,
    // hit-tested first, drawn last; it always covers the window.
    View& overlayView();
    bool hasOverlayView() const { return m_overlay != nullptr; }

    // Delivers touches: hit-testing at each touch's beginning, recognizers
    // before views, control tracking (see GestureRecognizer).
    void sendEvent(Event& event);

    Responder* firstResponder() const;
    void setFirstResponder(Responder* responder);

    // The Core Animation commit for this window: the layout pass (repeated
    // while views were dirtied during it, at most 8 times) and the display
    // pass. The run loop calls it each turn; tests may call it directly.
    void commit();
    // True when a commit would do something.
    bool needsCommit() const;
    // Bumped on every commit that changed what would be drawn, so a window
    // host redraws only when the tree changed.
    std::uint64_t drawGeneration() const { return m_drawGeneration; }
    void markDrawingChanged() { ++m_drawGeneration; }

    View* hitTest(gfx::Point p, Event* event) override;
    void setFrame(gfx::Rect frame) override;
    void setBounds(gfx::Rect bounds) override;

    // Called when a touch begins on a view inside this window.
    using TouchObserver = std::function<void(View* hitView, gfx::Point windowLocation)>;
    void setTouchObserverForTesting(TouchObserver observer) { m_touchObserver = std::move(observer); }

    // From the recognizers: a touch's view hears touchesCancelled and no
    // more of it; a state changed, so touch ends held for it may go out.
    void cancelTouchForView(std::shared_ptr<Touch> const& touch);
    void gestureStateChanged();

    static void resetForTesting();

private:
    friend class View;
    void displayPass(View& view, bool& drew);
    void deliverTouches(Event& event);
    void layoutSettle();

    double m_windowLevel = 0;
    std::shared_ptr<ViewController> m_rootViewController;
    std::shared_ptr<View> m_overlay;
    std::weak_ptr<Responder> m_firstResponder;
    std::uint64_t m_drawGeneration = 1;
    bool m_dirtyTree = true;
    TouchObserver m_touchObserver;
    // Touch ends held back while a recognizer with delaysTouchesEnded decides.
    std::vector<std::shared_ptr<Touch>> m_delayedEnds;
    std::vector<std::shared_ptr<Touch>> m_activeTouches;
};

}
