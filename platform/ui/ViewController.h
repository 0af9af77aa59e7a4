#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class PopoverPresentationController;
class TransitionCoordinator;
class ViewControllerTransitioningDelegate;

enum class ModalPresentationStyle : int {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};
enum class ModalTransitionStyle : int { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };
enum class StatusBarStyle : int { Default = 0, LightContent = 1 };

// A controller of one view: loading on first access, the appearance and
// layout callbacks, containment, modal presentation, rotation and the
// status bar, in the platform's call orders. Made with core::make; main
// thread only.
class ViewController : public ViewOwner {
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;
    ViewController(ViewController const&) = delete;
    ViewController& operator=(ViewController const&) = delete;

    // The class name without namespace, for log lines.
    virtual std::string className() const;

    // --- The view
    // Loads the view on first access: loadView, then viewDidLoad.
    std::shared_ptr<View> const& view();
    bool isViewLoaded() const { return m_view != nullptr; }
    View* viewIfLoaded() const { return m_view.get(); }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { (void)view(); }
    // The default makes a plain white view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() { }

    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }
    AppearanceState appearanceState() const { return m_appearance; }
    // For containers that forward appearance themselves: the callbacks come
    // once per change, whatever the view does meanwhile.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    virtual void didReceiveMemoryWarning() { }

    std::string const& title() const { return m_title; }
    virtual void setTitle(std::string title);

    // --- Containment
    std::vector<std::shared_ptr<ViewController>> const& childViewControllers() const { return m_children; }
    ViewController* parentViewController() const { return m_parent.lock().get(); }
    std::shared_ptr<ViewController> parentHandle() const { return m_parent.lock(); }
    // Sends the child willMoveToParentViewController(this); the caller sends
    // didMove… after placing the view.
    void addChildViewController(std::shared_ptr<ViewController> child);
    // Sends didMoveToParentViewController(nullptr); the caller sends willMove… first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController*) { }
    virtual void didMoveToParentViewController(ViewController*) { }
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }

    // --- Presentation
    // Refused with a log line while another presentation or dismissal runs,
    // while the presenter already presents, or when its view is in no window.
    void presentViewController(
        std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    // On the presenter: dismisses what it presents. On a presented
    // controller (or a child of one): asks its presenter.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> const& presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_transitionStyle = style; }
    std::weak_ptr<ViewControllerTransitioningDelegate> const& transitioningDelegate() const
    {
        return m_transitioningDelegate;
    }
    void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> delegate)
    {
        m_transitioningDelegate = std::move(delegate);
    }
    bool definesPresentationContext() const { return m_definesPresentationContext; }
    void setDefinesPresentationContext(bool value) { m_definesPresentationContext = value; }
    gfx::Size preferredContentSize() const { return m_preferredContentSize; }
    virtual void setPreferredContentSize(gfx::Size size) { m_preferredContentSize = size; }
    // Made on first use; describes where a Popover-style presentation points.
    PopoverPresentationController* popoverPresentationController();
    // True while a presentation or dismissal runs anywhere.
    static bool isTransitionInProgress();

    // --- Rotation and size
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMaskAll; }
    virtual bool shouldAutorotate() const { return true; }
    // Before the new bounds apply; the default passes it to the children
    // and to the presented controller.
    virtual void viewWillTransitionToSize(gfx::Size size, TransitionCoordinator& coordinator);

    // --- Status bar
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
    // Asks the application to read the style and visibility again.
    void setNeedsStatusBarAppearanceUpdate();

    // --- Navigation
    NavigationItem& navigationItem();
    // The nearest navigation controller up the parent chain.
    NavigationController* navigationController() const;
    std::vector<std::shared_ptr<BarButtonItem>> const& toolbarItems() const { return m_toolbarItems; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool value) { m_hidesBottomBarWhenPushed = value; }
    // The height covered by the status bar and a navigation bar above the view.
    double topLayoutGuideLength() const;
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool value) { m_adjustsScrollViewInsets = value; }

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);

    // --- ViewOwner
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override { }
    void rootViewWillMoveToWindow(Window* window) override;
    void rootViewDidMoveToWindow() override;
    Responder* nextResponder() const override;

    // The transition machinery (presentation, navigation, containers) moves
    // views while it sends the appearance callbacks itself; the window hooks
    // stay quiet meanwhile.
    void setAppearanceManaged(bool managed) { m_appearanceManaged = managed; }
    // The controllers that hear this one's appearance changes; all children
    // by default, a navigation controller only its top.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceForwardingTargets() const { return m_children; }

    // Runs at the end of the next commit of the windows (the appearance
    // "did" phase); work queued while it runs waits for the next one.
    static void afterCommit(std::function<void()> work);

protected:
    // The dismissal of a presented controller ends; presentation code only.
    friend class PresentationTransition;

private:
    void forwardAppearance(bool begin, bool isAppearing, bool animated);
    std::shared_ptr<ViewController> self() { return std::static_pointer_cast<ViewController>(shared_from_this()); }
    void installRootView(Window& window);

    std::shared_ptr<View> m_view;
    bool m_loading = false;
    std::string m_title;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    std::uint64_t m_appearanceSerial = 0;
    bool m_appearanceManaged = false;
    bool m_hookStartedAppearance = false;

    std::vector<std::shared_ptr<ViewController>> m_children;
    std::weak_ptr<ViewController> m_parent;
    bool m_movingToParent = false;
    bool m_movingFromParent = false;

    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;
    std::weak_ptr<ViewControllerTransitioningDelegate> m_transitioningDelegate;
    bool m_definesPresentationContext = false;
    gfx::Size m_preferredContentSize;
    std::shared_ptr<PopoverPresentationController> m_popoverPresentation;
    // The views the presentation added (the container) and what it hid.
    std::shared_ptr<View> m_presentationContainer;
    std::weak_ptr<View> m_hiddenPresenterView;

    std::shared_ptr<NavigationItem> m_navigationItem;
    std::vector<std::shared_ptr<BarButtonItem>> m_toolbarItems;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_adjustsScrollViewInsets = true;
    bool m_editing = false;

    friend class NavigationController;
};

// Forgets the controllers layer's shared state (pending appearance calls,
// transitions in progress, alert queue, visible popovers, the application).
void resetControllersForTesting();

}
