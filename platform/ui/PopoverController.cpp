/*
 * Places, draws and dismisses popovers over a window, for two users: PopoverController, which
 * presents itself, and PopoverPresentationController, which builds the container for a presented
 * view controller. Both turn their source into an anchor in window coordinates, let placePopover
 * choose the side and frame, and nest the content view in a PopoverView inside a
 * PopoverBackdropView on the window's overlay. The backdrop takes touches outside the popover and
 * hands them to the owner's tapOutside, where the delegate may refuse the dismissal.
 * PopoverController also lists its visible popovers.
 */
#include "platform/ui/PopoverController.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Path.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

    constexpr double Margin = 10;
    // Used for the drawn panel and for the content's layer alike, so the content's corners do not
    // stick out of the panel's.
    constexpr double CornerRadius = 8;

    std::vector<std::weak_ptr<PopoverController>>& visibleList()
    {
        static std::vector<std::weak_ptr<PopoverController>> list;
        return list;
    }

}

// The direction says where the arrow points, so Up puts the popover below the anchor. Anchor,
// window and resulting frame share one coordinate space, and the frame includes the arrow's strip.
PopoverPlacement placePopover(gfx::Size contentSize, gfx::Rect anchor, unsigned permitted, gfx::Rect window)
{
    auto area = window.inset(Margin, Margin);
    double depth = PopoverView::ArrowDepth;
    struct Side {
        unsigned direction;
        double room;
        double need;
    };
    // The order is the preference: the first permitted side with enough room wins, even if a later
    // one has more. For a window 480 high and an anchor ending at 70, Up has 470 - 70 = 400 to
    // offer.
    std::vector<Side> sides {
        { PopoverArrowDirectionUp, area.maxY() - anchor.maxY(), contentSize.height + depth },
        { PopoverArrowDirectionDown, anchor.minY() - area.minY(), contentSize.height + depth },
        { PopoverArrowDirectionLeft, area.maxX() - anchor.maxX(), contentSize.width + depth },
        { PopoverArrowDirectionRight, anchor.minX() - area.minX(), contentSize.width + depth },
    };
    // A mask with none of these bits would leave chosen null where it is dereferenced below.
    if (!(permitted & PopoverArrowDirectionAny))
        permitted = PopoverArrowDirectionAny;
    Side const* chosen = nullptr;
    for (auto const& side : sides) {
        if ((permitted & side.direction) && side.room >= side.need) {
            chosen = &side;
            break;
        }
    }
    // Nothing fits, so the permitted side with the most room is taken and the popover shrinks to
    // it; on a tie the earlier side stays.
    if (!chosen) {
        for (auto const& side : sides) {
            if ((permitted & side.direction) && (!chosen || side.room > chosen->room))
                chosen = &side;
        }
    }
    PopoverPlacement placement;
    placement.arrowDirection = chosen->direction;
    // An anchor that reaches past the margin makes the room negative, which must not become a
    // negative size.
    double room = std::max(0.0, chosen->room);
    auto clampX = [&](double w) {
        // Centres on the anchor, then pushes the frame back inside the margins. In a window 320
        // wide, a width of 200 and an anchor centred at 30 give -70, which becomes 10. The inner
        // max keeps the upper bound from dropping below the lower one, as std::clamp requires.
        return std::clamp(anchor.midX() - w / 2, area.minX(), std::max(area.minX(), area.maxX() - w));
    };
    auto clampY = [&](double h) {
        return std::clamp(anchor.midY() - h / 2, area.minY(), std::max(area.minY(), area.maxY() - h));
    };
    double w = std::min(contentSize.width, area.size.width);
    double h = std::min(contentSize.height, area.size.height);
    switch (chosen->direction) {
    case PopoverArrowDirectionUp: {
        // The content gives way, not the arrow: a 600 high content in a window 480 high is first
        // cut to 460, and with 400 of room the whole frame, arrow strip included, is 400 high.
        double height = std::min(h + depth, room);
        placement.frame = { clampX(w), anchor.maxY(), w, height };
        break;
    }
    case PopoverArrowDirectionDown: {
        double height = std::min(h + depth, room);
        placement.frame = { clampX(w), anchor.minY() - height, w, height };
        break;
    }
    case PopoverArrowDirectionLeft: {
        double width = std::min(w + depth, room);
        placement.frame = { anchor.maxX(), clampY(h), width, h };
        break;
    }
    default: {
        double width = std::min(w + depth, room);
        placement.frame = { anchor.minX() - width, clampY(h), width, h };
        break;
    }
    }
    return placement;
}

// --- PopoverView

PopoverView::PopoverView() { setOpaque(false); }

