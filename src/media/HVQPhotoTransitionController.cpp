/*
 * Animates the photo viewer in and out, either as a plain fade or as a fade with a zoom between
 * two views, and runs the drag that dismisses it. The transition controller owns one animator and
 * one interaction object and hands them out when asked; before that it sets the direction flag
 * and, for a drag, the views to copy and hide. A drag needs startInteractiveTransition first,
 * because didPan ignores movement until a context is stored. On release the drag ends in its own
 * animation or passes the context to the animator. Either way the context has to be completed, or
 * the transition never ends.
 */
#include "media/HVQPhotoTransitionController.h"

#include "platform/core/Make.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

// --- Animator

double HVQPhotoTransitionAnimator::transitionDuration(ui::ViewControllerContextTransitioning*) const
{
    return shouldPerformZoomingAnimation() ? animationDurationWithZooming : animationDurationWithoutZooming;
}

// An interactive transition has to be told that it finished or was cancelled before it is
// completed. The cancelled state is read once at the top, so both calls report the same outcome.
void HVQPhotoTransitionAnimator::completeTransition(ui::ViewControllerContextTransitioning& context)
{
    bool cancelled = context.transitionWasCancelled();
    if (context.isInteractive()) {
        if (cancelled)
            context.cancelInteractiveTransition();
        else
            context.finishInteractiveTransition();
    }
    context.completeTransition(!cancelled);
}

void HVQPhotoTransitionAnimator::animateTransition(ui::ViewControllerContextTransitioning& context)
{
    auto& container = context.containerView();
    auto* toController = context.viewControllerForKey(ui::TransitionKey::To);
    auto* to = context.viewForKey(ui::TransitionKey::To);
    auto* from = context.viewForKey(ui::TransitionKey::From);
    // The presenter stays where it is under a custom presentation: only the
    // viewer's own view joins the container.
    if (to && !dismissing) {
        to->setFrame(context.finalFrameForViewController(toController));
        if (to->superview() != &container)
            container.addSubview(std::static_pointer_cast<ui::View>(to->shared_from_this()));
    }
    if (dismissing && from)
        container.bringSubviewToFront(from);

    bool zooming = shouldPerformZoomingAnimation();
    double duration = transitionDuration(&context);
    // In a zoom the fade takes just a part of the time: with the defaults 0.5 s * 4/9, about 0.22
    // s, while the zoom runs the full 0.5 s. Without a zoom the fade lasts the whole 0.3 s.
    double fade = zooming ? duration * m_fadeRatio : duration;
    auto* fading = dismissing ? from : to;
    auto* ctx = &context;
    if (fading) {
        fading->setAlpha(dismissing ? 1 : 0);
        double end = dismissing ? 0 : 1;
        auto view = std::static_pointer_cast<ui::View>(fading->shared_from_this());
        ui::View::animate(
            fade, [view, end] { view->setAlpha(end); },
            [ctx, zooming](bool) {
                // One of the two animations completes the transition: the fade when there is no
                // zoom, otherwise the end of the zoom. Completing in both places would end the
                // same context twice.
                if (!zooming)
                    completeTransition(*ctx);
            });
    } else if (!zooming) {
        // With nothing to fade and no zoom there is no animation whose end could complete the
        // transition, so it is completed at once.
        completeTransition(context);
    }
    if (zooming)
        performZoomingAnimation(context);
}

// Flies two copies on top of each other from the starting view's place to the ending view's, while
// the real views are hidden. Copies supplied beforehand are preferred over new ones. If either
// copy can't be had, the transition completes without a zoom.
void HVQPhotoTransitionAnimator::performZoomingAnimation(ui::ViewControllerContextTransitioning& context)
{
    auto& container = context.containerView();
    auto startCopy = startingViewForAnimation ? startingViewForAnimation : newAnimationViewFromView(startingView);
    auto endCopy = endingViewForAnimation ? endingViewForAnimation : newAnimationViewFromView(endingView);
    auto* ctx = &context;
    if (!startCopy || !endCopy) {
        completeTransition(context);
        return;
    }
    auto finalTransform = endingView->transform();
    // The end copy is shrunk or enlarged to the height of the start copy. With heights of 100 and
    // 400 the scale is 0.25, and the start copy later grows by 1 / 0.25 = 4, so both keep the same
    // height on the way. An end copy without height uses 1.
    double scale = endCopy->frame().height() > 0 ? startCopy->frame().height() / endCopy->frame().height() : 1;
    auto start = centerPointForView(*startingView, container);
    startCopy->setCenter(start);
    endCopy->setTransform(endCopy->transform().scale(scale, scale));
    endCopy->setCenter(start);
    endCopy->setAlpha(0);
    container.addSubview(startCopy);
    container.addSubview(endCopy);
    endingView->setAlpha(0);
    startingView->setAlpha(0);

    double duration = transitionDuration(&context);
    unsigned options = ui::AnimationOptionBeginFromCurrentState;
    // The end copy, added last and so on top, becomes opaque in 0.5 * 0.1 = 0.05 s. The start copy
    // then fades in 0.5 * 0.05 = 0.025 s. Running these one after the other keeps the background
    // from showing through the picture.
    double fadeOut = duration * m_startingFadeOutRatio;
    ui::View::animate(
        duration * m_endingFadeInRatio, 0, options, [endCopy] { endCopy->setAlpha(1); },
        [startCopy, fadeOut, options](bool) {
            ui::View::animate(
                fadeOut, 0, options, [startCopy] { startCopy->setAlpha(0); },
                [startCopy](bool) { startCopy->removeFromSuperview(); });
        });
    auto end = centerPointForView(*endingView, container);
    auto startTransform = startCopy->transform().scale(1 / scale, 1 / scale);
    auto starting = startingView;
    auto ending = endingView;
    ui::View::animateWithSpring(
        duration, 0, zoomingAnimationSpringDamping, 0, options,
        [=] {
            endCopy->setTransform(finalTransform);
            endCopy->setCenter(end);
            startCopy->setTransform(startTransform);
            startCopy->setCenter(end);
        },
        [=](bool) {
            // The real views come back in the same step that removes the end copy, and before the
            // transition is completed, so the picture doesn't vanish in between.
            endCopy->removeFromSuperview();
            ending->setAlpha(1);
            starting->setAlpha(1);
            completeTransition(*ctx);
        });
}

