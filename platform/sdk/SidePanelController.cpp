/*
 * Keeps a left panel under a center panel and slides the center aside to uncover it. Each panel
 * sits in its own container view, and m_state names the resting position that layout, appearance
 * forwarding and orientation queries go by. The button, the tap view and the end of a pan all lead
 * to showLeftPanel or showCenterPanel, which set the state first and then move the center
 * container through moveCenter. Panels may be set before or after the view loads: the center is
 * placed as soon as both exist, the left when it is about to be seen.
 */
#include "platform/sdk/SidePanelController.h"

#include "platform/core/Make.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>

namespace sdk {

namespace {
    // The container's swipe: a drag that leans more sideways than up or down.
    class HorizontalPanGestureRecognizer : public ui::PanGestureRecognizer {
    public:
        using ui::PanGestureRecognizer::PanGestureRecognizer;
        bool shouldBegin() override
        {
            // A movement of (10, 4) begins the pan; (4, 10) and the exact diagonal (5, 5) do not,
            // which leaves vertical drags to the panel's own content.
            auto t = translationInView(view());
            return t.x != 0 && std::abs(t.y) < std::abs(t.x);
        }
    };
}

SidePanelController::SidePanelController() = default;

std::shared_ptr<ui::ViewController> SidePanelController::visiblePanel() const
{
    return m_state == SidePanelState::LeftVisible ? m_left : m_center;
}

double SidePanelController::leftVisibleWidth() const
{
    // A fixed width above 0 wins; 0 or less means 80 percent of the view, rounded down: 320 gives
    // 256. Before the view is loaded the screen's width stands in, so asking does not load the
    // view.
    if (m_leftFixedWidth > 0)
        return m_leftFixedWidth;
    auto* view = viewIfLoaded();
    double width = view ? view->bounds().size.width : ui::Screen::main().bounds().size.width;
    return std::floor(width * 0.8);
}

void SidePanelController::setLeftFixedWidth(double width)
{
    m_leftFixedWidth = width;
    if (auto* view = viewIfLoaded())
        view->setNeedsLayout();
}

void SidePanelController::setShouldResizeLeftPanel(bool value)
{
    m_resizeLeft = value;
    if (auto* view = viewIfLoaded())
        view->setNeedsLayout();
}

void SidePanelController::setLeftPanel(std::shared_ptr<ui::ViewController> panel)
{
    if (panel == m_left)
        return;
    // The old panel is told it is leaving before its view and then the controller are removed; the
    // new one is told it has arrived only after it was added. The viewIfLoaded checks avoid
    // loading a view just to remove it.
    if (m_left) {
        m_left->willMoveToParentViewController(nullptr);
        if (m_left->isViewLoaded())
            m_left->viewIfLoaded()->removeFromSuperview();
        m_left->removeFromParentViewController();
    }
    m_left = std::move(panel);
    if (!m_left)
        return;
    addChildViewController(m_left);
    // While the left side is closed the view is not placed; showLeftView does that at the next
    // opening or drag.
    if (m_leftContainer && m_state == SidePanelState::LeftVisible)
        place(m_left, *m_leftContainer);
    m_left->didMoveToParentViewController(this);
}

void SidePanelController::setCenterPanel(std::shared_ptr<ui::ViewController> panel)
{
    if (panel == m_center)
        return;
    if (m_center) {
        m_center->willMoveToParentViewController(nullptr);
        if (m_center->isViewLoaded())
            m_center->viewIfLoaded()->removeFromSuperview();
        m_center->removeFromParentViewController();
    }
    m_center = std::move(panel);
    if (!m_center)
        return;
    addChildViewController(m_center);
    // Without a container yet, loadView places the panel at its end.
    if (m_centerContainer)
        place(m_center, *m_centerContainer);
    installCenterButton();
    m_center->didMoveToParentViewController(this);
}

void SidePanelController::installCenterButton()
{
    // Only a navigation controller with at least one controller on its stack gets the button, on
    // its root item. A left button already there is kept.
    auto* navigation = dynamic_cast<ui::NavigationController*>(m_center.get());
    if (!navigation || navigation->viewControllers().empty())
        return;
    auto& item = navigation->viewControllers().front()->navigationItem();
    if (item.leftBarButtonItem())
        return;
    if (auto button = centerPanelButton())
        item.setLeftBarButtonItem(button);
}

std::shared_ptr<ui::BarButtonItem> SidePanelController::centerPanelButton()
{
    // The button ends up owned by the center panel, which this controller owns; a strong capture
    // would close a reference cycle.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto item
        = std::make_shared<ui::BarButtonItem>("\u2261", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = std::dynamic_pointer_cast<SidePanelController>(weak.lock()))
                  self->toggleLeftPanel();
          });
    item->setAccessibilityLabel("Menu");
    return item;
}

