/*
 * Hosts a media player in a black view, passes single taps to a delegate, and animates the move
 * between an inline player and full screen. The player controller keeps no player of its own: the
 * player view holds it, and play, pause and the accessors go through that view. The animator works
 * on controllers that implement HVQFullScreenCapableViewController and hands the views from one to
 * the other. On presentation the handover comes before the animation, on dismissal after it, so
 * the moving view holds the content both times.
 */
#include "video/HVQQueuePlayerViewController.h"

#include "platform/core/Make.h"
#include "platform/gfx/Color.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

// The player view is created here and not in loadView, so a player or gravity can be set before
// the view is loaded.
HVQQueuePlayerViewController::HVQQueuePlayerViewController(int geometry)
    : m_geometry(geometry)
    , m_playerView(core::make<media::PlayerView>())
{
    m_playerView->setVideoGravity(media::VideoGravity::ResizeAspect);
}

void HVQQueuePlayerViewController::loadView()
{
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 320, 180 });
    root->setBackgroundColor(gfx::Color::black());
    m_playerView->setFrame(root->bounds());
    // The root's size is just a starting value; the flexible width and height make the picture
    // follow when the root is resized.
    m_playerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Touches go through the picture to the view that holds it.
    m_playerView->setUserInteractionEnabled(false);
    root->addSubview(m_playerView);
    setView(root);
}

void HVQQueuePlayerViewController::viewDidLoad()
{
    // The view holds the recognizer and the controller holds the view, so a strong capture would
    // form a cycle. shared_from_this also requires that a shared_ptr already owns this controller.
    std::weak_ptr<HVQQueuePlayerViewController> weak
        = std::static_pointer_cast<HVQQueuePlayerViewController>(shared_from_this());
    auto tap = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != ui::GestureRecognizerState::Ended)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->queuePlayerViewControllerDidRecognizeSingleTap(*self, recognizer);
    });
    view()->addGestureRecognizer(tap);
}

// The numbers match the array positions in setVideoGravity, so change both together: 1 sets
// ResizeAspectFill and reads back as 1.
int HVQQueuePlayerViewController::videoGravity() const
{
    switch (m_playerView->videoGravity()) {
    case media::VideoGravity::ResizeAspectFill:
        return 1;
    case media::VideoGravity::Resize:
        return 2;
    default:
        return 0;
    }
}

void HVQQueuePlayerViewController::setVideoGravity(int gravity)
{
    static constexpr media::VideoGravity gravities[]
        = { media::VideoGravity::ResizeAspect, media::VideoGravity::ResizeAspectFill, media::VideoGravity::Resize };
    // Guards the array index; a value such as -1 or 3 leaves the current gravity as it is.
    if (gravity >= 0 && gravity <= 2)
        m_playerView->setVideoGravity(gravities[gravity]);
}

std::shared_ptr<media::Player> const& HVQQueuePlayerViewController::player() const { return m_playerView->player(); }

void HVQQueuePlayerViewController::setPlayer(std::shared_ptr<media::Player> player)
{
    m_playerView->setPlayer(std::move(player));
}

void HVQQueuePlayerViewController::play()
{
    // Without a player the call does nothing and is not remembered for a player set later.
    if (auto const& p = player())
        p->play();
}

void HVQQueuePlayerViewController::pause()
{
    if (auto const& p = player())
        p->pause();
}

void HVQFullScreenAnimationController::animateTransition(ui::ViewControllerContextTransitioning& context)
{
    auto source = m_source.lock();
    // A dynamic_cast of a null pointer yields null, so the sourceCapable check below also covers a
    // source that has already gone.
    auto* sourceCapable = dynamic_cast<HVQFullScreenCapableViewController*>(source.get());
    if (m_presenting) {
        auto* presented = context.viewControllerForKey(ui::TransitionKey::To);
        auto* presenting = context.viewControllerForKey(ui::TransitionKey::From);
        auto* capable = dynamic_cast<HVQFullScreenCapableViewController*>(presented);
        auto* view = context.viewForKey(ui::TransitionKey::To);
        if (!capable || !view || !sourceCapable || !presenting) {
            // Each early exit still reports an end, with false, so the transition is not left
            // open.
            context.completeTransition(false);
            return;
        }
        context.containerView().addSubview(std::static_pointer_cast<ui::View>(view->shared_from_this()));
        sourceCapable->prepareForFullScreenPresentation();
        sourceCapable->transferViewsAndPropertiesToViewController(*presented);
        // It starts over the inline player.
        auto start = source->view()->convertRectToView(source->view()->bounds(), presenting->view().get());
        auto final = context.finalFrameForViewController(presented);
        // Sets and lays out the starting frame at once. Otherwise the jump to the inline position
        // could itself be animated.
        ui::View::performWithoutAnimation([&] {
            view->setFrame(start);
            view->layoutIfNeeded();
        });
        capable->customFullScreenPresentationAnimation();
        // The completion runs after this method may have returned, so the context must live until
        // then.
        ui::ViewControllerContextTransitioning* raw = &context;
        // With a duration of 0 an unanimated transition takes the same path, including the
        // completion that ends it.
        ui::View::animate(
            context.isAnimated() ? duration : 0,
            [view, final] {
                view->setFrame(final);
                view->layoutIfNeeded();
            },
            [raw](bool) { raw->completeTransition(!raw->transitionWasCancelled()); });
        return;
    }
    // On dismissal the roles swap: the full screen controller is now From, and the one beneath it
    // is To.
    auto* dismissed = context.viewControllerForKey(ui::TransitionKey::From);
    auto* destination = context.viewControllerForKey(ui::TransitionKey::To);
    auto* capable = dynamic_cast<HVQFullScreenCapableViewController*>(dismissed);
    auto* view = context.viewForKey(ui::TransitionKey::From);
    if (!capable || !source || !view || !destination) {
        context.completeTransition(false);
        return;
    }
    context.containerView().addSubview(std::static_pointer_cast<ui::View>(view->shared_from_this()));
    // The target is the inline view's bounds in the destination's coordinates: a 320 by 180 view
    // placed 100 below the destination's top gives y = 100 with the same size.
    auto target = source->view()->convertRectToView(source->view()->bounds(), destination->view().get());
    capable->prepareForFullScreenDismissal();
    capable->customFullScreenDismissalAnimation();
    ui::ViewControllerContextTransitioning* raw = &context;
    // Held weakly so the animation does not prolong the inline controller's life. If it goes away
    // meanwhile, the handover is skipped but the transition still completes.
    std::weak_ptr<ui::ViewController> weakSource = source;
    ui::View::animate(
        context.isAnimated() ? duration : 0,
        [view, target] {
            view->setFrame(target);
            view->layoutIfNeeded();
        },
        [raw, capable, weakSource](bool) {
            // The views go back before completeTransition, so the inline controller has them by
            // the time the end is reported.
            if (auto back = weakSource.lock())
                capable->transferViewsAndPropertiesToViewController(*back);
            raw->completeTransition(!raw->transitionWasCancelled());
        });
}
