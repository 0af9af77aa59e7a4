#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

class RefreshControl;
class ScrollView;

// All optional. Velocities are in points per millisecond, as the platform
// gives them to willEndDragging.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    // The target may be changed (snapping); deceleration then ends there.
    virtual void scrollViewWillEndDragging(ScrollView&, gfx::Point /*velocity*/, gfx::Point& /*targetContentOffset*/) {
    }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) { }
    virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View*) { }
    virtual void scrollViewDidZoom(ScrollView&) { }
    virtual void scrollViewDidEndZooming(ScrollView&, View*, double /*scale*/) { }
};

inline constexpr double ScrollViewDecelerationRateNormal = 0.998;
inline constexpr double ScrollViewDecelerationRateFast = 0.99;

// A view whose bounds' origin is the content offset. Drags move it through
// its own pan recognizer; a release with speed decelerates on core::Clock
// at 60 frames a second, the offset following
//   start + (target - start) * (1 - rate^ms)
// so a target the delegate moves is reached on the same curve. Past an edge
// a drag moves the content half as far (bounces) and the release springs
// back; paging ends on a multiple of the bounds size.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(gfx::Rect frame);
    ~ScrollView() override;
    void didInit();

    // --- Offsets and sizes
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    // Animated: 0.3 s ease-in-out on the clock, didScroll every frame and
    // didEndScrollingAnimation at the end; to the current offset it does nothing.
    void setContentOffset(gfx::Point offset, bool animated);
    gfx::Size contentSize() const { return m_contentSize; }
    void setContentSize(gfx::Size size);
    gfx::EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(gfx::EdgeInsets insets);
    gfx::EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(gfx::EdgeInsets insets) { m_indicatorInsets = insets; }
    // The offsets a resting scroll view may take, insets included.
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;
    void scrollRectToVisible(gfx::Rect rect, bool animated);

    // --- Behaviour
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // A pinch may take the zoom past the minimum (down to half of it) while
    // the fingers are down; on release it springs back.
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool bounces) { m_bouncesZoom = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool value) { m_scrollsToTop = value; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate);
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool value) { m_delaysContentTouches = value; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool value) { m_showsVertical = value; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool value) { m_showsHorizontal = value; }

    // --- State
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerating; }
    bool isZooming() const { return m_zooming; }
    bool isZoomBouncing() const { return false; }

    // --- Zoom (the delegate's viewForZoomingInScrollView is scaled)
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    // Zooms so the rect (in the zoomed view's space) fills the bounds.
    void zoomToRect(gfx::Rect rect, bool animated);

    // --- Scroll to top: what a tap on the status bar does. False when
    // refused (scrollsToTop off, the delegate said no).
    bool scrollToTop();
    // The one scroll view in the key window that would scroll to top, as
    // the platform finds it: none when there are several.
    static ScrollView* scrollViewForStatusBarTap();

    PanGestureRecognizer& panGestureRecognizer() const { return *m_pan; }
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizerHandle() const { return m_pan; }
    PinchGestureRecognizer* pinchGestureRecognizer() const { return m_pinch.get(); }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Wheel or trackpad of the desktop window: moves by (dx, dy) points at
    // once, clamped to the edges, as one short scroll.
    void scrollByWheel(double dx, double dy);
    // The window host's wheel: the innermost enabled scroll view under the
    // point (window coordinates) that can move that way takes it. False
    // when none did.
    static bool scrollWheelInWindow(Window& window, gfx::Point point, double dx, double dy);

    // A refresh control among the subviews hears the offsets and the ends of drags.
    void setRefreshControl(std::weak_ptr<RefreshControl> control) { m_refreshControl = std::move(control); }

    void setBounds(gfx::Rect bounds) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    // Every change of the offset, before the delegate hears didScroll.
    virtual void contentOffsetDidChange() { }
    // A drag began on the content: cells cancel a pending highlight here.
    virtual void contentDragDidBegin() { }

private:
    enum class Motion { None, Decelerating, Animating, Bouncing };
    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    void endDrag(gfx::Point velocity);
    void startMotion(Motion motion, gfx::Point target, double rate, double duration);
    void stopMotion();
    void frame();
    void finishMotion();
    gfx::Point clamped(gfx::Point offset) const;
    gfx::Point rubberBanded(gfx::Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    View* zoomingView();
    void applyZoom(double scale, gfx::Point anchorInZoomedView, gfx::Point anchorInBounds);

    gfx::Size m_contentSize;
    gfx::EdgeInsets m_contentInset;
    gfx::EdgeInsets m_indicatorInsets;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_bouncesZoom = false;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollsToTop = true;
    bool m_delaysContentTouches = true;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    double m_decelerationRate = ScrollViewDecelerationRateNormal;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_zooming = false;
    gfx::Point m_dragStartOffset;

    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    double m_zoomScale = 1;
    double m_pinchStartScale = 1;

    Motion m_motion = Motion::None;
    gfx::Point m_motionStart;
    gfx::Point m_motionTarget;
    double m_motionBegin = 0;
    double m_motionRate = 0;
    double m_motionDuration = 0;
    bool m_toTop = false;
    core::RunLoop::Token m_frameToken = 0;

    std::shared_ptr<ScrollViewPanGestureRecognizer> m_pan;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::weak_ptr<RefreshControl> m_refreshControl;
};

}
