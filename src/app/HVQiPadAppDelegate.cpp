/*
 * Builds the tablet's window, with the section list in a side panel and the section front in the
 * centre, and passes app events on to those controllers. The launch runs the shared steps first,
 * then wires the panels, shows the window, installs the article presentation and lets queued
 * interface work go. Switching sections clears whatever covers the front before the list is asked
 * to move. The controllers are null until the launch makes them, so the methods that events can
 * reach test them before use.
 */
#include "app/HVQiPadAppDelegate.h"

#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "foundation/ObjectAdditions.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr double sectionsPanelWidth = 320;
// Seconds from the request to open the panel until the edit button is tapped.
constexpr double fakeTapDelay = 1.0;

}

// --- Side panel

void HVQSidePanelViewController::viewDidLoad()
{
    sdk::SidePanelController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::whiteColor());
}

ui::ViewController* HVQSidePanelViewController::childViewControllerForStatusBarStyle() const
{
    // The screen on top of the centre's navigation stack decides the status bar's style; the
    // answer is null when the centre is no navigation controller or its stack is empty.
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(centerPanel().get())) {
        auto const& stack = navigation->viewControllers();
        return stack.empty() ? nullptr : stack.back().get();
    }
    return nullptr;
}

void HVQSidePanelViewController::styleContainer(ui::View& container, bool animate, double duration)
{
    // A radius of 0 makes a plain rectangle. It is built from the present bounds, so it has to be
    // made anew when the container's size changes.
    auto path = gfx::Path::roundedRect(container.bounds(), 0);
    auto& layer = container.layer();
    if (animate) {
        ui::LayerAnimation animation;
        animation.keyPath = "shadowPath";
        animation.duration = duration;
        // The old path must be read before setShadowPath below replaces it, or the animation would
        // start and end on the same shape.
        animation.fromPath = layer.shadowPath();
        animation.toPath = path;
        layer.addAnimation("shadowPath", std::move(animation));
    }
    layer.setShadowPath(path);
    layer.setShadowColor(gfx::Color::black());
    layer.setShadowRadius(5.0);
    layer.setShadowOpacity(0.2);
    // The shadow falls outside the container's bounds, where clipping would cut it off.
    container.setClipsToBounds(false);
}

unsigned HVQSidePanelViewController::supportedInterfaceOrientations() const
{
    // The panel on screen decides; the base class answers only when there is none.
    if (auto visible = visiblePanel())
        return visible->supportedInterfaceOrientations();
    return sdk::SidePanelController::supportedInterfaceOrientations();
}

bool HVQSidePanelViewController::childViewControllersAllowRotation(
    std::vector<std::shared_ptr<ui::ViewController>> const& controllers)
{
    // Walks the whole tree of children, and a single refusal anywhere stops the rotation. A
    // controller without children passes, since all_of is true for an empty list, which also ends
    // the recursion. The entries must not be null.
    return std::all_of(controllers.begin(), controllers.end(), [](auto const& controller) {
        return controller->shouldAutorotate() && childViewControllersAllowRotation(controller->childViewControllers());
    });
}

bool HVQSidePanelViewController::shouldAutorotate() const
{
    // The children can only forbid: when they all agree, the base class still has its say.
    if (!childViewControllersAllowRotation(childViewControllers()))
        return false;
    return sdk::SidePanelController::shouldAutorotate();
}

void HVQSidePanelViewController::panelsDidClose()
{
    // The left panel stays loaded.
    if (auto target = delegate.lock())
        target->sidePanelControllerDidClosePanels(*this);
}

// --- The tablet delegate

