/*
 * Animates moves between a section front and an article pager as a zoom, which a pinch can drive
 * on the way back. The front's navigation delegate owns one animator, and the animator holds the
 * pinch transition. The delegate sets the operation and origin view before handing out the
 * animator, so this shared state must be fresh for each move. A pinch marks itself interactive and
 * starts a pop; the delegate then returns it as the interaction controller, and its progress
 * drives the animation until it finishes or cancels.
 */
#include "articles/HVQArticleTransitions.h"

#include "articles/HVQiPadMultipleArticlesViewController.h"
#include "foundation/ViewAdditions.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "media/HVQMediaView.h"
#include "model/HVQArticle.h"

#include "platform/core/Make.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

std::shared_ptr<ui::View> handle(ui::View& view) { return std::static_pointer_cast<ui::View>(view.shared_from_this()); }

gfx::Rect zeroRectAt(gfx::Point point) { return { point.x, point.y, 0, 0 }; }

// The single-section front derives from the front, so it counts as one too.
bool isFront(ui::ViewController const& controller)
{
    return dynamic_cast<HVQiPadSectionFrontViewController const*>(&controller) != nullptr;
}

constexpr unsigned zoomOptions = ui::AnimationOptionBeginFromCurrentState;

}

// --- The zoom

void HVQiPadArticleAnimatedTransition::animateTransition(ui::ViewControllerContextTransitioning& context)
{
    if (operation() == static_cast<int>(ui::NavigationControllerOperation::Pop))
        animatePopTransition(context);
    else
        animatePushTransition(context);
}

gfx::Rect HVQiPadArticleAnimatedTransition::frameAdjustedForAspectRatio(gfx::Rect origin, gfx::Rect destination)
{
    // Keeps the origin's height, takes the width from the destination's proportions and centres
    // the result across the origin. An origin of 300 by 200 at (100, 50) and a destination of 768
    // by 1024 give a width of 150 and an x of 175. A destination without height gives width 0.
    double height = origin.height();
    double width = destination.height() != 0 ? destination.width() * origin.height() / destination.height() : 0;
    return { origin.minX() + (origin.width() - width) * 0.5, origin.minY(), width, height };
}

bool HVQiPadArticleAnimatedTransition::shouldTransitionFromOriginView(
    ui::View const& origin, ui::View const& destination)
{
    // The zoom uses the origin only if it is lower than the page; otherwise push and pop use a
    // point at the centre.
    return origin.frame().height() < destination.frame().height();
}

void HVQiPadArticleAnimatedTransition::animatePushTransition(ui::ViewControllerContextTransitioning& context)
{
    auto* oldView = context.viewForKey(ui::TransitionKey::From);
    auto* to = context.viewForKey(ui::TransitionKey::To);
    if (!to) {
        // The transition has to be reported complete even when there is nothing to animate, or
        // navigation would stay waiting.
        context.completeTransition(!context.transitionWasCancelled());
        return;
    }
    auto newView = handle(*to);
    context.containerView().addSubview(newView);
    if (oldView)
        oldView->setAlpha(1);
    newView->setAlpha(0);
    // Read before the scale is applied, because a transform changes the frame; the animation
    // returns to these values.
    auto finalFrame = newView->frame();
    auto finalCenter = newView->center();
    auto origin = originView();
    if (origin && shouldTransitionFromOriginView(*origin, *newView)) {
        auto start = frameAdjustedForAspectRatio(origin->frame(), newView->frame());
        double sx = 1;
        double sy = 1;
        // A start of 150 by 200 and a final frame of 768 by 1024 give about 0.195 on both axes, so
        // the page keeps its shape. With a zero side the scale stays 1 and nothing is divided by
        // zero.
        if (finalFrame.width() != 0 && finalFrame.height() != 0) {
            sx = start.width() / finalFrame.width();
            sy = start.height() / finalFrame.height();
        }
        newView->setTransform(gfx::AffineTransform::makeScale(sx, sy));
        // Under the scale the start frame is the full-size page drawn small
        // about the origin's centre, which is also the start frame's centre.
        newView->setCenter(origin->center());
    } else {
        // With no usable origin the page grows from a point at its own centre.
        newView->setFrame(zeroRectAt(finalCenter));
    }
    double d = transitionDuration(&context);
    // The fade takes a third of the zoom's time, so the page is opaque while it is still growing.
    ui::View::animate(d / 3, 0, zoomOptions, [newView] { newView->setAlpha(1); });
    // A bare pointer, so the context must stay alive until the completion block has run.
    auto* shared = &context;
    ui::View::animate(
        d, 0, zoomOptions,
        [newView, finalFrame, finalCenter] {
            // The transform is reset first so that the frame is set on an unscaled view.
            newView->setTransform(gfx::AffineTransform {});
            newView->setFrame(finalFrame);
            newView->setCenter(finalCenter);
        },
        [shared](bool) { shared->completeTransition(!shared->transitionWasCancelled()); });
}