// The bounds less a strip of ArrowDepth on the side the arrow points to. Drawing and content
// layout both rely on it, so panel and content stay aligned.
gfx::Rect PopoverView::contentRect() const
{
    auto b = bounds();
    double d = ArrowDepth;
    switch (m_arrow) {
    case PopoverArrowDirectionUp:
        return { b.origin.x, b.origin.y + d, b.size.width, b.size.height - d };
    case PopoverArrowDirectionDown:
        return { b.origin.x, b.origin.y, b.size.width, b.size.height - d };
    case PopoverArrowDirectionLeft:
        return { b.origin.x + d, b.origin.y, b.size.width - d, b.size.height };
    case PopoverArrowDirectionRight:
        return { b.origin.x, b.origin.y, b.size.width - d, b.size.height };
    default:
        return b;
    }
}

void PopoverView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto panel = contentRect();
    auto color = m_panelColor.value_or(gfx::Color::whiteColor());
    auto b = bounds();
    double d = ArrowDepth;
    gfx::Path arrow;
    switch (m_arrow) {
    case PopoverArrowDirectionUp: {
        // The tip follows the anchor, but stays two depths from either end. As the base reaches
        // one depth to each side of the tip, it keeps at least one depth from the panel's ends.
        double x = std::clamp(b.midX() + m_arrowOffset, b.minX() + 2 * d, b.maxX() - 2 * d);
        arrow.moveTo({ x - d, panel.minY() });
        arrow.lineTo({ x, b.minY() });
        arrow.lineTo({ x + d, panel.minY() });
        break;
    }
    case PopoverArrowDirectionDown: {
        double x = std::clamp(b.midX() + m_arrowOffset, b.minX() + 2 * d, b.maxX() - 2 * d);
        arrow.moveTo({ x - d, panel.maxY() });
        arrow.lineTo({ x, b.maxY() });
        arrow.lineTo({ x + d, panel.maxY() });
        break;
    }
    case PopoverArrowDirectionLeft: {
        double y = std::clamp(b.midY() + m_arrowOffset, b.minY() + 2 * d, b.maxY() - 2 * d);
        arrow.moveTo({ panel.minX(), y - d });
        arrow.lineTo({ b.minX(), y });
        arrow.lineTo({ panel.minX(), y + d });
        break;
    }
    case PopoverArrowDirectionRight: {
        double y = std::clamp(b.midY() + m_arrowOffset, b.minY() + 2 * d, b.maxY() - 2 * d);
        arrow.moveTo({ panel.maxX(), y - d });
        arrow.lineTo({ b.maxX(), y });
        arrow.lineTo({ panel.maxX(), y + d });
        break;
    }
    default:
        break;
    }
    arrow.close();
    canvas.setShadow(gfx::Shadow { { 0, 2 }, 12, gfx::Color::black().withAlpha(0.3) });
    canvas.fill(gfx::Path::roundedRect(panel, CornerRadius), color);
    // The shadow is turned off before the arrow is filled, or the arrow would cast one onto the
    // panel it joins.
    canvas.setShadow(std::nullopt);
    canvas.fill(arrow, color);
}

// --- PopoverBackdropView

