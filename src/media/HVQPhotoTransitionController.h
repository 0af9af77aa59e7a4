#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <memory>

namespace ui {
class View;
}

// Fades the photo viewer in and out; with a starting and an ending view, a
// copy of the starting view zooms with a spring onto the ending view.
class HVQPhotoTransitionAnimator : public ui::ViewControllerAnimatedTransitioning {
public:
    double animationDurationWithZooming = 0.5;
    double animationDurationWithoutZooming = 0.3;
    double zoomingAnimationSpringDamping = 0.9;

    double animationDurationFadeRatio() const { return m_fadeRatio; }
    // Ratios above 1 are stored as 1.
    void setAnimationDurationFadeRatio(double ratio) { m_fadeRatio = std::min(ratio, 1.0); }
    double animationDurationEndingViewFadeInRatio() const { return m_endingFadeInRatio; }
    void setAnimationDurationEndingViewFadeInRatio(double ratio) { m_endingFadeInRatio = std::min(ratio, 1.0); }
    double animationDurationStartingViewFadeOutRatio() const { return m_startingFadeOutRatio; }
    void setAnimationDurationStartingViewFadeOutRatio(double ratio) { m_startingFadeOutRatio = std::min(ratio, 1.0); }

    std::shared_ptr<ui::View> startingView;
    std::shared_ptr<ui::View> endingView;
    std::shared_ptr<ui::View> startingViewForAnimation;
    std::shared_ptr<ui::View> endingViewForAnimation;
    bool dismissing = false;
    bool shouldPerformZoomingAnimation() const { return startingView && endingView; }

    double transitionDuration(ui::ViewControllerContextTransitioning* context) const override;
    void animateTransition(ui::ViewControllerContextTransitioning& context) override;

    // The view's centre in the container; the middle of the visible area for
    // a view in a zoomed scroll view.
    static gfx::Point centerPointForView(ui::View const& view, ui::View const& container);
    // A copy of the view's picture for the zoom: an image view of the same
    // image, or a plain view with the layer's contents.
    static std::shared_ptr<ui::View> newAnimationViewFromView(std::shared_ptr<ui::View> const& view);

private:
    void performZoomingAnimation(ui::ViewControllerContextTransitioning& context);
    static void completeTransition(ui::ViewControllerContextTransitioning& context);

    double m_fadeRatio = 4.0 / 9.0;
    double m_endingFadeInRatio = 0.1;
    double m_startingFadeOutRatio = 0.05;
};

// Drag to dismiss: the photo follows the finger up or down while the black
// background fades; on release past 50/667 of the height the viewer goes,
// otherwise the photo springs back.
class HVQPhotoDismissalInteractionController : public ui::ViewControllerInteractiveTransitioning {
public:
    // The share of the height a release must pass to dismiss.
    static constexpr double DismissalThreshold = 50.0 / 667.0;

    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animator;
    std::shared_ptr<ui::View> viewToHideWhenBeginningTransition;
    bool shouldAnimateUsingAnimator = false;
    bool isRunning() const { return m_context != nullptr; }

    void startInteractiveTransition(ui::ViewControllerContextTransitioning& context,
        std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animator) override;
    void didPan(ui::PanGestureRecognizer& pan, ui::View& viewToPan, gfx::Point anchorPoint);

    // 1 at rest, falling linearly to 0.1 at half the height.
    static double backgroundAlphaForVerticalDelta(double delta, double height);
    // Seconds the photo takes to fly off (dismissing) or come back.
    static double flyOffDuration(double distance, double velocity);
    static double returnDuration(double velocity);

private:
    void finishPan(ui::PanGestureRecognizer& pan, double delta, ui::View& viewToPan, gfx::Point anchorPoint);

    ui::ViewControllerContextTransitioning* m_context = nullptr;
};

class HVQPhotoTransitionController : public ui::ViewControllerTransitioningDelegate {
public:
    HVQPhotoTransitionController();

    std::shared_ptr<HVQPhotoTransitionAnimator> const& animator() const { return m_animator; }
    std::shared_ptr<HVQPhotoDismissalInteractionController> const& interactionController() const
    {
        return m_interaction;
    }
    bool forcesNonInteractiveDismissal = true;
    void setStartingView(std::shared_ptr<ui::View> view) { m_animator->startingView = std::move(view); }
    void setEndingView(std::shared_ptr<ui::View> view) { m_animator->endingView = std::move(view); }

    void didPan(ui::PanGestureRecognizer& pan, ui::View& viewToPan, gfx::Point anchorPoint);

    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        ui::ViewController&, ui::ViewController&, ui::ViewController&) override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        ui::ViewController&) override;
    std::shared_ptr<ui::ViewControllerInteractiveTransitioning> interactionControllerForDismissal(
        ui::ViewControllerAnimatedTransitioning& animator) override;

private:
    std::shared_ptr<HVQPhotoTransitionAnimator> m_animator;
    std::shared_ptr<HVQPhotoDismissalInteractionController> m_interaction;
};
