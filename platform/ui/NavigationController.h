#pragma once

#include "platform/ui/ViewController.h"

#include <deque>
#include <optional>

namespace ui {

class NavigationBar;
class PanGestureRecognizer;
class PercentDrivenInteractiveTransition;
class Toolbar;
class ViewControllerAnimatedTransitioning;
class ViewControllerInteractiveTransitioning;

enum class NavigationControllerOperation : int { None = 0, Push = 1, Pop = 2 };

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationControllerOperation, ViewController& /*from*/, ViewController& /*to*/)
    {
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        NavigationController&, ViewControllerAnimatedTransitioning&)
    {
        return nullptr;
    }
    // None leaves the answer to the top controller.
    virtual std::optional<unsigned> supportedInterfaceOrientations(NavigationController&) { return std::nullopt; }
};

// A stack of controllers under a navigation bar. A push or pop asked while
// another runs waits for it to end, so the appearance calls stay paired.
class NavigationController : public ViewController {
public:
    static constexpr double SlideDuration = 0.35;
    static constexpr double BarHideDuration = 0.2;

    explicit NavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);
    void didInit();

    std::vector<std::shared_ptr<ViewController>> const& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController const* controller, bool animated);
    bool isTransitioning() const { return m_transitioning; }

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    Toolbar& toolbar();
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);

    std::weak_ptr<NavigationControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The swipe from the left edge that pops the top controller, following
    // the finger: past half the width (or flicked) it completes, else the
    // pop is given up and everything is as it was. It does not begin with
    // one controller, during a transition, or when the delegate animates
    // pops itself.
    PanGestureRecognizer& interactivePopGestureRecognizer();
    static constexpr double InteractivePopEdgeWidth = 20;

    // The bottom of the navigation bar in this controller's view (0 when hidden).
    double navigationBarMaxY() const;
    // A child's toolbar items changed.
    void toolbarItemsChanged(ViewController& controller);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    StatusBarStyle preferredStatusBarStyle() const override;
    ViewController* childViewControllerForStatusBarHidden() const override { return topViewController().get(); }
    std::vector<std::shared_ptr<ViewController>> appearanceForwardingTargets() const override;

private:
    struct Pending {
        std::function<void()> run;
    };
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
        NavigationControllerOperation operation, bool animated, std::vector<std::shared_ptr<ViewController>> removed);
    void placeWithoutTransition(std::shared_ptr<ViewController> const& from, std::shared_ptr<ViewController> const& to);
    void syncBar();
    void keepBarsAboveContent();
    void syncToolbar();
    gfx::Rect contentFrame() const;
    double statusBarOffset() const;
    bool isOnScreen() const;
    void runNext();
    bool interactivePopMayBegin() const;
    void handleInteractivePop(PanGestureRecognizer& pan);

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<ViewController> m_initialRoot;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<Toolbar> m_toolbar;
    bool m_barHidden = false;
    bool m_toolbarHidden = true;
    bool m_transitioning = false;
    std::deque<Pending> m_pending;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_popGesture;
    // The interactive pop in flight.
    std::shared_ptr<PercentDrivenInteractiveTransition> m_popInteraction;
};

}