PopoverBackdropView::PopoverBackdropView(gfx::Rect frame)
    : View(frame)
{
    setOpaque(false);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

// A hit on the popover's contents, or no hit, is returned as it is. When the backdrop itself is
// hit, the passthrough views are tried through window coordinates, since they need not be in the
// backdrop's own hierarchy; expired views and those in no window are skipped.
View* PopoverBackdropView::hitTest(gfx::Point p, Event* event)
{
    auto* hit = View::hitTest(p, event);
    if (hit != this)
        return hit;
    auto inWindow = convertPointToView(p, nullptr);
    for (auto const& weak : m_passthrough) {
        if (auto view = weak.lock(); view && view->window()) {
            auto local = view->convertPointFromView(inWindow, nullptr);
            if (view->pointInside(local, event))
                return nullptr; // the window's own views take it
        }
    }
    return this;
}

void PopoverBackdropView::touchesEnded(TouchSet const&, Event*) { tapOutside(); }

void PopoverBackdropView::tapOutside()
{
    // Calls a copy, because the handler may dismiss the popover and with it drop the backdrop that
    // holds the original.
    if (auto handler = m_outsideTap)
        handler();
}

// --- PopoverController

PopoverController::PopoverController(std::shared_ptr<ViewController> contentViewController)
    : m_content(std::move(contentViewController))
{
}

PopoverController::~PopoverController()
{
    // The overlay would otherwise keep the backdrop on screen. hide() cannot be used here:
    // shared_from_this() throws once the last owner is gone.
    if (m_backdrop)
        m_backdrop->removeFromSuperview();
}

void PopoverController::setContentViewController(std::shared_ptr<ViewController> controller, bool)
{
    if (isPopoverVisible() && m_content && m_content->isViewLoaded())
        m_content->viewIfLoaded()->removeFromSuperview();
    m_content = std::move(controller);
    // The popover keeps its frame when the content is swapped while visible; the new view is
    // fitted to it. A null controller leaves the panel empty.
    if (isPopoverVisible() && m_content) {
        auto const& view = m_content->view();
        view->setFrame(m_popover->contentRect());
        m_popover->addSubview(view);
    }
}

gfx::Size PopoverController::popoverContentSize() const
{
    // An explicit size wins, then the content's preferred size if both its sides are positive,
    // then the default.
    if (m_contentSize)
        return *m_contentSize;
    if (m_content && m_content->preferredContentSize().width > 0 && m_content->preferredContentSize().height > 0)
        return m_content->preferredContentSize();
    return { 320, 600 };
}

void PopoverController::setPopoverContentSize(gfx::Size size, bool) { m_contentSize = size; }

void PopoverController::setBackgroundColor(std::optional<gfx::Color> color)
{
    m_backgroundColor = color;
    if (m_popover)
        m_popover->setPanelColor(color);
}

void PopoverController::setPassthroughViews(std::vector<std::weak_ptr<View>> views)
{
    m_passthrough = std::move(views);
    if (m_backdrop)
        m_backdrop->setPassthroughViews(m_passthrough);
}

void PopoverController::presentPopoverFromRect(gfx::Rect rect, View& view, unsigned arrowDirections, bool animated)
{
    UI_MAIN_THREAD();
    auto* window = view.window();
    if (!window) {
        core::log::warning("ui: a popover was presented from a view in no window");
        return;
    }
    show(view.convertRectToView(rect, nullptr), *window, arrowDirections, animated);
}

void PopoverController::presentPopoverFromBarButtonItem(BarButtonItem& item, unsigned arrowDirections, bool animated)
{
    auto* view = item.view();
    if (!view || !view->window()) {
        core::log::warning("ui: a popover was presented from a bar button item that is not on screen");
        return;
    }
    show(view->convertRectToView(view->bounds(), nullptr), *view->window(), arrowDirections, animated);
}

void PopoverController::show(gfx::Rect anchor, Window& window, unsigned arrows, bool)
{
    if (!m_content)
        return;
    if (isPopoverVisible())
        hide(false);
    // The content may set its preferred size only when its view loads (the
    // share sheet does); loaded first, the popover fits it.
    auto const& view = m_content->view();
    auto placement = placePopover(popoverContentSize(), anchor, arrows, window.bounds());
    m_backdrop = core::make<PopoverBackdropView>(window.overlayView().bounds());
    m_backdrop->setPassthroughViews(m_passthrough);
    // The controller owns the backdrop and the backdrop owns the handler, so a strong capture
    // would be a cycle that keeps all of them alive.
    std::weak_ptr<PopoverController> weak = shared_from_this();
    m_backdrop->setOutsideTapHandler([weak] {
        if (auto popover = weak.lock())
            popover->tapOutside();
    });
    m_popover = core::make<PopoverView>();
    m_popover->setFrame(placement.frame);
    m_popover->setArrowDirection(placement.arrowDirection);
    m_popover->setPanelColor(m_backgroundColor);
    bool vertical
        = placement.arrowDirection == PopoverArrowDirectionUp || placement.arrowDirection == PopoverArrowDirectionDown;
    // How far the anchor's centre lies from the popover's after clamping. A 200 wide popover
    // pushed to x = 10 has its centre at 110, so an anchor centred at 30 gives -80 and the arrow
    // moves left.
    m_popover->setArrowOffset(
        vertical ? anchor.midX() - placement.frame.midX() : anchor.midY() - placement.frame.midY());
    m_backdrop->addSubview(m_popover);
    // contentRect() depends on the popover's frame and arrow direction, so both are set before
    // this.
    view->setFrame(m_popover->contentRect());
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    view->layer().setCornerRadius(CornerRadius);
    view->setClipsToBounds(true);
    m_popover->addSubview(view);
    // Entering the overlay's window sends the content its appearance calls.
    window.overlayView().addSubview(m_backdrop);
    visibleList().push_back(weak);
}

void PopoverController::dismissPopover(bool) { hide(false); }

void PopoverController::tapOutside()
{
    if (!isPopoverVisible())
        return;
    // The delegate is outside code and may drop the last reference to this popover while it
    // answers.
    auto self = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->popoverControllerShouldDismissPopover(*this))
        return;
    hide(true);
}