bool HVQiPadAppDelegate::didFinishLaunchingWithOptions(ui::Application& application, core::Value const& options)
{
    // Runs before any controller exists, so a loadSections or switchToSection called from it finds
    // null members and skips them.
    bool answer = HVQAppDelegate::didFinishLaunchingWithOptions(application, options);
    beginGeneratingRotationEventsIfNecessary();
    auto window = core::make<ui::Window>(ui::Screen::main().bounds());
    setWindow(window);
    m_main = core::make<HVQiPadSectionFrontViewController>();
    m_sidePanel = core::make<HVQSidePanelViewController>();
    // shared_from_this needs this object to be owned by a shared pointer already. The panel keeps
    // only a weak reference, as the delegate owns the panel.
    m_sidePanel->delegate = std::static_pointer_cast<HVQiPadAppDelegate>(shared_from_this());
    m_list = core::make<HVQiPadSectionListViewController>();
    // The list is tied to the front here, before either is shown, so the reader's first choice has
    // somewhere to go.
    m_list->sectionListDelegate = m_main;
    m_listNavigation = core::make<ui::NavigationController>(m_list);
    m_sidePanel->setShouldResizeLeftPanel(true);
    m_sidePanel->setLeftFixedWidth(sectionsPanelWidth);
    m_sidePanel->setLeftPanel(m_listNavigation);
    m_sidePanel->setAllowLeftOverpan(false);
    m_sidePanel->setAllowRightOverpan(false);
    // The list stays loaded while hidden, so it is not built again at each opening.
    m_sidePanel->setShouldUnloadLeftPanel(false);
    m_frontNavigation = core::make<ui::NavigationController>(m_main);
    // Kept in a member so that it lives as long as the delegate, whatever the navigation
    // controller itself holds.
    m_frontTransitions = std::make_shared<HVQiPadSectionFrontTransitionController>();
    m_frontNavigation->setDelegate(m_frontTransitions);
    m_sidePanel->setCenterPanel(m_frontNavigation);
    window->setRootViewController(m_sidePanel);
    window->makeKeyAndVisible();
    window->setTintColor(hvqcolor::applicationTintColor());
    shareCentreDragsWithTheSidePanel();
    installFrontPresentation();
    // Comes last: blocks held back until now, such as those from presentArticle, need the window
    // and the installed presentation.
    resumeUserInterfaceQueue();
    return answer;
}

void HVQiPadAppDelegate::shareCentreDragsWithTheSidePanel()
{
    // The front scrolls vertically and would take every drag; its pan waits
    // for the side panel's horizontal swipe to fail, as the platform lets a
    // pan give way to another.
    m_main->loadViewIfNeeded();
    auto const& swipe = m_sidePanel->panGestureRecognizer();
    // The rule is set only when both the collection and the swipe exist; otherwise the two
    // gestures stay unrelated.
    if (auto const& collection = m_main->collectionView(); collection && swipe)
        collection->panGestureRecognizer().requireGestureRecognizerToFail(swipe);
}

void HVQiPadAppDelegate::installFrontPresentation()
{
    // Links, alerts and Handoff reach the front's article presentation here,
    // unless a presentation was installed before the launch.
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = m_main;
    // The services are shared by the whole app, so the closure holds the front weakly and does not
    // keep it alive.
    HVQAppServices::install([weak](HVQAppServices& services) {
        if (services.presentArticleInSection)
            return;
        services.presentArticleInSection
            = [weak](std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
                  core::Value const& referringData, bool modal, bool share, std::function<void()> completion) {
                  auto front = weak.lock();
                  // Without a front or an article nothing is presented and the completion is not
                  // called.
                  if (!front || !article)
                      return;
                  // The front reports the controller it presented; the wrapper drops it, because
                  // the service's completion takes no argument and may be empty.
                  front->presentArticle(article, section, referringData, modal, share,
                      [completion = std::move(completion)](std::shared_ptr<ui::ViewController> const&) {
                          if (completion)
                              completion();
                      });
              };
    });
}

void HVQiPadAppDelegate::applicationWillEnterForeground(ui::Application& application)
{
    HVQAppDelegate::applicationWillEnterForeground(application);
    beginGeneratingRotationEventsIfNecessary();
}

void HVQiPadAppDelegate::beginGeneratingRotationEventsIfNecessary()
{
    auto& device = ui::Device::current();
    // This runs at launch and at each return to the foreground; the test keeps a second request
    // from being stacked on one still in force.
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();
}

void HVQiPadAppDelegate::applicationDidEnterBackground(ui::Application& application)
{
    // Films are paused before the shared background steps run.
    HVQAppServices::current().pauseAnyPlayingMovies();
    HVQAppDelegate::applicationDidEnterBackground(application);
}