// A view without a parent gives the zero point. The result is in the container's coordinates, so
// starting and ending views from different hierarchies can be compared.
gfx::Point HVQPhotoTransitionAnimator::centerPointForView(ui::View const& view, ui::View const& container)
{
    auto* parent = view.superview();
    if (!parent)
        return {};
    auto p = view.center();
    // Example: a scroll view 400 wide with content 800 wide, scrolled to 300, and a view centred
    // at 400. The correction is 300 + (400 - 800) / 2 = 100, which gives 500, the middle of the
    // visible range 300 to 700.
    if (auto* scroll = dynamic_cast<ui::ScrollView const*>(parent); scroll && scroll->zoomScale() != 1) {
        p.x += scroll->contentOffset().x + (scroll->bounds().width() - scroll->contentSize().width) / 2;
        p.y += scroll->contentOffset().y + (scroll->bounds().height() - scroll->contentSize().height) / 2;
    }
    return parent->convertPointToView(p, &container);
}

// Returns null for a missing view or one whose layer has no contents, and performZoomingAnimation
// then skips the zoom.
std::shared_ptr<ui::View> HVQPhotoTransitionAnimator::newAnimationViewFromView(std::shared_ptr<ui::View> const& view)
{
    if (!view || !view->layer().contents())
        return nullptr;
    std::shared_ptr<ui::View> copy;
    if (auto* imageView = dynamic_cast<ui::ImageView*>(view.get())) {
        auto made = core::make<ui::ImageView>(imageView->displayedImage());
        // Size is copied through the bounds because the frame of a transformed view already
        // includes the transform, which is set on the copy further down and would otherwise count
        // twice.
        made->setBounds(view->bounds());
        copy = made;
    } else {
        copy = core::make<ui::View>(view->frame());
        copy->layer().setContents(view->layer().contents());
        copy->setBounds(view->bounds());
    }
    copy->layer().setCornerRadius(view->layer().cornerRadius());
    copy->layer().setMasksToBounds(view->layer().masksToBounds());
    copy->setContentMode(view->contentMode());
    copy->setTransform(view->transform());
    return copy;
}

// --- Interactive dismissal

void HVQPhotoDismissalInteractionController::startInteractiveTransition(
    ui::ViewControllerContextTransitioning& context, std::shared_ptr<ui::ViewControllerAnimatedTransitioning>)
{
    if (viewToHideWhenBeginningTransition)
        viewToHideWhenBeginningTransition->setAlpha(0);
    m_context = &context;
}

// For a height of 800, a drag of 200 either way gives 1 - 0.9 * 200 / 400 = 0.55; from 400 on it
// stays at 0.1. A height of zero or less leaves the background opaque.
double HVQPhotoDismissalInteractionController::backgroundAlphaForVerticalDelta(double delta, double height)
{
    if (height <= 0)
        return 1;
    return 1 - 0.9 * std::min(std::abs(delta) / (height * 0.5), 1.0);
}

// The photo keeps the speed of the finger, but takes no longer than 0.45 s: 600 points at 2000 per
// second take 0.3 s, at 500 per second the 1.2 s are cut to 0.45. Zero velocity is handled first
// to avoid a division by zero.
double HVQPhotoDismissalInteractionController::flyOffDuration(double distance, double velocity)
{
    if (velocity == 0)
        return 0.45;
    return std::min(std::abs(distance) / std::abs(velocity), 0.45);
}

// A faster release takes slightly longer to return: at 1000 points per second 0.2 + 0.07 = 0.27 s.
double HVQPhotoDismissalInteractionController::returnDuration(double velocity)
{
    return 0.2 + 0.00007 * std::abs(velocity);
}