void SidePanelController::stylePanel(ui::View& panel)
{
    panel.layer().setCornerRadius(6);
    // The rounded corners cut the panel's content only with clipping on. Clipping would also cut
    // off a shadow, so styleContainer puts that on the unclipped container around it.
    panel.setClipsToBounds(true);
}

void SidePanelController::styleContainer(ui::View& container, bool, double)
{
    container.layer().setShadowColor(gfx::Color::black());
    container.layer().setShadowOpacity(0.5);
    container.layer().setShadowRadius(5);
}

void SidePanelController::panelsDidClose()
{
    // Lets go of the left panel's view when unloading is switched on; place asks the panel for its
    // view again at the next opening.
    if (m_unloadLeft && m_left && m_left->isViewLoaded())
        m_left->setView(nullptr);
}

void SidePanelController::loadView()
{
    auto view = core::make<ui::View>(ui::Screen::main().bounds());
    view->setBackgroundColor(gfx::Color::white(0.2));
    setView(view);
    auto bounds = view->bounds();
    // Added before the center container and therefore below it: the left side shows only where the
    // center has moved away.
    m_leftContainer = core::make<ui::View>(bounds);
    m_leftContainer->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_leftContainer->setHidden(true);
    view->addSubview(m_leftContainer);
    m_centerContainer = core::make<ui::View>(bounds);
    m_centerContainer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view->addSubview(m_centerContainer);
    styleContainer(*m_centerContainer, false, 0);

    auto pan = std::make_shared<HorizontalPanGestureRecognizer>();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    pan->addTarget([weak](ui::GestureRecognizer& recognizer) {
        auto self = std::dynamic_pointer_cast<SidePanelController>(weak.lock());
        if (auto* p = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer); self && p)
            self->handlePan(*p);
    });
    m_centerContainer->addGestureRecognizer(pan);
    m_pan = pan;

    // Made here but not added: showLeftPanel lays it over the open center, where it catches taps
    // that close the panel, and showCenterPanel takes it off.
    m_tapView = core::make<ui::View>(bounds);
    m_tapView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tapView->setBackgroundColor(gfx::Color::clear());
    m_tapView->setOpaque(false);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureRecognizerState::Ended)
            return;
        if (auto self = std::dynamic_pointer_cast<SidePanelController>(weak.lock()))
            self->showCenterPanel(true);
    });
    m_tapView->addGestureRecognizer(tap);

    if (m_center)
        place(m_center, *m_centerContainer);
}

void SidePanelController::place(std::shared_ptr<ui::ViewController> const& panel, ui::View& container)
{
    auto const& view = panel->view();
    view->setFrame(container.bounds());
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    stylePanel(*view);
    // Index 0 keeps the panel below the tap view, also when the center panel is replaced while the
    // left one is open.
    container.insertSubview(view, 0);
}

void SidePanelController::viewWillLayoutSubviews()
{
    auto* view = viewIfLoaded();
    if (!view)
        return;
    auto bounds = view->bounds();
    // With resizing on, the left panel is as wide as its visible strip, say 256 of 320. Otherwise
    // it has the full width and its right part stays under the center.
    double leftWidth = m_resizeLeft ? leftVisibleWidth() : bounds.size.width;
    m_leftContainer->setFrame({ 0, 0, leftWidth, bounds.size.height });
    // The offset comes from the state, which the show methods set before they animate, so a layout
    // pass during the slide aims at the same place.
    double offset = m_state == SidePanelState::LeftVisible ? leftVisibleWidth() : 0;
    m_centerContainer->setFrame({ offset, 0, bounds.size.width, bounds.size.height });
}

std::vector<std::shared_ptr<ui::ViewController>> SidePanelController::appearanceForwardingTargets() const
{
    std::vector<std::shared_ptr<ui::ViewController>> targets;
    if (m_center)
        targets.push_back(m_center);
    // The center stays partly in view when the left panel is open, so it is a target in both
    // states.
    if (m_left && m_state == SidePanelState::LeftVisible)
        targets.push_back(m_left);
    return targets;
}

unsigned SidePanelController::supportedInterfaceOrientations() const
{
    auto visible = visiblePanel();
    return visible ? visible->supportedInterfaceOrientations() : ui::InterfaceOrientationMaskAll;
}