void HVQiPadArticleAnimatedTransition::animatePopTransition(ui::ViewControllerContextTransitioning& context)
{
    auto* from = context.viewForKey(ui::TransitionKey::From);
    auto* to = context.viewForKey(ui::TransitionKey::To);
    if (!from || !to) {
        context.completeTransition(!context.transitionWasCancelled());
        return;
    }
    auto oldView = handle(*from);
    auto newView = handle(*to);
    // The shrinking is done on a picture of the old page, so the real view keeps its frame and can
    // stay if the pop is cancelled.
    auto snapshot = snapshotView(*oldView);
    auto& container = context.containerView();
    container.addSubview(newView);
    container.addSubview(snapshot);
    auto target = zeroRectAt(newView->center());
    newView->setFrame(oldView->frame());
    auto origin = originView();
    if (origin && shouldTransitionFromOriginView(*origin, *newView))
        target = frameAdjustedForAspectRatio(origin->frame(), snapshot->frame());
    auto* shared = &context;
    ui::View::animate(
        transitionDuration(&context), 0, zoomOptions,
        [snapshot, target] {
            snapshot->setFrame(target);
            snapshot->setAlpha(0);
        },
        [shared, snapshot, oldView, newView](bool) {
            snapshot->removeFromSuperview();
            // A cancelled pop takes out the incoming view and leaves the old page in place; a
            // completed one does the opposite.
            if (shared->transitionWasCancelled()) {
                newView->removeFromSuperview();
                shared->completeTransition(false);
            } else {
                oldView->removeFromSuperview();
                shared->completeTransition(true);
            }
        });
}

// --- The pinch

void HVQiPadArticleInteractivePinchTransition::prepareGestureRecognizerInViewController(ui::ViewController& controller)
{
    // The recognizer is handed to this transition below, so a strong capture could keep the two
    // alive through each other.
    std::weak_ptr<HVQInteractiveTransition> weak = weak_from_this();
    auto pinch = core::make<ui::PinchGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto transition = std::static_pointer_cast<HVQiPadArticleInteractivePinchTransition>(weak.lock()))
            transition->handlePinch(static_cast<ui::PinchGestureRecognizer&>(recognizer));
    });
    setGestureRecognizer(pinch);
    controller.view()->addGestureRecognizer(pinch);
    if (auto delegate = std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(controller.shared_from_this()))
        pinch->setDelegate(delegate);
    // The pager's own pinch closes it without following the fingers; both
    // at once would pop twice, so this one takes over.
    if (auto* pager = dynamic_cast<HVQiPadMultipleArticlesViewController*>(&controller))
        if (auto const& own = pager->pinchGestureRecognizer())
            own->setEnabled(false);
}

void HVQiPadArticleInteractivePinchTransition::handlePinch(ui::PinchGestureRecognizer& recognizer)
{
    double s = recognizer.scale();
    double r = m_startScale != 0 ? s / m_startScale : 1;
    auto wired = wiredViewController();
    auto* pager = dynamic_cast<HVQiPadMultipleArticlesViewController*>(wired.get());
    bool mayPop = !(pager && pager->currentAssetIsAd());
    switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
        if (auto listener = delegate())
            listener->interactivePinchDidBegin();
        // Must come before the pop: interactionControllerForAnimationController asks isInteractive
        // and would otherwise return null, leaving the pop to run by itself.
        setInteractive(true);
        m_startScale = s;
        if (mayPop)
            if (auto navigation = parentNavigationController())
                navigation->popViewController(true);
        break;
    case ui::GestureRecognizerState::Changed: {
        // Pinched from a start of 1.0 to 0.6, r is 0.6 and p is 0.4. Spreading the fingers makes p
        // negative.
        double p = 1 - r;
        if (s < 1 && !mayPop) {
            // Ends the gesture (its cancel arrives here first), so the pop
            // below runs on its own.
            recognizer.setEnabled(false);
            if (auto navigation = parentNavigationController())
                navigation->popViewController(true);
        }
        // Judged anew at each change, so opening the fingers again can take the decision back.
        setShouldCompleteTransition(p > completionProgress);
        updateInteractiveTransition(p);
        break;
    }
    case ui::GestureRecognizerState::Ended:
    case ui::GestureRecognizerState::Cancelled:
        // Cleared so that a later pop without a pinch gets no interaction controller.
        setInteractive(false);
        // A cancelled gesture cancels the pop even past the threshold.
        if (shouldCompleteTransition() && recognizer.state() == ui::GestureRecognizerState::Ended)
            finishInteractiveTransition();
        else
            cancelInteractiveTransition();
        break;
    default:
        break;
    }
}

