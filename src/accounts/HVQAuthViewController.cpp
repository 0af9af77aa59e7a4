/*
 * Runs the two pages of the log-in pager and the bars around them. viewDidLoad creates both pages,
 * makes this object their delegate and queues the display of the first one. Their order follows
 * from m_initialPage: that page comes first and the other second, and both swiping and
 * changeContextFromAuthChildViewController rely on it. A mode change goes through setMode, which
 * updates the pages and then the texts. Pages ask for a switch or a dismissal through the delegate
 * methods, and the dismissals started here meet in dismissWithCompletionStatus.
 */
#include "accounts/HVQAuthViewController.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQNativeAuthViewController.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQNamedImages.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"

namespace {

// The app shell pauses playing videos when a screen like this appears.
constexpr std::string_view viewControllerDidAppearNotification = "HVQViewControllerDidAppearNotification";
std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }
}

HVQAuthViewController::HVQAuthViewController(HVQAuthPage initialPage, HVQAuthMode initialMode)
    : ui::PageViewController(
        ui::PageViewControllerTransitionStyle::Scroll, ui::PageViewControllerNavigationOrientation::Horizontal)
    , m_initialPage(initialPage)
    , m_mode(initialMode)
    , m_authController(HVQAuth::authController())
{
}

HVQAuthViewController::HVQAuthViewController(
    ui::PageViewControllerTransitionStyle, ui::PageViewControllerNavigationOrientation)
    : HVQAuthViewController(HVQAuthPageSocial, HVQAuthModeCreateAccount)
{
}

// Needs the controller to be owned by a shared_ptr already, because shared_from_this is called
// here.
void HVQAuthViewController::viewDidLoad()
{
    ui::PageViewController::viewDidLoad();
    // The controller owns the buttons and the buttons own these closures, so a strong capture
    // would keep the controller alive for good.
    std::weak_ptr<HVQAuthViewController> weak = std::static_pointer_cast<HVQAuthViewController>(shared_from_this());

    auto close = std::make_shared<ui::BarButtonItem>(
        HVQNamedImages::navigationBarCloseXImage(), ui::BarButtonItemStyle::Done, [weak](auto&) {
            if (auto self = weak.lock())
                self->dismissButtonTapped();
        });
    close->setAccessibilityLabel(localized("Cancel"));
    navigationItem().setLeftBarButtonItem(close);

    std::weak_ptr<HVQAuthChildViewControllerContainingDelegate> container = weak.lock();
    m_social = core::make<HVQSocialAuthViewController>();
    m_social->setContainingDelegate(container);
    // A setMode call made before the view was loaded found no pages and only stored the mode, so
    // each page receives it here on creation.
    m_social->setMode(m_mode);
    m_native = core::make<HVQNativeAuthViewController>(ui::TableViewStyle::Grouped);
    m_native->setContainingDelegate(container);
    m_native->setMode(m_mode);
    m_native->tableView().setEstimatedRowHeight(100);
    setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(weak.lock()));
    // The first page is set by a later main queue operation, after viewDidLoad has returned. Until
    // then the pager has no page, and if the screen is gone by then nothing happens.
    core::OperationQueue::mainQueue()->addOperation([weak] {
        if (auto self = weak.lock())
            self->setViewControllers(
                { self->viewControllerForInitialPage() }, ui::PageViewControllerNavigationDirection::Forward, false);
    });

    if (auto* navigation = navigationController())
        navigation->toolbar().setBackgroundColor(hvqcolor::gray246Color());
    // The title is empty at this point. updateUIForCurrentMode fills it in, so that call has to
    // come after the button exists and sits in the toolbar.
    m_footerButton = std::make_shared<ui::BarButtonItem>("", ui::BarButtonItemStyle::Plain, [weak](auto&) {
        if (auto self = weak.lock())
            self->toggleMode();
    });
    m_footerButton->setTintColor(hvqcolor::applicationTintColor());
    // The same flexible space on both sides of the button keeps it in the middle.
    auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
    setToolbarItems({ space, m_footerButton, space });

    updateUIForCurrentMode();
    view()->setBackgroundColor(hvqcolor::gray246Color());
    if (auto* navigation = navigationController())
        navigation->view()->setBackgroundColor(hvqcolor::gray246Color());
}

// Any value other than HVQAuthPageSocial selects the native page. The result is null until
// viewDidLoad has made the pages.
std::shared_ptr<ui::ViewController> HVQAuthViewController::viewControllerForInitialPage() const
{
    if (m_initialPage != HVQAuthPageSocial)
        return m_native;
    return m_social;
}

// The counterpart of viewControllerForInitialPage; its test must stay the same, or both could
// return the same page.
std::shared_ptr<ui::ViewController> HVQAuthViewController::otherPage() const
{
    if (m_initialPage != HVQAuthPageSocial)
        return m_social;
    return m_native;
}

