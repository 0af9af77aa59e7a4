/*
 * Scrolls and zooms content by moving the origin of the view's own bounds. Drags, wheel steps,
 * timed motions and zooms all end in setBounds, which sends out the scroll notices. A released
 * drag runs from handlePan through endDrag, which picks a resting target, to startMotion; frame()
 * then reposts itself until finishMotion tells the delegate. There is one motion at a time,
 * described by the m_motion fields and one pending frame token, and stopMotion must clear both
 * before another begins. didInit has to run once the view is owned by a shared_ptr, since the
 * recognizers and frames hold weak references to it.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ui {

namespace {
    constexpr double frameInterval = 1.0 / 60;
    constexpr double animationDuration = 0.3;
    // Below this the motion is over and the offset snaps to its target.
    constexpr double restDistance = 0.5;

    // Two parabolas that meet at 0.5: a quarter of the time covers 0.125 of the way, three
    // quarters cover 0.875.
    double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
}

ScrollView::ScrollView()
    : ScrollView(gfx::Rect {})
{
}

ScrollView::ScrollView(gfx::Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    if (m_frameToken)
        core::RunLoop::main().cancel(m_frameToken);
}

void ScrollView::didInit()
{
    // shared_from_this does not work in a constructor, hence this separate step. The handler keeps
    // a weak reference because the view owns the recognizer, and a strong one would form a cycle.
    // setScrollEnabled dereferences m_pan, so it may be called only after this.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    m_pan = core::make<ScrollViewPanGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    // Content under the finger keeps its touches until the pan recognizes.
    addGestureRecognizer(m_pan);
}

// --- Offsets

void ScrollView::setBounds(gfx::Rect bounds)
{
    // The origin is compared after the base class has stored it. A change of size alone therefore
    // sends no scroll notice.
    auto old = View::bounds().origin;
    View::setBounds(bounds);
    if (View::bounds().origin == old)
        return;
    // Subclasses update first, then the refresh control, then the delegate, so a delegate sees the
    // state the other two have already brought up to date.
    contentOffsetDidChange();
    if (auto refresh = m_refreshControl.lock())
        refresh->scrollViewDidScroll(*this);
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(gfx::Point offset)
{
    UI_MAIN_THREAD();
    // The next frame of a running animation would overwrite the offset set here. Stopping it this
    // way sends no end-of-animation notice. The offset is taken as given, not clamped to the
    // edges.
    if (m_motion == Motion::Animating)
        stopMotion();
    setBounds({ offset, bounds().size });
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (offset == contentOffset())
        return;
    startMotion(Motion::Animating, offset, 0, animationDuration);
}

void ScrollView::setContentSize(gfx::Size size)
{
    UI_MAIN_THREAD();
    // A NaN or infinite size would pass into the maximum offset, and from there into the clamped
    // offsets.
    if (!(std::isfinite(size.width) && std::isfinite(size.height))) {
        core::log::warning("ui: {} ignores a content size that is not finite", className());
        return;
    }
    m_contentSize = size;
}

void ScrollView::setContentInset(gfx::EdgeInsets insets)
{
    UI_MAIN_THREAD();
    m_contentInset = insets;
}

// Insets widen the range outwards: a top inset of 20 lets the content rest at y = -20, 20 points
// below the top edge.
gfx::Point ScrollView::minimumContentOffset() const { return { -m_contentInset.left, -m_contentInset.top }; }

gfx::Point ScrollView::maximumContentOffset() const
{
    // Content 1000 high with a bottom inset of 50 in bounds 400 high gives 650. Content 100 high
    // without insets would give -300 and is raised to the minimum, 0; std::clamp needs a maximum
    // that is not below the minimum.
    auto size = bounds().size;
    auto min = minimumContentOffset();
    return { std::max(min.x, m_contentSize.width + m_contentInset.right - size.width),
        std::max(min.y, m_contentSize.height + m_contentInset.bottom - size.height) };
}

gfx::Point ScrollView::clamped(gfx::Point offset) const
{
    auto min = minimumContentOffset();
    auto max = maximumContentOffset();
    return { std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y) };
}

gfx::Point ScrollView::rubberBanded(gfx::Point offset) const
{
    // With the edge at 0, a wanted offset of -40 becomes -20. Inside the range edge equals offset,
    // and nothing changes.
    auto edge = clamped(offset);
    if (!m_bounces)
        return edge;
    // Past an edge the content follows the finger half as far.
    return { edge.x + (offset.x - edge.x) / 2, edge.y + (offset.y - edge.y) / 2 };
}

bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal
        || m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width;
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical
        || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

void ScrollView::scrollRectToVisible(gfx::Rect rect, bool animated)
{
    // The far edge is handled before the near one, so a rect larger than the bounds ends with its
    // near edge showing. With 0 to 400 visible, a rect from 300 to 500 moves y to 100; one from
    // 500 to 1000 first asks for 600, then settles on 500.
    auto visible = bounds();
    auto offset = visible.origin;
    if (rect.maxX() > visible.maxX())
        offset.x = rect.maxX() - visible.width();
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    if (rect.maxY() > visible.maxY())
        offset.y = rect.maxY() - visible.height();
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    setContentOffset(clamped(offset), animated);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    // The flag is kept beside the recognizer's own state because wheel scrolling and the search
    // for an enclosing scroll view read it without going through the pan.
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void ScrollView::setDecelerationRate(double rate)
{
    // The curve needs 0 < rate < 1.
    m_decelerationRate = std::clamp(rate, 0.5, 0.9999);
}

// --- Dragging

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    if (&recognizer != m_pan.get())
        return View::gestureRecognizerShouldBegin(recognizer);
    if (!m_scrollEnabled)
        return false;
    // The larger component decides the axis, and a tie counts as vertical. A view that can scroll
    // along that axis takes the drag at once.
    auto t = m_pan->translationInView(this);
    bool horizontal = std::abs(t.x) > std::abs(t.y);
    bool along = horizontal ? canScrollHorizontally() : canScrollVertically();
    if (along)
        return true;
    bool across = horizontal ? canScrollVertically() : canScrollHorizontally();
    if (!across)
        return false;
    // Leave a drag along the other axis to an enclosing scroll view that takes it.
    for (auto* v = superview(); v; v = v->superview())
        if (auto* outer = dynamic_cast<ScrollView*>(v); outer && outer->isScrollEnabled()
            && (horizontal ? outer->canScrollHorizontally() : outer->canScrollVertically()))
            return false;
    // No enclosing view takes the drag, so this one does, although it moves only across the drag's
    // main direction.
    return true;
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    // Keeps the view alive if a callback below drops the last other reference to it.
    auto self = shared_from_this();
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        stopMotion();
        m_tracking = true;
        m_dragging = true;
        m_dragStartOffset = contentOffset();
        // Distance covered before the pan was recognized is dropped. Without this the content
        // would jump by it on the first change.
        pan.setTranslation({}, this);
        contentDragDidBegin();
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(*this);
        break;
    }
    case GestureRecognizerState::Changed: {
        auto t = pan.translationInView(this);
        // Each change is worked out from the offset at the start of the drag, so the halving past
        // an edge does not build up from one change to the next. From offset 100, a finger moved
        // down by 30 gives 70.
        gfx::Point wanted = m_dragStartOffset;
        if (canScrollHorizontally())
            wanted.x -= t.x;
        if (canScrollVertically())
            wanted.y -= t.y;
        setBounds({ rubberBanded(wanted), bounds().size });
        break;
    }
    case GestureRecognizerState::Ended: {
        // The refresh control hears of the release before a target is chosen, so the target is
        // clamped with the insets as it leaves them.
        if (auto refresh = m_refreshControl.lock())
            refresh->scrollViewWillEndDragging(*this);
        // Content offset runs against the finger: an upward flick has negative velocity and
        // increases the offset. An axis that cannot scroll gets none.
        auto v = pan.velocityInView(this);
        endDrag({ canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0 });
        break;
    }
    case GestureRecognizerState::Cancelled:
        // Zero velocity still brings content back from beyond an edge, or onto a page when paging.
        endDrag({});
        break;
    default:
        break;
    }
}

void ScrollView::endDrag(gfx::Point velocity)
{
    m_tracking = false;
    m_dragging = false;
    auto offset = contentOffset();
    double rate = m_pagingEnabled ? ScrollViewDecelerationRateFast : m_decelerationRate;
    gfx::Point target = offset;
    if (m_pagingEnabled) {
        auto size = bounds().size;
        auto page = [&](double at, double start, double v, double length) {
            if (length <= 0)
                return at;
            // The page where the drag began limits the result to one page either way. With pages
            // 300 wide, a drag from 300 released at 380 goes to page 2 (600) at velocity 500, and
            // back to page 1 (300) when slow.
            double current = std::round(start / length);
            double index = std::round(at / length);
            // A flick turns one page in its direction; a slow release settles on the nearer page.
            if (std::abs(v) > 300)
                index = v > 0 ? std::floor(at / length) + 1 : std::ceil(at / length) - 1;
            index = std::clamp(index, current - 1, current + 1);
            return index * length;
        };
        target.x = page(offset.x, m_dragStartOffset.x, velocity.x, size.width);
        target.y = page(offset.y, m_dragStartOffset.y, velocity.y, size.height);
    } else {
        // Where the decay at this velocity comes to rest.
        double reach = -1.0 / (1000 * std::log(rate));
        // At rate 0.998 reach is about 0.5 seconds, so a release at 1000 points per second travels
        // about 500 points.
        target = { offset.x + velocity.x * reach, offset.y + velocity.y * reach };
    }
    target = clamped(target);
    if (auto d = delegate()) {
        d->scrollViewWillEndDragging(*this, { velocity.x / 1000, velocity.y / 1000 }, target);
        // The delegate may have written a target past an edge, so it is brought back into the
        // resting range.
        target = clamped(target);
    }
    // Content released past an edge counts as well: at -40 without speed the target is 0, and the
    // return runs as a deceleration.
    bool decelerate = std::abs(target.x - offset.x) >= restDistance || std::abs(target.y - offset.y) >= restDistance;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) {
        // Less than half a point remains on either axis, so the offset goes straight to the target
        // without a motion.
        if (target != offset)
            setBounds({ target, bounds().size });
        return;
    }
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    startMotion(Motion::Decelerating, target, rate, 0);
}

// --- Motion on the clock

void ScrollView::startMotion(Motion motion, gfx::Point target, double rate, double duration)
{
    // This also clears m_toTop, so a caller that wants the flag must set it after startMotion
    // returns.
    stopMotion();
    m_motion = motion;
    m_motionStart = contentOffset();
    m_motionTarget = target;
    m_motionBegin = core::Clock::nowSeconds();
    m_motionRate = rate;
    if (motion == Motion::Decelerating) {
        // The axis with farther to go sets the time for both. At rate 0.998, 500 points take
        // ln(0.5 / 500) / (1000 * ln 0.998), about 3.45 seconds. At or below the rest distance the
        // time is 0, and the first frame ends the motion.
        double distance = std::max(std::abs(target.x - m_motionStart.x), std::abs(target.y - m_motionStart.y));
        // rate^(ms) * distance falls below the rest distance.
        duration = distance <= restDistance ? 0 : std::log(restDistance / distance) / (1000 * std::log(rate));
    }
    m_motionDuration = duration;
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    m_frameToken = core::RunLoop::main().postAfter(frameInterval, [weak] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->frame();
    });
}

void ScrollView::stopMotion()
{
    // Drops the motion where it stands. The delegate is not told here; end notices come from
    // finishMotion.
    if (m_frameToken)
        core::RunLoop::main().cancel(m_frameToken);
    m_frameToken = 0;
    m_motion = Motion::None;
    m_toTop = false;
}

void ScrollView::frame()
{
    // This token has fired, so it is forgotten before anything can try to cancel it.
    m_frameToken = 0;
    if (m_motion == Motion::None)
        return;
    // Progress comes from the clock and not from a count of frames, so a late frame skips ahead
    // and the motion still ends on time.
    double elapsed = core::Clock::nowSeconds() - m_motionBegin;
    if (elapsed >= m_motionDuration) {
        // The decay curve only approaches its target, so the last step sets it exactly.
        setBounds({ m_motionTarget, bounds().size });
        finishMotion();
        return;
    }
    // At rate 0.998 half the distance is covered after about 346 milliseconds, whatever the
    // distance.
    double progress = m_motion == Motion::Decelerating ? 1 - std::pow(m_motionRate, elapsed * 1000)
                                                       : easeInOut(elapsed / m_motionDuration);
    gfx::Point at { m_motionStart.x + (m_motionTarget.x - m_motionStart.x) * progress,
        m_motionStart.y + (m_motionTarget.y - m_motionStart.y) * progress };
    // The next frame is posted before the offset moves. A delegate that stops or replaces the
    // motion during setBounds then cancels this token; posting afterwards would overwrite the
    // token of a motion just started.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    m_frameToken = core::RunLoop::main().postAfter(frameInterval, [weak] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->frame();
    });
    setBounds({ at, bounds().size });
}

void ScrollView::finishMotion()
{
    // The state is copied and cleared before the delegate is called, so a motion started from the
    // callback is not wiped out afterwards.
    auto motion = m_motion;
    bool toTop = m_toTop;
    m_motion = Motion::None;
    m_toTop = false;
    auto d = delegate();
    if (!d)
        return;
    if (motion == Motion::Decelerating)
        d->scrollViewDidEndDecelerating(*this);
    else if (toTop)
        d->scrollViewDidScrollToTop(*this);
    else
        d->scrollViewDidEndScrollingAnimation(*this);
}

// --- Scroll to top

bool ScrollView::scrollToTop()
{
    if (!m_scrollsToTop)
        return false;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this))
        return false;
    // Only y changes. With a top inset of 64 the top is y = -64.
    gfx::Point top { contentOffset().x, minimumContentOffset().y };
    // Already at the top there is nothing to animate, yet the delegate still gets its notice and
    // the call counts as done.
    if (top == contentOffset()) {
        if (auto d = delegate())
            d->scrollViewDidScrollToTop(*this);
        return true;
    }
    startMotion(Motion::Animating, top, 0, animationDuration);
    // Set after startMotion, which clears it. It makes finishMotion report arrival at the top
    // instead of the end of an ordinary animation.
    m_toTop = true;
    return true;
}

ScrollView* ScrollView::scrollViewForStatusBarTap()
{
    auto* window = Window::keyWindow();
    if (!window)
        return nullptr;
    std::vector<ScrollView*> found;
    std::function<void(View&)> visit = [&](View& v) {
        // A hidden or nearly transparent view rules out its whole subtree.
        if (v.isHidden() || v.alpha() < 0.01)
            return;
        if (auto* s = dynamic_cast<ScrollView*>(&v); s && s->scrollsToTop())
            found.push_back(s);
        for (auto const& sub : v.subviews())
            visit(*sub);
    };
    visit(*window);
    // With two or more candidates none is chosen, so a screen with several scroll views must turn
    // scrollsToTop off on all but one.
    return found.size() == 1 ? found.front() : nullptr;
}

void ScrollView::scrollByWheel(double dx, double dy)
{
    if (!m_scrollEnabled)
        return;
    // A running motion would undo the wheel's step at its next frame.
    stopMotion();
    auto target = clamped({ contentOffset().x + (canScrollHorizontally() ? dx : 0),
        contentOffset().y + (canScrollVertically() ? dy : 0) });
    setBounds({ target, bounds().size });
}

bool ScrollView::scrollWheelInWindow(Window& window, gfx::Point point, double dx, double dy)
{
    for (auto* v = window.hitTest(point, nullptr); v; v = v->superview()) {
        auto* s = dynamic_cast<ScrollView*>(v);
        if (!s || !s->isScrollEnabled())
            continue;
        // A view already at its edge does not move, and the wheel goes on to the scroll view
        // around it.
        auto before = s->contentOffset();
        s->scrollByWheel(dx, dy);
        if (s->contentOffset() != before)
            return true;
    }
    return false;
}

// --- Zoom

View* ScrollView::zoomingView()
{
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale)
{
    // Zero, negative and NaN scales fall back to 1.
    m_minimumZoomScale = scale > 0 ? scale : 1;
    // Applied again to keep the maximum from falling below the new minimum: raising the minimum to
    // 3 with a maximum of 2 makes both 3.
    setMaximumZoomScale(m_maximumZoomScale);
}

void ScrollView::setMaximumZoomScale(double scale)
{
    m_maximumZoomScale = std::max(scale, m_minimumZoomScale);
    // The pinch recognizer is created once, when the limits first leave room to zoom, and stays
    // from then on.
    if (m_maximumZoomScale > m_minimumZoomScale && !m_pinch) {
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        m_pinch = core::make<PinchGestureRecognizer>([weak](GestureRecognizer& r) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
                self->handlePinch(static_cast<PinchGestureRecognizer&>(r));
        });
        addGestureRecognizer(m_pinch);
    }
}

void ScrollView::applyZoom(double scale, gfx::Point anchorInZoomedView, gfx::Point anchorInBounds)
{
    auto* view = zoomingView();
    if (!view)
        return;
    // Only a pinch in progress may go below the minimum: with a minimum of 1, down to 0.5.
    double lowest = m_zooming && m_bouncesZoom ? m_minimumZoomScale / 2 : m_minimumZoomScale;
    scale = std::clamp(scale, lowest, m_maximumZoomScale);
    m_zoomScale = scale;
    auto size = view->bounds().size;
    view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    // Centring on half the scaled size keeps the view's top left corner at the content origin. A
    // view 200 wide at scale 2 is centred at 200 and spans 0 to 400.
    view->setCenter({ size.width * scale / 2, size.height * scale / 2 });
    m_contentSize = { size.width * scale, size.height * scale };
    // Keep the anchor under the same point of the bounds.
    gfx::Point offset { anchorInZoomedView.x * scale - anchorInBounds.x,
        anchorInZoomedView.y * scale - anchorInBounds.y };
    // Content point 100 at scale 2, held at 150 in the bounds, needs offset 50. Near an edge the
    // clamp wins and the anchor shifts.
    setBounds({ clamped(offset), bounds().size });
    if (auto d = delegate())
        d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    auto* view = zoomingView();
    if (!view)
        return;
    auto half = gfx::Point { bounds().width() / 2, bounds().height() / 2 };
    // The middle of the visible area is converted to the zoomed view's space before applyZoom
    // changes the transform.
    auto mid = convertPointToView({ contentOffset().x + half.x, contentOffset().y + half.y }, view);
    if (animated) {
        View::animate(animationDuration, [&] { applyZoom(scale, mid, half); });
        return;
    }
    applyZoom(scale, mid, half);
}

void ScrollView::zoomToRect(gfx::Rect rect, bool animated)
{
    auto* view = zoomingView();
    if (!view || rect.isEmpty())
        return;
    // The smaller ratio keeps the whole rect in view: a 100 x 100 rect in 400 x 300 bounds gives
    // 3.
    double scale = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    scale = std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale);
    auto apply = [&] {
        applyZoom(scale, { rect.midX(), rect.midY() }, { bounds().width() / 2, bounds().height() / 2 });
    };
    if (animated)
        View::animate(animationDuration, apply);
    else
        apply();
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch)
{
    auto* view = zoomingView();
    if (!view)
        return;
    auto self = shared_from_this();
    switch (pinch.state()) {
    case GestureRecognizerState::Began:
        stopMotion();
        m_zooming = true;
        // The recognizer's scale is applied to the zoom at the start of the pinch, not to the
        // current one: starting at 2, a pinch of 1.5 gives 3.
        m_pinchStartScale = m_zoomScale;
        if (auto d = delegate())
            d->scrollViewWillBeginZooming(*this, view);
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        // Locations in this view include the content offset, so it is subtracted below to get the
        // place within the visible area.
        auto inBounds = pinch.locationInView(this);
        auto inView = convertPointToView(inBounds, view);
        applyZoom(m_pinchStartScale * pinch.scale(), inView,
            { inBounds.x - contentOffset().x, inBounds.y - contentOffset().y });
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
        // Cleared before the spring back, since applyZoom allows scales below the minimum while it
        // is set.
        m_zooming = false;
        if (m_zoomScale < m_minimumZoomScale)
            setZoomScale(m_minimumZoomScale, true);
        if (auto d = delegate())
            d->scrollViewDidEndZooming(*this, view, m_zoomScale);
        break;
    default:
        break;
    }
}

}