void HVQPhotoDismissalInteractionController::didPan(
    ui::PanGestureRecognizer& pan, ui::View& viewToPan, gfx::Point anchor)
{
    if (!m_context)
        return;
    auto* from = m_context->viewForKey(ui::TransitionKey::From);
    if (!from)
        return;
    double ty = pan.translationInView(from).y;
    // The photo moves vertically; its horizontal position stays at the anchor. The translation
    // counts from the start of the drag, so it is added to the anchor and not to the current
    // centre.
    viewToPan.setCenter({ anchor.x, anchor.y + ty });
    double delta = ty;
    auto colour = from->backgroundColor().value_or(gfx::Color::black());
    from->setBackgroundColor(colour.withAlpha(backgroundAlphaForVerticalDelta(delta, from->bounds().height())));
    auto state = pan.state();
    // A cancelled gesture passes a delta of 0, which can't exceed the threshold, so the photo
    // returns however far it was dragged.
    if (state == ui::GestureRecognizerState::Ended || state == ui::GestureRecognizerState::Cancelled)
        finishPan(pan, state == ui::GestureRecognizerState::Ended ? delta : 0, viewToPan, anchor);
}

void HVQPhotoDismissalInteractionController::finishPan(
    ui::PanGestureRecognizer& pan, double delta, ui::View& viewToPan, gfx::Point anchor)
{
    auto* context = m_context;
    auto* from = context->viewForKey(ui::TransitionKey::From);
    double vy = pan.velocityInView(pan.view()).y;
    double h = from->bounds().height();
    // On a view 667 high a release must be more than 50 points from the start; the direction
    // doesn't matter.
    bool dismiss = std::abs(delta) > h * DismissalThreshold;
    if (dismiss && shouldAnimateUsingAnimator && animator) {
        // Clearing the context first makes later pan events do nothing. The animator completes the
        // transition from here on.
        m_context = nullptr;
        animator->animateTransition(*context);
        return;
    }
    gfx::Point target = anchor;
    double alpha = 1;
    double duration = returnDuration(vy);
    if (dismiss) {
        // It leaves by the edge it was dragged towards.
        target = { from->center().x, from->bounds().midY() + (delta >= 0 ? h : -h) };
        alpha = 0;
        duration = flyOffDuration(target.y - viewToPan.center().y, vy);
    }
    auto panned = std::static_pointer_cast<ui::View>(viewToPan.shared_from_this());
    auto background = std::static_pointer_cast<ui::View>(from->shared_from_this());
    auto colour = from->backgroundColor().value_or(gfx::Color::black());
    auto hidden = viewToHideWhenBeginningTransition;
    ui::View::animate(
        duration, 0, ui::AnimationOptionCurveEaseOut,
        [panned, background, target, colour, alpha] {
            panned->setCenter(target);
            background->setBackgroundColor(colour.withAlpha(alpha));
        },
        [this, context, dismiss, hidden](bool) {
            // The handler uses this object and the context, so both must live until the animation
            // ends. The context is dropped last, which keeps isRunning true until the transition
            // is complete.
            if (dismiss)
                context->finishInteractiveTransition();
            else
                context->cancelInteractiveTransition();
            if (hidden)
                hidden->setAlpha(1);
            context->completeTransition(dismiss && !context->transitionWasCancelled());
            m_context = nullptr;
        });
}

// --- Transitioning delegate

HVQPhotoTransitionController::HVQPhotoTransitionController()
    : m_animator(std::make_shared<HVQPhotoTransitionAnimator>())
    , m_interaction(std::make_shared<HVQPhotoDismissalInteractionController>())
{
}

void HVQPhotoTransitionController::didPan(ui::PanGestureRecognizer& pan, ui::View& viewToPan, gfx::Point anchor)
{
    m_interaction->didPan(pan, viewToPan, anchor);
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
HVQPhotoTransitionController::animationControllerForPresentedController(
    ui::ViewController&, ui::ViewController&, ui::ViewController&)
{
    // Both directions share one animator, so the flag has to be set again whenever it is handed
    // out.
    m_animator->dismissing = false;
    return m_animator;
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
HVQPhotoTransitionController::animationControllerForDismissedController(ui::ViewController&)
{
    m_animator->dismissing = true;
    return m_animator;
}

std::shared_ptr<ui::ViewControllerInteractiveTransitioning>
HVQPhotoTransitionController::interactionControllerForDismissal(ui::ViewControllerAnimatedTransitioning& animator)
{
    // Null means the dismissal runs on the animator alone. The flag starts out true, so a drag
    // needs it cleared before the dismissal begins.
    if (forcesNonInteractiveDismissal)
        return nullptr;
    // The copy is made before the interaction hides the ending view.
    m_animator->endingViewForAnimation = HVQPhotoTransitionAnimator::newAnimationViewFromView(m_animator->endingView);
    // Only this controller's animator is ever handed in.
    (void)animator;
    m_interaction->animator = m_animator;
    // With an ending view a released drag continues in the animator; without one the photo flies
    // off the edge. The ending view is hidden during the drag only if there is a starting view
    // too, the same pair the zoom requires.
    m_interaction->shouldAnimateUsingAnimator = m_animator->endingView != nullptr;
    m_interaction->viewToHideWhenBeginningTransition = m_animator->startingView ? m_animator->endingView : nullptr;
    return m_interaction;
}
