/*
 * Runs custom screen transitions, either straight through or scrubbed by a gesture. runTransition
 * keeps the context alive and hands it to the interaction if there is one, otherwise to the
 * animator; either way the transition ends with completeTransition on the context, which calls the
 * finish callback and drops the controllers. The percent-driven interaction has the animator set
 * up its animations inside a driven group, then moves that group by fraction until it is finished
 * or cancelled. The coordinator is separate: it runs extra blocks beside a change and after it.
 */
#include "platform/ui/ViewControllerTransitioning.h"

#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>

namespace ui {

// --- PercentDrivenInteractiveTransition

void PercentDrivenInteractiveTransition::startInteractiveTransition(
    ViewControllerContextTransitioning& context, std::shared_ptr<ViewControllerAnimatedTransitioning> animator)
{
    m_context = &context;
    m_animator = std::move(animator);
    m_percent = 0;
    auto& animations = Animator::shared();
    // Animations the animator starts before endDriven join this group, so the animator must create
    // them synchronously in animateTransition.
    m_driven = animations.beginDriven(m_animator ? m_animator->transitionDuration(&context) : 0);
    if (m_animator)
        m_animator->animateTransition(context);
    animations.endDriven();
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete)
{
    // NaN would pass through clamp unchanged, so non-finite values are dropped and the last
    // fraction stands. Finite ones are clamped: 1.3 becomes 1, -0.2 becomes 0.
    if (!std::isfinite(percentComplete))
        return;
    m_percent = std::clamp(percentComplete, 0.0, 1.0);
    if (!m_context)
        return;
    m_context->updateInteractiveTransition(m_percent);
    Animator::shared().setDrivenFraction(m_driven, m_percent);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() { end(true); }

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() { end(false); }

void PercentDrivenInteractiveTransition::end(bool finished)
{
    if (!m_context)
        return;
    // Cleared before any callback runs, so a nested or repeated finish or cancel returns at the
    // check above.
    auto* context = std::exchange(m_context, nullptr);
    m_animator.reset();
    if (finished) {
        m_percent = 1;
        context->finishInteractiveTransition();
    } else {
        m_percent = 0;
        context->cancelInteractiveTransition();
    }
    // The held animations' completions (the animator's completeTransition) follow.
    Animator::shared().finishDriven(std::exchange(m_driven, 0), !finished);
}

// --- TransitionCoordinator

TransitionCoordinator::TransitionCoordinator(double duration, bool animated, gfx::AffineTransform targetTransform)
    : m_duration(duration)
    , m_animated(animated)
    , m_targetTransform(targetTransform)
{
}

// Register before run: it works on a copy, so blocks added to this object later are not seen.
bool TransitionCoordinator::animateAlongsideTransition(Block alongside, Block completion)
{
    if (alongside)
        m_alongside.push_back(std::move(alongside));
    if (completion)
        m_completions.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::run(std::function<void()> changes, std::function<void()> done)
{
    // The completions run after this call returns, so they keep a copy.
    auto keep = std::make_shared<TransitionCoordinator>(*this);
    // Blocks receive the copy, so a completion registered from inside an alongside block still
    // runs.
    auto body = [keep, changes = std::move(changes)] {
        if (changes)
            changes();
        for (auto& block : keep->m_alongside)
            block(*keep);
    };
    auto after = [keep, done = std::move(done)] {
        for (auto& block : keep->m_completions)
            block(*keep);
        if (done)
            done();
    };
    // Without animation, the changes and all completions have run by the time this returns.
    if (!m_animated) {
        View::performWithoutAnimation(body);
        after();
        return;
    }
    // The animation's result is ignored; completions run even if it was interrupted.
    View::animate(m_duration, body, [after](bool) { after(); });
}

// --- TransitionContext

TransitionContext::TransitionContext(Setup setup, std::function<void(bool)> finish)
    : m_setup(std::move(setup))
    , m_finish(std::move(finish))
{
}

ViewController* TransitionContext::viewControllerForKey(TransitionKey key) const
{
    return key == TransitionKey::From ? m_setup.from.get() : m_setup.to.get();
}

View* TransitionContext::viewForKey(TransitionKey key) const
{
    auto* controller = viewControllerForKey(key);
    // view() loads the view if it isn't loaded yet. After completion the controllers are released
    // and this gives null.
    return controller ? controller->view().get() : nullptr;
}

gfx::Rect TransitionContext::initialFrameForViewController(ViewController const* controller) const
{
    if (controller == m_setup.from.get())
        return m_setup.fromInitial;
    if (controller == m_setup.to.get())
        return m_setup.toInitial;
    return {};
}

gfx::Rect TransitionContext::finalFrameForViewController(ViewController const* controller) const
{
    if (controller == m_setup.from.get())
        return m_setup.fromFinal;
    if (controller == m_setup.to.get())
        return m_setup.toFinal;
    return {};
}

void TransitionContext::completeTransition(bool didComplete)
{
    if (m_completed) {
        core::log::warning("ui: a transition was completed twice");
        return;
    }
    // Set before the callback, so a completeTransition call from within it only logs. The
    // controllers stay held until the callback returns.
    m_completed = true;
    if (auto finish = std::move(m_finish))
        finish(didComplete);
    // The list of running transitions lets go of a finished context only
    // when the next one starts; the screens must not wait for that.
    m_setup.from.reset();
    m_setup.to.reset();
    m_setup.container.reset();
}

void runTransition(std::shared_ptr<TransitionContext> const& context,
    std::shared_ptr<ViewControllerAnimatedTransitioning> const& animator,
    std::shared_ptr<ViewControllerInteractiveTransitioning> const& interaction)
{
    // Owns the running contexts, since the percent-driven interaction keeps only a raw pointer to
    // its own.
    static std::vector<std::shared_ptr<TransitionContext>> live;
    std::erase_if(live, [](auto const& c) { return c->isCompleted(); });
    live.push_back(context);
    // Without an interaction the animator must not be null.
    if (interaction)
        interaction->startInteractiveTransition(*context, animator);
    else
        animator->animateTransition(*context);
}

}