void HVQiPadArticleInteractivePinchTransition::finishInteractiveTransition()
{
    if (auto listener = delegate())
        listener->interactivePinchDidComplete();
    HVQInteractiveTransition::finishInteractiveTransition();
}

void HVQiPadArticleInteractivePinchTransition::cancelInteractiveTransition()
{
    HVQInteractiveTransition::cancelInteractiveTransition();
}

// --- The front's navigation delegate

HVQiPadSectionFrontTransitionController::HVQiPadSectionFrontTransitionController()
    : m_animationController(std::make_shared<HVQiPadArticleAnimatedTransition>())
{
    m_animationController->setInteractiveTransition(std::make_shared<HVQiPadArticleInteractivePinchTransition>());
}

std::shared_ptr<HVQiPadArticleInteractivePinchTransition>
HVQiPadSectionFrontTransitionController::pinchTransition() const
{
    return std::static_pointer_cast<HVQiPadArticleInteractivePinchTransition>(
        m_animationController->interactiveTransition());
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
HVQiPadSectionFrontTransitionController::animationControllerForOperation(ui::NavigationController&,
    ui::NavigationControllerOperation operation, ui::ViewController& from, ui::ViewController& to)
{
    // Null leaves the move to the navigation controller's standard animation.
    if (isFront(from) && isFront(to))
        return nullptr;
    auto& animator = *m_animationController;
    // The animator is reused, so an origin left from an earlier move must be cleared.
    animator.setOriginView(nullptr);
    if (operation == ui::NavigationControllerOperation::Push) {
        if (!isFront(from))
            return nullptr;
        animator.setOperation(static_cast<int>(ui::NavigationControllerOperation::Push));
        animator.setOriginView(static_cast<HVQiPadSectionFrontViewController&>(from).transitionSnapshotView());
        return m_animationController;
    }
    if (auto* pager = dynamic_cast<HVQiPadMultipleArticlesViewController*>(&from)) {
        HVQMediaView::stopAnyPlayingMovies();
        if (isFront(to)) {
            // The pop returns to the cell of the article now on screen, which may differ from the
            // one first opened. No article or no snapshot leaves a null origin, and the page
            // shrinks to a point.
            auto article = pager->assetForViewController(pager->currentViewController().get()).article;
            auto snapshot = article
                ? static_cast<HVQiPadSectionFrontViewController&>(to).snapshotViewForCellWithArticle(*article)
                : nullptr;
            if (snapshot) {
                auto frame = snapshot->frame();
                frame.origin.y += HVQiPadSectionFrontViewController::sectionHeaderHeight();
                snapshot->setFrame(frame);
            }
            animator.setOriginView(snapshot);
        }
    }
    animator.setOperation(static_cast<int>(ui::NavigationControllerOperation::Pop));
    return m_animationController;
}

std::shared_ptr<ui::ViewControllerInteractiveTransitioning>
HVQiPadSectionFrontTransitionController::interactionControllerForAnimationController(
    ui::NavigationController&, ui::ViewControllerAnimatedTransitioning& animator)
{
    auto pinch = pinchTransition();
    if (&animator != m_animationController.get() || !pinch || !pinch->isInteractive())
        return nullptr;
    return pinch;
}

void HVQiPadSectionFrontTransitionController::didShowViewController(
    ui::NavigationController&, ui::ViewController& shown, bool)
{
    auto pager = std::dynamic_pointer_cast<HVQiPadMultipleArticlesViewController>(shown.shared_from_this());
    auto pinch = pinchTransition();
    // A pager that is already wired is skipped, so showing it again does not wire the pinch to it
    // twice.
    if (!pager || !pinch || pinch->wiredViewController() == pager)
        return;
    pinch->wireToViewController(*pager);
    pinch->setDelegate(pager);
}
