#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class TransitionKey { From, To };

// What an animator is given: the container the views animate in, both
// controllers, their frames, and the call that ends the transition.
class ViewControllerContextTransitioning {
public:
    virtual ~ViewControllerContextTransitioning() = default;
    virtual View& containerView() = 0;
    virtual ViewController* viewControllerForKey(TransitionKey key) const = 0;
    virtual View* viewForKey(TransitionKey key) const = 0;
    virtual gfx::Rect initialFrameForViewController(ViewController const* controller) const = 0;
    virtual gfx::Rect finalFrameForViewController(ViewController const* controller) const = 0;
    virtual bool isAnimated() const = 0;
    virtual bool isInteractive() const = 0;
    virtual bool transitionWasCancelled() const = 0;
    // The animator calls it once, with !transitionWasCancelled().
    virtual void completeTransition(bool didComplete) = 0;
    virtual void updateInteractiveTransition(double percentComplete) = 0;
    virtual void finishInteractiveTransition() = 0;
    virtual void cancelInteractiveTransition() = 0;
};

class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(ViewControllerContextTransitioning* context) const = 0;
    virtual void animateTransition(ViewControllerContextTransitioning& context) = 0;
    virtual void animationEnded(bool) { }
};

class ViewControllerInteractiveTransitioning {
public:
    virtual ~ViewControllerInteractiveTransitioning() = default;
    // The transition starts; the interaction controller decides when it ends.
    virtual void startInteractiveTransition(
        ViewControllerContextTransitioning& context, std::shared_ptr<ViewControllerAnimatedTransitioning> animator)
        = 0;
};

// Drives an animator by percent from a gesture. The animator's animations
// are begun at the start and held (Animator's driven groups); each update
// moves the picture to that share of the transition's duration. Finishing
// plays them on to their end values; cancelling plays them back to their
// start values, and the animator then completes with false.
class PercentDrivenInteractiveTransition : public ViewControllerInteractiveTransitioning {
public:
    void startInteractiveTransition(ViewControllerContextTransitioning& context,
        std::shared_ptr<ViewControllerAnimatedTransitioning> animator) override;
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const { return m_percent; }
    bool isRunning() const { return m_context != nullptr; }

private:
    void end(bool finished);
    ViewControllerContextTransitioning* m_context = nullptr;
    std::uint64_t m_driven = 0;
    std::shared_ptr<ViewControllerAnimatedTransitioning> m_animator;
    double m_percent = 0;
};

class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        ViewController& /*presented*/, ViewController& /*presenting*/, ViewController& /*source*/)
    {
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        ViewController& /*dismissed*/)
    {
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForPresentation(
        ViewControllerAnimatedTransitioning&)
    {
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForDismissal(
        ViewControllerAnimatedTransitioning&)
    {
        return nullptr;
    }
};

// Handed to viewWillTransitionToSize: blocks to run inside the transition's
// animation and after it.
class TransitionCoordinator {
public:
    using Block = std::function<void(TransitionCoordinator&)>;
    TransitionCoordinator(double duration, bool animated, gfx::AffineTransform targetTransform = {});

    bool animateAlongsideTransition(Block alongside, Block completion = {});
    double transitionDuration() const { return m_duration; }
    bool isAnimated() const { return m_animated; }
    bool isInteractive() const { return false; }
    bool isCancelled() const { return false; }
    gfx::AffineTransform targetTransform() const { return m_targetTransform; }

    // The driver's side: the alongside blocks inside an animation with the
    // changes, the completions after it.
    void run(std::function<void()> changes, std::function<void()> done = {});

private:
    double m_duration;
    bool m_animated;
    gfx::AffineTransform m_targetTransform;
    std::vector<Block> m_alongside;
    std::vector<Block> m_completions;
};

// A context of our own transitions; `finish` runs when the animator
// completes the transition.
class TransitionContext final : public ViewControllerContextTransitioning {
public:
    struct Setup {
        std::shared_ptr<View> container;
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        gfx::Rect fromInitial;
        gfx::Rect fromFinal;
        gfx::Rect toInitial;
        gfx::Rect toFinal;
        bool animated = true;
        bool interactive = false;
    };
    TransitionContext(Setup setup, std::function<void(bool didComplete)> finish);

    View& containerView() override { return *m_setup.container; }
    ViewController* viewControllerForKey(TransitionKey key) const override;
    View* viewForKey(TransitionKey key) const override;
    gfx::Rect initialFrameForViewController(ViewController const* controller) const override;
    gfx::Rect finalFrameForViewController(ViewController const* controller) const override;
    bool isAnimated() const override { return m_setup.animated; }
    bool isInteractive() const override { return m_setup.interactive; }
    bool transitionWasCancelled() const override { return m_cancelled; }
    void completeTransition(bool didComplete) override;
    void updateInteractiveTransition(double percent) override { m_percent = percent; }
    void finishInteractiveTransition() override { m_cancelled = false; }
    void cancelInteractiveTransition() override { m_cancelled = true; }
    double percentComplete() const { return m_percent; }
    bool isCompleted() const { return m_completed; }

private:
    Setup m_setup;
    std::function<void(bool)> m_finish;
    bool m_cancelled = false;
    bool m_completed = false;
    double m_percent = 0;
};

// Starts a transition: the interaction controller when there is one, else
// the animator; the context is kept alive until it completes.
void runTransition(std::shared_ptr<TransitionContext> const& context,
    std::shared_ptr<ViewControllerAnimatedTransitioning> const& animator,
    std::shared_ptr<ViewControllerInteractiveTransitioning> const& interaction);

}
