#pragma once

#include "video/HVQQueuePlayerViewController.h"

#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class HVQ360CompassView;
class HVQVideoOverlayViewController;

namespace ui {
class Button;
class Control;
class Label;
class ProgressView;
class Slider;
class View;
}

enum HVQVideoPlaybackStatus : int {
    HVQVideoPlaybackStatusUnknown = 0,
    HVQVideoPlaybackStatusLoading = 1,
    HVQVideoPlaybackStatusContentPlay = 2,
    HVQVideoPlaybackStatusContentPause = 3,
    HVQVideoPlaybackStatusAdPlay = 4,
    HVQVideoPlaybackStatusAdPause = 5,
};

enum HVQVideoOverlayTapAction : int {
    HVQVideoOverlayTapActionPlay = 0,
    HVQVideoOverlayTapActionPause = 1,
    HVQVideoOverlayTapActionRewind = 2,
    HVQVideoOverlayTapActionForward = 3,
    HVQVideoOverlayTapActionFullScreen = 4,
    HVQVideoOverlayTapActionDismiss = 5,
    HVQVideoOverlayTapActionShare = 6,
    HVQVideoOverlayTapActionBackgroundTap = 7,
    HVQVideoOverlayTapActionVisitAdvertiser = 8,
    HVQVideoOverlayTapActionSkipAd = 9,
    HVQVideoOverlayTapActionCompass = 10,
};

std::string stringForPlaybackStatus(int status);

// The fades every control of the overlay and the poster use: nothing when
// the view already shows (hides) fully; animated, over the duration given.
void showViewAnimated(ui::View& view, bool animated, double duration = 0.25);
void hideViewAnimated(ui::View& view, bool animated, double duration = 0.25);

// The overlay's root: a touch on its bare background goes on to the target
// view (the picture under it), so the picture's own tap and pans work
// between the controls.
class HVQVideoTouchForwardingView : public ui::View {
public:
    using ui::View::View;
    std::shared_ptr<ui::View> targetView() const { return m_target.lock(); }
    void setTargetView(std::shared_ptr<ui::View> const& view) { m_target = view; }
    ui::View* hitTest(gfx::Point p, ui::Event* event) override;

private:
    std::weak_ptr<ui::View> m_target;
};

// The scrub bar: a thin track with a round thumb, which a finger may take
// from up to 30 points around it.
class HVQVideoPlaybackSlider : public ui::Slider {
public:
    using ui::Slider::Slider;
    // Where the thumb is drawn; a 2 x 2 point mark while disabled.
    gfx::Rect thumbRect() const;
    bool pointInside(gfx::Point p, ui::Event* event) const override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
};

class HVQVideoOverlayViewControllerDelegate {
public:
    virtual ~HVQVideoOverlayViewControllerDelegate() = default;
    virtual void videoOverlayViewControllerDidPerformTapAction(
        HVQVideoOverlayViewController&, int action, ui::Control* sender)
        = 0;
    virtual void videoOverlayViewControllerDidStartScrubbing(HVQVideoOverlayViewController&) = 0;
    virtual void videoOverlayViewControllerDidScrubToValue(HVQVideoOverlayViewController&, double value) = 0;
    virtual void videoOverlayViewControllerDidEndScrubbing(HVQVideoOverlayViewController&) = 0;
};

// The controls over a playing video. It does not know the player: its owner
// sets the status, the times and the progress, and hears every tap and
// scrub through the delegate.
class HVQVideoOverlayViewController : public ui::ViewController, public HVQFullScreenCapableViewController {
public:
    HVQVideoOverlayViewController();