// Writes the title, the footer button and the pages' instruction text for m_mode. The null tests
// let it run before viewDidLoad, when only the navigation item can be changed.
void HVQAuthViewController::updateUIForCurrentMode()
{
    // Stays empty for a mode that is neither of the two below, and the pages are then given no
    // instruction.
    std::optional<std::string> instruction;
    if (m_mode == HVQAuthModeLogin) {
        instruction
            = localized("Log in to save articles, get newsletters and take advantage of other features – all free.");
        if (m_footerButton)
            m_footerButton->setTitle(localized("Don’t have an account? Create one"));
        navigationItem().setTitle(localized("Log In"));
    } else if (m_mode == HVQAuthModeCreateAccount) {
        instruction = localized(
            "Create an account to save articles, get newsletters and take advantage of other features – all free.");
        if (m_footerButton)
            m_footerButton->setTitle(localized("Already have an account? Log in"));
        navigationItem().setTitle(localized("Create Account"));
    }
    // The toolbar draws its items as they were when set.
    if (m_footerButton && !toolbarItems().empty())
        setToolbarItems(toolbarItems());
    if (m_social)
        m_social->setInstructionText(instruction);
    if (m_native)
        m_native->setInstructionText(instruction);
}

void HVQAuthViewController::setMode(HVQAuthMode mode)
{
    // Must be stored before updateUIForCurrentMode runs, which reads m_mode and takes no argument.
    m_mode = mode;
    if (m_social)
        m_social->setMode(mode);
    if (m_native)
        m_native->setMode(mode);
    updateUIForCurrentMode();
}

void HVQAuthViewController::toggleMode()
{
    if (m_mode == HVQAuthModeLogin)
        setMode(HVQAuthModeCreateAccount);
    else if (m_mode == HVQAuthModeCreateAccount)
        setMode(HVQAuthModeLogin);
}

// The argument is the page that wants to be left, so the target is the other one.
void HVQAuthViewController::changeContextFromAuthChildViewController(HVQAuthChildViewControllerProtocol& page)
{
    std::shared_ptr<ui::ViewController> target;
    if (dynamic_cast<HVQNativeAuthViewController*>(&page))
        target = m_social;
    else
        target = m_native;
    // The initial page lies first, so moving to it slides backwards. With the social page as
    // initial page, a request from the native page gives Reverse, and one from the social page
    // gives Forward.
    auto direction = target == viewControllerForInitialPage() ? ui::PageViewControllerNavigationDirection::Reverse
                                                              : ui::PageViewControllerNavigationDirection::Forward;
    // Touches are off while the pages slide, so a second tap cannot start another switch in the
    // middle. The completion turns them on again.
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<HVQAuthViewController> weak = std::static_pointer_cast<HVQAuthViewController>(shared_from_this());
    setViewControllers({ target }, direction, true, [weak](bool) {
        if (auto self = weak.lock())
            self->view()->setUserInteractionEnabled(true);
    });
}

void HVQAuthViewController::authChildViewControllerDismissWithStatus(
    HVQAuthChildViewControllerProtocol&, HVQAuthDismissStatus status)
{
    dismissWithCompletionStatus(status);
}

void HVQAuthViewController::dismissButtonTapped() { dismissWithCompletionStatus(HVQAuthDismissStatusCancelled); }

void HVQAuthViewController::dismissWithCompletionStatus(HVQAuthDismissStatus status)
{
    // The copy lets the closure call the handler after the dismissal even if the controller has
    // been destroyed by then.
    auto handler = m_dismissCompletion;
    dismissViewController(true, [handler, status] {
        if (handler)
            handler(status);
    });
}

// A page outside a navigation controller gets zero insets, and a hidden bar counts as 0. A
// navigation bar ending at y 64 with a toolbar 44 high gives 64 at the top and 44 at the bottom.
gfx::EdgeInsets HVQAuthViewController::barInsetsForPage(ui::ViewController const& page)
{
    auto* navigation = page.navigationController();
    if (!navigation)
        return {};
    double top = navigation->isNavigationBarHidden() ? 0 : navigation->navigationBarMaxY();
    double bottom = navigation->isToolbarHidden() ? 0 : navigation->toolbar().frame().height();
    return { top, 0, bottom, 0 };
}

void HVQAuthViewController::viewWillAppear(bool animated)
{
    ui::PageViewController::viewWillAppear(animated);
    // The toolbar belongs to the navigation controller, not to this screen, so it is shown on the
    // way in and hidden again in viewWillDisappear.
    if (auto* navigation = navigationController())
        navigation->setToolbarHidden(false);
}

void HVQAuthViewController::viewWillDisappear(bool animated)
{
    ui::PageViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setToolbarHidden(true);
}

void HVQAuthViewController::viewDidAppear(bool animated)
{
    ui::PageViewController::viewDidAppear(animated);
    // The message is cleared once shown, so coming back to this screen does not show it again.
    if (m_hudMessage) {
        HVQHUD::showWithMessage(*m_hudMessage, 0);
        m_hudMessage.reset();
    }
    core::NotificationCenter::defaultCenter().post(viewControllerDidAppearNotification);
}

// Only the second page has one before it. Null for the initial page ends the swipe there.
std::shared_ptr<ui::ViewController> HVQAuthViewController::viewControllerBeforeViewController(
    ui::PageViewController&, ui::ViewController& controller)
{
    // Null before viewDidLoad, hence the test ahead of the comparison.
    auto second = otherPage();
    if (second && &controller == second.get())
        return viewControllerForInitialPage();
    return nullptr;
}

// The mirror image: only the initial page has a page after it, so the pager does not wrap around.
std::shared_ptr<ui::ViewController> HVQAuthViewController::viewControllerAfterViewController(
    ui::PageViewController&, ui::ViewController& controller)
{
    auto first = viewControllerForInitialPage();
    if (first && &controller == first.get())
        return otherPage();
    return nullptr;
}