void HVQiPadAppDelegate::loadSections()
{
    HVQAppDelegate::loadSections();
    if (m_main)
        m_main->loadSections();
    if (m_list)
        m_list->reloadTableViewDataSource();
}

void HVQiPadAppDelegate::sectionsUpdated()
{
    HVQAppDelegate::sectionsUpdated();
    // Only an empty front is loaded from here; one that already shows sections is left as it is.
    if (m_main && m_main->sections().empty())
        loadSections();
}

void HVQiPadAppDelegate::registerForApplicationEventNotifications()
{
    HVQAppDelegate::registerForApplicationEventNotifications();
    // The observer must not keep the delegate alive. The call through the base pointer is virtual,
    // so the tablet's loadSections runs.
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    observe(HVQEditionSelectedNotification, [weak](core::Notification const&) {
        if (auto self = weak.lock())
            self->loadSections();
    });
}

void HVQiPadAppDelegate::handleSwitchToSectionNotification(core::Notification const& notification)
{
    auto section = std::const_pointer_cast<HVQSection>(notification.payloadAs<HVQSection>());
    bool scrollsToTop = notification.userInfo[HVQSwitchToSectionScrollsToTopKey].boolValue();
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // The switch waits its turn on the main queue instead of running inside the notification's
    // delivery; the captured pointer keeps the section alive until then.
    core::OperationQueue::mainQueue()->addOperation([weak, section, scrollsToTop] {
        if (auto self = weak.lock())
            self->switchToSection(section, core::Value(), scrollsToTop);
    });
}

void HVQiPadAppDelegate::switchToSection(
    std::shared_ptr<HVQSection> const& section, core::Value const& referringData, bool shouldScrollToTop)
{
    // Before the launch has built the front, the request is dropped whole, without a logged view.
    if (!m_frontNavigation)
        return;
    // A presented screen goes first, while its presenter is still on the stack; the pop below may
    // remove that presenter.
    if (auto top = m_frontNavigation->topViewController(); top && top->presentedViewController())
        top->dismissViewController(false);
    m_frontNavigation->popToRootViewController(false);
    if (m_list)
        m_list->goToSection(section, false);
    if (shouldScrollToTop && m_main && m_main->collectionView())
        m_main->collectionView()->scrollRectToVisible({}, false);
    HVQAppServices::current().logSectionView(
        section, static_cast<int>(ui::Application::shared().statusBarOrientation()), referringData);
}

void HVQiPadAppDelegate::toggleSectionsPanel()
{
    // Runs for opening and closing alike, so the list leaves its editing state either way.
    if (m_list) {
        m_list->setAllowSelection(true);
        if (m_list->isEditing())
            m_list->setEditing(false, false);
    }
    if (m_sidePanel)
        m_sidePanel->toggleLeftPanel();
    // Brings the panel back to the section list if a further screen had been pushed over it.
    if (m_listNavigation)
        m_listNavigation->popToRootViewController(false);
}

void HVQiPadAppDelegate::openSectionsPanel(bool edit)
{
    // toggleSectionsPanel would close a panel that is already open, so it is called only when the
    // left one is not showing.
    if (m_sidePanel && m_sidePanel->state() != sdk::SidePanelState::LeftVisible)
        toggleSectionsPanel();
    if (!edit)
        return;
    // Once the panel has slid in, the list shows the reader where editing starts.
    std::weak_ptr<HVQiPadSectionListViewController> weak = m_list;
    dispatchAfter(fakeTapDelay, [weak] {
        if (auto list = weak.lock())
            list->fakeTapEditButton();
    });
}

void HVQiPadAppDelegate::sidePanelControllerDidClosePanels(HVQSidePanelViewController&)
{
    if (m_list)
        m_list->endEditingIfNecessary();
    // A refresh under way stays in view at the top of the front.
    if (!m_main || !m_main->isRefreshing() || !m_main->collectionView())
        return;
    // The control sits above the content, so a negative offset reveals it: a height of 60 gives an
    // offset of -60.
    m_main->collectionView()->setContentOffset(gfx::Point { 0, -m_main->refreshControl()->frame().height() });
}
