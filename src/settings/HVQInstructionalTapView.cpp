/*
 * Draws a round marker in the key window and animates it as a tap or a glide. showAtPoint builds
 * the marker, places it in window coordinates and starts the tap; the move methods glide a marker
 * that exists, and the search by label hands over to moveToPoint once it has found a view. Steps
 * are chained through animation completions, so a call returns before its movement ends. Running
 * animations hold the marker strongly, while the delayed search and the showAtPoint callback hold
 * it weakly.
 */
#include "settings/HVQInstructionalTapView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/ViewAdditions.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

std::shared_ptr<HVQInstructionalTapView> HVQInstructionalTapView::showAtPoint(
    gfx::Point point, ui::View const* view, Completion completion)
{
    auto tap = core::make<HVQInstructionalTapView>(gfx::Rect { 0, 0, 32, 32 });
    auto* window = ui::Window::keyWindow();
    if (window)
        window->addSubview(tap);
    tap->setCenter(view ? view->convertPointToView(point, nullptr) : gfx::Point { 0, 0 });
    // The function passed on is never empty, even when the caller gave no completion, so
    // performTapWithCompletion takes its callback branch and does not remove the marker.
    std::weak_ptr<HVQInstructionalTapView> weak = tap;
    tap->performTapWithCompletion([weak, completion] {
        if (auto self = weak.lock(); self && completion)
            completion(self, true);
    });
    return tap;
}

HVQInstructionalTapView::HVQInstructionalTapView(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQInstructionalTapView::didInit()
{
    setBackgroundColor(hvqcolor::applicationTintColor());
    setClipsToBounds(true);
    adjustCornerRadius();
}

void HVQInstructionalTapView::setFrame(gfx::Rect frame)
{
    ui::View::setFrame(frame);
    adjustCornerRadius();
}

// Half the width turns a square frame into a circle: 32 wide gives a radius of 16. didInit and
// setFrame both come here, so the radius follows a new size.
void HVQInstructionalTapView::adjustCornerRadius() { layer().setCornerRadius(frame().width() / 2); }

void HVQInstructionalTapView::performTapWithCompletion(std::function<void()> completion)
{
    setAlpha(0);
    // Starts transparent at double size, shrinks to 0.8 at quarter opacity, then settles at normal
    // scale while fading out.
    setTransform(gfx::AffineTransform::makeScale(2, 2));
    auto self = std::static_pointer_cast<HVQInstructionalTapView>(shared_from_this());
    ui::View::animate(
        0.15, 0, 0,
        [self] {
            self->setAlpha(0.25);
            self->setTransform(gfx::AffineTransform::makeScale(0.8, 0.8));
        },
        [self, completion](bool) {
            ui::View::animate(
                0.35, 0.05, ui::AnimationOptionAllowUserInteraction,
                [self] {
                    self->setAlpha(0);
                    self->setTransform(gfx::AffineTransform::makeScale(1, 1));
                },
                [self, completion](bool) {
                    if (completion)
                        completion();
                    else
                        self->removeFromSuperview();
                });
        });
}

void HVQInstructionalTapView::moveToPoint(
    gfx::Point point, ui::View const* view, double duration, double delay, Completion completion)
{
    auto target = view ? view->convertPointToView(point, nullptr) : point;
    auto self = std::static_pointer_cast<HVQInstructionalTapView>(shared_from_this());
    if (alpha() < 0.5) {
        // A transparent indicator first fades in to half, then glides.
        std::weak_ptr<ui::View const> weakView = view
            ? std::static_pointer_cast<ui::View const>(view->shared_from_this())
            : std::shared_ptr<ui::View const>();
        bool hadView = view != nullptr;
        ui::View::animate(
            0.2, 0, ui::AnimationOptionAllowUserInteraction, [self] { self->setAlpha(0.5); },
            [self, point, weakView, hadView, duration, delay, completion](bool) {
                // An expired view and a caller who passed none both give null here; hadView tells
                // them apart. When the view is gone its coordinates can't be converted, so the
                // move ends without a glide or a completion.
                auto view = weakView.lock();
                if (hadView && !view)
                    return;
                // The opacity is now 0.5, no longer below the limit, so this second call goes
                // straight to the glide. It converts the point again, in case the view moved
                // during the fade.
                self->moveToPoint(point, view.get(), duration, delay, completion);
            });
        return;
    }
    ui::View::animate(
        duration, delay, ui::AnimationOptionAllowUserInteraction, [self, target] { self->setCenter(target); },
        [self, completion](bool) {
            if (completion)
                completion(self, true);
        });
}

void HVQInstructionalTapView::moveToViewWithAccessibilityText(
    std::string const& text, std::string const& className, double duration, double delay, Completion completion)
{
    std::weak_ptr<HVQInstructionalTapView> weak = std::static_pointer_cast<HVQInstructionalTapView>(shared_from_this());
    // The search runs after the wait and sees the screen as it is then. The glide itself gets a
    // delay of 0, or the wait would count twice.
    core::dispatchAfter(delay, [weak, text, className, duration, completion] {
        auto self = weak.lock();
        auto* window = ui::Window::keyWindow();
        auto found = self && window ? subviewWithAccessibilityLabel(*window, text, className) : nullptr;
        if (!self || !found) {
            if (completion)
                completion(nullptr, false);
            return;
        }
        // A view's centre is expressed in its superview's coordinates, so the superview is the
        // reference here.
        self->moveToPoint(
            found->center(), found->superview(), duration, 0, [found, completion](std::shared_ptr<ui::View>, bool) {
                if (completion)
                    completion(found, true);
            });
    });
}
