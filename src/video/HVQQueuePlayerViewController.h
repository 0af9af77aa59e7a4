#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <memory>

class HVQQueuePlayerViewController;

namespace media {
class Player;
class PlayerView;
}
namespace ui {
class GestureRecognizer;
}

class HVQQueuePlayerViewControllerDelegate {
public:
    virtual ~HVQQueuePlayerViewControllerDelegate() = default;
    virtual void queuePlayerViewControllerDidRecognizeSingleTap(HVQQueuePlayerViewController&, ui::GestureRecognizer&)
        = 0;
};

// The surface a player shows its queue player on: the picture fills the
// view, which takes the single taps on it (the picture itself takes no
// touches) and reports them to its delegate, the player.
class HVQQueuePlayerViewController : public ui::ViewController {
public:
    // 0 flat, 1 spherical.
    explicit HVQQueuePlayerViewController(int geometry = 0);

    int geometry() const { return m_geometry; }
    void setGeometry(int geometry) { m_geometry = geometry; }
    // 0 aspect fit, 1 aspect fill, 2 stretched; any other value changes nothing.
    int videoGravity() const;
    void setVideoGravity(int gravity);
    std::shared_ptr<media::Player> const& player() const;
    void setPlayer(std::shared_ptr<media::Player> player);
    void play();
    void pause();
    std::shared_ptr<media::PlayerView> const& playerView() const { return m_playerView; }
    void setDelegate(std::weak_ptr<HVQQueuePlayerViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadView() override;
    void viewDidLoad() override;

private:
    int m_geometry;
    std::shared_ptr<media::PlayerView> m_playerView;
    std::weak_ptr<HVQQueuePlayerViewControllerDelegate> m_delegate;
};

// Things the full-screen transition asks of the two players (and their
// overlays) it moves the video between.
class HVQFullScreenCapableViewController {
public:
    virtual ~HVQFullScreenCapableViewController() = default;
    virtual void prepareForFullScreenPresentation() = 0;
    virtual void prepareForFullScreenDismissal() = 0;
    virtual void transferViewsAndPropertiesToViewController(ui::ViewController& target) = 0;
    virtual void customFullScreenPresentationAnimation() = 0;
    virtual void customFullScreenDismissalAnimation() = 0;
};

// The transition between an inline player and its full-screen counterpart:
// presenting, the counterpart grows from the inline player's frame to the
// screen; dismissing, it shrinks back onto it and hands the video back.
class HVQFullScreenAnimationController : public ui::ViewControllerAnimatedTransitioning {
public:
    static constexpr double duration = 0.3;

    std::weak_ptr<ui::ViewController> const& sourceViewController() const { return m_source; }
    void setSourceViewController(std::weak_ptr<ui::ViewController> source) { m_source = std::move(source); }
    bool isPresenting() const { return m_presenting; }
    void setPresenting(bool presenting) { m_presenting = presenting; }

    double transitionDuration(ui::ViewControllerContextTransitioning*) const override { return duration; }
    void animateTransition(ui::ViewControllerContextTransitioning& context) override;

private:
    std::weak_ptr<ui::ViewController> m_source;
    bool m_presenting = false;
};