double SidePanelController::clampedCenterOffset(double startOffset, double dx) const
{
    // With a left panel 256 wide, a drag of 300 from 0 stops at 256, and one of -300 from 256
    // gives -44, raised to 0. Without a left panel the upper limit is 0. Each overpan flag lifts
    // one of the limits.
    double offset = startOffset + dx;
    if (!m_allowLeftOverpan)
        offset = std::min(offset, m_left ? leftVisibleWidth() : 0.0);
    if (!m_allowRightOverpan)
        offset = std::max(offset, 0.0);
    return offset;
}

void SidePanelController::toggleLeftPanel()
{
    if (m_state == SidePanelState::LeftVisible)
        showCenterPanel(true);
    else
        showLeftPanel(true);
}

void SidePanelController::showLeftView()
{
    if (!m_left || !m_leftContainer)
        return;
    m_leftContainer->setHidden(false);
    // Placing is skipped when the view already sits in the container, as after a drag that has
    // shown it before showLeftPanel runs.
    if (!m_left->isViewLoaded() || m_left->viewIfLoaded()->superview() != m_leftContainer.get())
        place(m_left, *m_leftContainer);
}

void SidePanelController::showLeftPanel(bool animated)
{
    if (!m_left)
        return;
    // The containers and the tap view are made by loadView, so the view must be loaded before they
    // are used.
    loadViewIfNeeded();
    m_state = SidePanelState::LeftVisible;
    showLeftView();
    m_tapView->setFrame(m_centerContainer->bounds());
    m_centerContainer->addSubview(m_tapView);
    moveCenter(leftVisibleWidth(), animated, {});
}

void SidePanelController::showCenterPanel(bool animated)
{
    loadViewIfNeeded();
    // Read before the state changes. The second test catches a drag that uncovered the left panel
    // without opening it: the state is still CenterVisible, but the container is no longer hidden
    // and needs the same cleanup.
    bool wasOpen = m_state == SidePanelState::LeftVisible || !m_leftContainer->isHidden();
    m_state = SidePanelState::CenterVisible;
    m_tapView->removeFromSuperview();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    moveCenter(0, animated, [weak, wasOpen] {
        auto self = std::dynamic_pointer_cast<SidePanelController>(weak.lock());
        // If the left panel was opened again during the slide, its view must stay, so the cleanup
        // is dropped.
        if (!self || self->m_state != SidePanelState::CenterVisible)
            return;
        if (self->m_left && self->m_left->isViewLoaded())
            self->m_left->viewIfLoaded()->removeFromSuperview();
        self->m_leftContainer->setHidden(true);
        if (wasOpen)
            self->panelsDidClose();
    });
}

void SidePanelController::moveCenter(double offset, bool animated, std::function<void()> done)
{
    // The animation holds the container itself rather than the controller, so it does not depend
    // on the controller staying alive.
    auto container = m_centerContainer;
    auto frame = container->frame();
    frame.origin.x = offset;
    double duration = animated ? AnimationDuration : 0;
    styleContainer(*container, animated, duration);
    // Without animation, done runs before this method returns, so callers must have set their
    // state already.
    if (!animated) {
        container->setFrame(frame);
        if (done)
            done();
        return;
    }
    ui::View::animate(
        duration, 0, ui::AnimationOptionCurveEaseInOut, [container, frame] { container->setFrame(frame); },
        [done = std::move(done)](bool) {
            if (done)
                done();
        });
}

void SidePanelController::handlePan(ui::PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case ui::GestureRecognizerState::Began:
        // Offsets are counted from where the center stood at the start, so a drag works the same
        // from the closed and the open position. The state stays unchanged until the drag ends.
        m_panStart = m_centerContainer->frame().origin.x;
        showLeftView();
        break;
    case ui::GestureRecognizerState::Changed: {
        auto frame = m_centerContainer->frame();
        frame.origin.x = clampedCenterOffset(m_panStart, pan.translationInView(viewIfLoaded()).x);
        m_centerContainer->setFrame(frame);
        break;
    }
    case ui::GestureRecognizerState::Ended: {
        double offset = m_centerContainer->frame().origin.x;
        double velocity = pan.velocityInView(viewIfLoaded()).x;
        // A fast swipe decides by direction, a slower one by position. With a width of 256,
        // letting go at rest opens from offset 130 and closes from 120; a velocity of 600 opens
        // from either, and -600 closes.
        bool open = velocity > 500 || (velocity > -500 && offset > leftVisibleWidth() / 2);
        if (open && m_left)
            showLeftPanel(true);
        else
            showCenterPanel(true);
        break;
    }
    case ui::GestureRecognizerState::Cancelled:
        // A cancelled drag slides back to the position the state still names.
        if (m_state == SidePanelState::LeftVisible)
            showLeftPanel(true);
        else
            showCenterPanel(true);
        break;
    default:
        break;
    }
}

}