void PopoverController::hide(bool outsideTap)
{
    if (!m_backdrop)
        return;
    auto self = shared_from_this();
    // Moved out first, so a nested hide() finds no backdrop and returns, while the local copy
    // keeps the view alive during its removal.
    auto backdrop = std::move(m_backdrop);
    backdrop->removeFromSuperview();
    m_popover.reset();
    auto& list = visibleList();
    std::erase_if(list, [&](auto const& weak) {
        auto p = weak.lock();
        return !p || p == self;
    });
    // The delegate hears of taps outside, not of dismissPopover() or of a new show(). It is called
    // last, when the state is already cleared, so it can present again from the callback.
    if (outsideTap) {
        if (auto delegate = m_delegate.lock())
            delegate->popoverControllerDidDismissPopover(*this);
    }
}

unsigned PopoverController::popoverArrowDirection() const
{
    return m_popover ? m_popover->arrowDirection() : PopoverArrowDirectionUnknown;
}

gfx::Rect PopoverController::popoverFrame() const
{
    return m_popover ? m_popover->convertRectToView(m_popover->bounds(), nullptr) : gfx::Rect {};
}

void PopoverController::resetForTesting() { visibleList().clear(); }

std::vector<std::shared_ptr<PopoverController>> PopoverController::visiblePopovers()
{
    std::vector<std::shared_ptr<PopoverController>> result;
    for (auto const& weak : visibleList())
        if (auto p = weak.lock())
            result.push_back(p);
    return result;
}

// --- PopoverPresentationController

PopoverPresentationController::PopoverPresentationController(std::weak_ptr<ViewController> presented)
    : m_presented(std::move(presented))
{
}

unsigned PopoverPresentationController::arrowDirection() const
{
    return m_popover ? m_popover->arrowDirection() : PopoverArrowDirectionUnknown;
}

bool PopoverPresentationController::hasSource() const
{
    // Either source will do, but its view must be in a window, or there is no place to anchor to.
    auto item = m_barButtonItem.lock();
    return (item && item->view() && item->view()->window()) || (sourceView() && sourceView()->window());
}

std::shared_ptr<View> PopoverPresentationController::makeContainer(Window& window, View& presentedView)
{
    // Called before anything is read, so the delegate can still change the source, arrow
    // directions or colour used below.
    if (auto delegate = m_delegate.lock())
        delegate->prepareForPopoverPresentation(*this);
    gfx::Rect anchor;
    // The bar button item takes precedence over the source view and its rect.
    if (auto item = m_barButtonItem.lock(); item && item->view())
        anchor = item->view()->convertRectToView(item->view()->bounds(), nullptr);
    else if (auto* source = sourceView())
        anchor = source->convertRectToView(m_sourceRect, nullptr);
    gfx::Size size { 320, 600 };
    if (auto presented = m_presented.lock();
        presented && presented->preferredContentSize().width > 0 && presented->preferredContentSize().height > 0)
        size = presented->preferredContentSize();
    auto placement = placePopover(size, anchor, m_permitted, window.bounds());
    m_backdrop = core::make<PopoverBackdropView>(window.overlayView().bounds());
    m_backdrop->setPassthroughViews(m_passthrough);
    // The handler holds this as a bare pointer and uses it only while the presented controller is
    // alive.
    m_backdrop->setOutsideTapHandler([this, weak = m_presented] {
        if (weak.lock())
            tapOutside();
    });
    m_popover = core::make<PopoverView>();
    m_popover->setFrame(placement.frame);
    m_popover->setArrowDirection(placement.arrowDirection);
    m_popover->setPanelColor(m_backgroundColor);
    m_backdrop->addSubview(m_popover);
    presentedView.setFrame(m_popover->contentRect());
    presentedView.setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    presentedView.layer().setCornerRadius(CornerRadius);
    presentedView.setClipsToBounds(true);
    m_popover->addSubview(std::static_pointer_cast<View>(presentedView.shared_from_this()));
    window.overlayView().addSubview(m_backdrop);
    return m_backdrop;
}

void PopoverPresentationController::show(bool, std::function<void()> done)
{
    // makeContainer has already put the popover in the window, so what is left is to run done
    // after the commit.
    ViewController::afterCommit(std::move(done));
}

void PopoverPresentationController::didHide()
{
    m_backdrop.reset();
    m_popover.reset();
}

void PopoverPresentationController::tapOutside()
{
    auto presented = m_presented.lock();
    // A tap during a running transition is dropped, so a dismissal does not start on top of
    // another transition.
    if (!presented || !isShowing() || ViewController::isTransitionInProgress())
        return;
    if (auto delegate = m_delegate.lock();
        delegate && !delegate->popoverPresentationControllerShouldDismissPopover(*this))
        return;
    auto weakDelegate = m_delegate;
    // The strong capture keeps the presented controller alive until the completion has run, and
    // the delegate is held weakly, so one that has gone by then is simply not told.
    presented->dismissViewController(true, [this, weakDelegate, presented] {
        if (auto delegate = weakDelegate.lock())
            delegate->popoverPresentationControllerDidDismissPopover(*this);
    });
}

}