    void setDelegate(std::weak_ptr<HVQVideoOverlayViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    int status() const { return m_status; }
    void setPlaybackStatus(int status);
    void showControls(bool show, bool animated);
    // The same with fades of the given seconds (the autohide's are slower).
    void showControls(bool show, bool animated, double duration);
    bool controlsAreHidden() const;
    // The video's name, shown on the overlay as well.
    void setTitle(std::string title) override;
    std::string const& leadingTimingText() const { return m_leading; }
    std::string const& trailingTimingText() const { return m_trailing; }
    void setLeadingTimingText(std::string text);
    void setTrailingTimingText(std::string text);
    double bufferingProgress() const { return m_progress; }
    void setBufferingProgress(double progress, bool animated);
    void setPlaybackProgress(double progress, bool animated);
    double playbackProgress() const;
    void setMayShowRewindAndForwardControls(bool may);
    void showRewindControl(bool show);
    void showForwardControl(bool show);
    void showFullScreenControl(bool show);
    bool isInFullScreen() const { return m_fullscreen; }
    void setIsInFullScreen(bool fullscreen);
    void setShowContentPlaybackContainer(bool show) { m_showContentPlayback = show; }
    void setGeometry(int geometry);
    int geometry() const { return m_geometry; }
    // The heading of a 360-degree video's camera, on its compass.
    void setCompassAngle(float angle);
    void prepareForNewVideoContent();
    bool isScrubbing() const { return m_scrubbing; }

    // The pre-roll's controls: the skip button replaces the countdown once
    // the ad may be skipped.
    void shouldShowSkipAd(bool show);
    bool showSkipAdButton() const { return m_showSkipAd; }
    void shouldShowVisitAdvertiserButton(bool show);
    bool showVisitAdvertiserButton() const { return m_showVisitAdvertiser; }
    std::string const& adCountdownTimingText() const { return m_adCountdown; }
    void setAdCountdownTimingText(std::string text);

    // For tests and scripts: the controls as a reader taps them.
    ui::Button* playPauseButton() const { return m_playPause.get(); }
    ui::Button* rewindButton() const { return m_rewind.get(); }
    ui::Button* forwardButton() const { return m_forward.get(); }
    ui::Button* fullScreenButton() const { return m_fullScreen.get(); }
    ui::Button* dismissButton() const { return m_dismiss.get(); }
    ui::Button* shareButton() const { return m_share.get(); }
    HVQVideoPlaybackSlider* playbackSlider() const { return m_slider.get(); }
    ui::Label* titleLabel() const { return m_title.get(); }
    ui::Button* skipAdButton() const { return m_skipAd.get(); }
    ui::Button* visitAdvertiserButton() const { return m_visitAdvertiser.get(); }
    ui::Label* adCountdownLabel() const { return m_adCountdownLabel.get(); }
    // "Ad", in the corner while a pre-roll plays.
    ui::Label* adMarkerLabel() const { return m_adMarker.get(); }
    // The 360-degree video's hint, until the controls first hide.
    ui::Label* onboardingLabel() const { return m_onboardingLabel.get(); }
    bool isOnboarding() const { return m_onboarding; }
    ui::View* contentPlaybackContainer() const { return m_contentPlayback.get(); }
    void setTargetViewForBackgroundTouchForwarding(std::shared_ptr<ui::View> const& view);
    ui::View* adPlaybackContainer() const { return m_adPlayback.get(); }
    HVQ360CompassView* compassView() const { return m_compass.get(); }
    // A tap on the background: shows or hides the controls.
    void handleBackgroundSingleTap();

    void loadView() override;
    void viewWillLayoutSubviews() override;

    void prepareForFullScreenPresentation() override { setIsInFullScreen(true); }
    void prepareForFullScreenDismissal() override { setIsInFullScreen(false); }
    void transferViewsAndPropertiesToViewController(ui::ViewController&) override { }
    void customFullScreenPresentationAnimation() override;
    void customFullScreenDismissalAnimation() override;

private:
    void tapped(int action, ui::Control* sender);
    std::vector<ui::View*> visibleViewsForStatus(int status) const;
    std::vector<ui::View*> autohideViews() const;
    bool shouldShowView(ui::View* view) const;
    void applyAdControls();

    std::weak_ptr<HVQVideoOverlayViewControllerDelegate> m_delegate;
    int m_status = HVQVideoPlaybackStatusUnknown;
    int m_previousStatus = HVQVideoPlaybackStatusUnknown;
    int m_geometry = 0;
    bool m_mayShowRewindAndForward = false;
    bool m_showRewind = false, m_showForward = false, m_showFullScreen = true;
    bool m_showContentPlayback = false;
    bool m_scrubbing = false;
    bool m_fullscreen = false;
    bool m_onboarding = true;
    double m_progress = 0;
    std::string m_leading = "--:--", m_trailing = "--:--", m_adCountdown;
    bool m_showSkipAd = false, m_showVisitAdvertiser = false;
    std::shared_ptr<ui::View> m_adPlayback;
    std::shared_ptr<ui::Label> m_adCountdownLabel, m_adMarker, m_onboardingLabel;
    std::shared_ptr<ui::View> m_onboardingShade, m_shade360;
    std::shared_ptr<ui::Button> m_skipAd, m_visitAdvertiser;
    std::shared_ptr<HVQ360CompassView> m_compass;
    std::shared_ptr<ui::Button> m_playPause, m_rewind, m_forward, m_fullScreen, m_dismiss, m_share;
    std::shared_ptr<ui::View> m_contentPlayback, m_topShade, m_bottomShade;
    std::shared_ptr<HVQVideoPlaybackSlider> m_slider;
    std::shared_ptr<ui::ProgressView> m_buffering;
    std::shared_ptr<ui::Label> m_elapsed, m_total, m_title;
};
