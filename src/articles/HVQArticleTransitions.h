#pragma once

#include "foundation/HVQAnimatedTransition.h"

#include "platform/gfx/Geometry.h"
#include "platform/ui/NavigationController.h"

#include <memory>

namespace ui {
class PinchGestureRecognizer;
}

// What the pinch transition tells the controller it is wired to.
class HVQiPadArticleInteractivePinchTransitionDelegate {
public:
    virtual ~HVQiPadArticleInteractivePinchTransitionDelegate() = default;
    virtual void interactivePinchDidBegin() { }
    virtual void interactivePinchDidComplete() { }
};

// The zoom between the front and the article pager: on a push the pager
// grows out of the origin view (the tapped cell), on a pop a picture of the
// pager shrinks into it and fades.
class HVQiPadArticleAnimatedTransition : public HVQAnimatedTransition {
public:
    void animateTransition(ui::ViewControllerContextTransitioning& context) override;
    void animatePushTransition(ui::ViewControllerContextTransitioning& context);
    void animatePopTransition(ui::ViewControllerContextTransitioning& context);

    // The origin's height and top, centred on the origin, in the
    // destination's aspect ratio.
    static gfx::Rect frameAdjustedForAspectRatio(gfx::Rect origin, gfx::Rect destination);
    // Only a smaller origin is zoomed from or into.
    static bool shouldTransitionFromOriginView(ui::View const& origin, ui::View const& destination);
};

// A pinch on the wired controller drives the pop with the fingers: closed
// by more than a quarter when they lift, the pop finishes, else it is given
// up. On an interstitial page of the pager no pop follows the fingers: the
// first pinch-in pops the pager at once.
class HVQiPadArticleInteractivePinchTransition : public HVQInteractiveTransition {
public:
    static constexpr double completionProgress = 0.25;

    double startScale() const { return m_startScale; }
    void setStartScale(double scale) { m_startScale = scale; }
    std::shared_ptr<HVQiPadArticleInteractivePinchTransitionDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQiPadArticleInteractivePinchTransitionDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void handlePinch(ui::PinchGestureRecognizer& recognizer);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();

protected:
    void prepareGestureRecognizerInViewController(ui::ViewController& controller) override;

private:
    double m_startScale = 0;
    std::weak_ptr<HVQiPadArticleInteractivePinchTransitionDelegate> m_delegate;
};

// The delegate of the front's navigation controller: the zoom for pushes
// from a front and for pops, the pinch transition wired to every pager
// shown and handed out while a pinch drives it.
class HVQiPadSectionFrontTransitionController : public ui::NavigationControllerDelegate {
public:
    HVQiPadSectionFrontTransitionController();

    std::shared_ptr<HVQiPadArticleAnimatedTransition> const& animationController() const
    {
        return m_animationController;
    }
    std::shared_ptr<HVQiPadArticleInteractivePinchTransition> pinchTransition() const;

    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForOperation(
        ui::NavigationController& navigation, ui::NavigationControllerOperation operation, ui::ViewController& from,
        ui::ViewController& to) override;
    std::shared_ptr<ui::ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        ui::NavigationController& navigation, ui::ViewControllerAnimatedTransitioning& animator) override;
    void didShowViewController(ui::NavigationController& navigation, ui::ViewController& shown, bool animated) override;

private:
    std::shared_ptr<HVQiPadArticleAnimatedTransition> m_animationController;
};
