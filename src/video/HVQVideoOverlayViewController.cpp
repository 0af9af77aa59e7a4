#include "video/HVQVideoOverlayViewController.h"

#include "video/HVQ360CompassView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"

#include <algorithm>

std::string stringForPlaybackStatus(int status)
{
    static constexpr char const* names[]
        = { "HVQVideoPlaybackStatusUnknown", "HVQVideoPlaybackStatusLoading", "HVQVideoPlaybackStatusContentPlay",
              "HVQVideoPlaybackStatusContentPause", "HVQVideoPlaybackStatusAdPlay", "HVQVideoPlaybackStatusAdPause" };
    return status >= 0 && status < 6 ? names[status] : "No state";
}

HVQVideoOverlayViewController::HVQVideoOverlayViewController() = default;

void HVQVideoOverlayViewController::loadView()
{
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 320, 180 });
    root->setOpaque(false);
    std::weak_ptr<HVQVideoOverlayViewController> weak
        = std::static_pointer_cast<HVQVideoOverlayViewController>(shared_from_this());
    auto shade = [&](double alpha) {
        auto v = core::make<ui::View>();
        v->setBackgroundColor(gfx::Color { 0, 0, 0, alpha });
        v->setUserInteractionEnabled(false);
        root->addSubview(v);
        return v;
    };
    m_topShade = shade(0.35);
    m_bottomShade = shade(0.45);
    auto button = [&](std::string title, int action) {
        auto b = core::make<ui::Button>(gfx::Rect { 0, 0, 44, 44 });
        b->setTitle(std::move(title), 0);
        b->setTitleColor(gfx::Color::white(1), 0);
        b->addTarget(
            [weak, action](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock()) {
                    int act = action;
                    // One button, two actions: by what plays now.
                    if (act == HVQVideoOverlayTapActionPlay
                        && (self->m_status == HVQVideoPlaybackStatusContentPlay
                            || self->m_status == HVQVideoPlaybackStatusAdPlay))
                        act = HVQVideoOverlayTapActionPause;
                    self->tapped(act, &sender);
                }
            },
            ui::ControlEventTouchUpInside);
        root->addSubview(b);
        return b;
    };
    m_playPause = button("Play", HVQVideoOverlayTapActionPlay);
    m_playPause->setBackgroundColor(gfx::Color { 0, 0, 0, 0.55 });
    m_playPause->layer().setCornerRadius(30);
    m_rewind = button("⏮", HVQVideoOverlayTapActionRewind);
    m_forward = button("⏭", HVQVideoOverlayTapActionForward);
    m_fullScreen = button("⤢", HVQVideoOverlayTapActionFullScreen);
    m_dismiss = button("✕", HVQVideoOverlayTapActionDismiss);
    m_share = button("Share", HVQVideoOverlayTapActionShare);
    m_rewind->setHidden(true);
    m_forward->setHidden(true);

    m_contentPlayback = core::make<ui::View>();
    m_contentPlayback->setOpaque(false);
    root->addSubview(m_contentPlayback);
    m_buffering = core::make<ui::ProgressView>();
    m_buffering->setProgressTintColor(gfx::Color::white(0.6));
    m_contentPlayback->addSubview(m_buffering);
    m_slider = core::make<ui::Slider>();
    m_slider->addTarget(
        [weak](ui::Control&, ui::Event*) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!self->m_scrubbing) {
                self->m_scrubbing = true;
                if (auto d = self->m_delegate.lock())
                    d->videoOverlayViewControllerDidStartScrubbing(*self);
            }
            if (auto d = self->m_delegate.lock())
                d->videoOverlayViewControllerDidScrubToValue(*self, self->m_slider->value());
        },
        ui::ControlEventValueChanged);
    m_slider->addTarget(
        [weak](ui::Control&, ui::Event*) {
            auto self = weak.lock();
            if (!self || !self->m_scrubbing)
                return;
            self->m_scrubbing = false;
            if (auto d = self->m_delegate.lock())
                d->videoOverlayViewControllerDidEndScrubbing(*self);
        },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
    m_contentPlayback->addSubview(m_slider);
    auto label = [&](ui::View& parent, double size, text::TextAlignment alignment) {
        auto l = core::make<ui::Label>();
        l->setFont(text::Font::boldSystemFont(size));
        l->setTextColor(gfx::Color::white(1));
        l->setTextAlignment(alignment);
        parent.addSubview(l);
        return l;
    };
    m_elapsed = label(*m_contentPlayback, 12, text::TextAlignment::Left);
    m_total = label(*m_contentPlayback, 12, text::TextAlignment::Right);
    m_elapsed->setText(m_leading);
    m_total->setText(m_trailing);
    m_title = label(*root, 15, text::TextAlignment::Left);

    m_adPlayback = core::make<ui::View>();
    m_adPlayback->setOpaque(false);
    root->addSubview(m_adPlayback);
    m_adCountdownLabel = label(*m_adPlayback, 14, text::TextAlignment::Right);
    auto adButton = [&](std::string const& title, int action) {
        auto b = button(core::Bundle::main().localizedString(title, ""), action);
        b->removeFromSuperview();
        b->setBackgroundColor(gfx::Color { 0, 0, 0, 0.6 });
        b->layer().setBorderColor(gfx::Color::white(0.8));
        b->layer().setBorderWidth(1);
        b->titleLabel()->setFont(text::Font::boldSystemFont(12));
        m_adPlayback->addSubview(b);
        return b;
    };
    m_skipAd = adButton("SKIP AD", HVQVideoOverlayTapActionSkipAd);
    m_visitAdvertiser = adButton("VISIT ADVERTISER", HVQVideoOverlayTapActionVisitAdvertiser);
    m_compass = core::make<HVQ360CompassView>(gfx::Rect { 0, 0, 44, 44 });
    m_compass->setHidden(m_geometry != 1);
    root->addSubview(m_compass);
    setView(root);
    setPlaybackStatus(m_status);
}

void HVQVideoOverlayViewController::viewWillLayoutSubviews()
{
    auto b = view()->bounds();
    double w = b.width(), h = b.height();
    m_topShade->setFrame({ 0, 0, w, 44 });
    m_bottomShade->setFrame({ 0, h - 44, w, 44 });
    m_dismiss->setFrame({ 4, 0, 44, 44 });
    m_title->setFrame({ 52, 0, w - 160, 44 });
    m_share->setFrame({ w - 104, 0, 56, 44 });
    m_fullScreen->setFrame({ w - 48, h - 44, 44, 44 });
    m_playPause->setFrame({ w / 2 - 36, h / 2 - 30, 72, 60 });
    m_rewind->setFrame({ w / 2 - 100, h / 2 - 22, 44, 44 });
    m_forward->setFrame({ w / 2 + 56, h / 2 - 22, 44, 44 });
    double right = m_fullScreen->isHidden() ? w - 4 : w - 52;
    m_contentPlayback->setFrame({ 4, h - 44, right - 4, 44 });
    double cw = right - 4;
    m_elapsed->setFrame({ 0, 0, 44, 44 });
    m_total->setFrame({ cw - 44, 0, 44, 44 });
    m_buffering->setFrame({ 50, 21, cw - 100, 2 });
    m_slider->setFrame({ 48, 6, cw - 96, 32 });
    m_adPlayback->setFrame({ 0, h - 92, w, 44 });
    m_compass->setFrame({ w - 52, 50, 44, 44 });
    m_visitAdvertiser->setFrame({ 8, 6, 160, 32 });
    m_adCountdownLabel->setFrame({ w - 128, 6, 120, 32 });
    m_skipAd->setFrame({ w - 112, 6, 104, 32 });
}

void HVQVideoOverlayViewController::tapped(int action, ui::Control* sender)
{
    if (auto d = m_delegate.lock())
        d->videoOverlayViewControllerDidPerformTapAction(*this, action, sender);
}

std::vector<ui::View*> HVQVideoOverlayViewController::autohideViews() const
{
    if (!m_playPause)
        return {};
    std::vector<ui::View*> views { m_playPause.get(), m_dismiss.get(), m_share.get(), m_topShade.get(),
        m_bottomShade.get(), m_title.get() };
    bool ad = m_status == HVQVideoPlaybackStatusAdPlay || m_status == HVQVideoPlaybackStatusAdPause;
    if (m_showContentPlayback
        && (ad || m_status == HVQVideoPlaybackStatusContentPlay || m_status == HVQVideoPlaybackStatusContentPause))
        views.push_back(m_contentPlayback.get());
    if (ad)
        views.push_back(m_adPlayback.get());
    if (m_showFullScreen)
        views.push_back(m_fullScreen.get());
    if (m_showRewind)
        views.push_back(m_rewind.get());
    if (m_showForward)
        views.push_back(m_forward.get());
    return views;
}

void HVQVideoOverlayViewController::setPlaybackStatus(int status)
{
    m_status = status;
    if (!isViewLoaded())
        return;
    bool content = status == HVQVideoPlaybackStatusContentPlay || status == HVQVideoPlaybackStatusContentPause;
    bool ad = status == HVQVideoPlaybackStatusAdPlay || status == HVQVideoPlaybackStatusAdPause;
    // An ad can't be scrubbed; its time still shows.
    m_slider->setEnabled(!ad);
    m_adPlayback->setHidden(m_hidden || !ad);
    if (status == HVQVideoPlaybackStatusAdPlay && m_previousStatus != HVQVideoPlaybackStatusAdPlay
        && m_previousStatus != HVQVideoPlaybackStatusAdPause)
        m_showSkipAd = false;
    m_previousStatus = status;
    applyAdControls();
    m_playPause->setTitle(
        status == HVQVideoPlaybackStatusContentPlay || status == HVQVideoPlaybackStatusAdPlay ? "Pause" : "Play", 0);
    m_playPause->setHidden(
        m_hidden || status == HVQVideoPlaybackStatusLoading || status == HVQVideoPlaybackStatusUnknown);
    m_contentPlayback->setHidden(m_hidden || !(content || ad) || !m_showContentPlayback);
    m_title->setHidden(m_hidden || !content);
}

void HVQVideoOverlayViewController::showControls(bool show, bool animated)
{
    m_hidden = !show;
    if (!isViewLoaded())
        return;
    auto views = autohideViews();
    auto apply = [views, show] {
        for (auto* v : views)
            v->setAlpha(show ? 1 : 0);
    };
    for (auto* v : views)
        v->setHidden(false);
    if (animated)
        ui::View::animate(0.3, apply);
    else
        apply();
    setPlaybackStatus(m_status);
    if (!show) {
        for (auto* v : views)
            v->setHidden(true);
    }
}

bool HVQVideoOverlayViewController::controlsAreHidden() const
{
    auto views = autohideViews();
    return std::all_of(views.begin(), views.end(), [](ui::View* v) { return v->isHidden() || v->alpha() == 0; });
}

void HVQVideoOverlayViewController::handleBackgroundSingleTap()
{
    showControls(controlsAreHidden(), true);
    tapped(HVQVideoOverlayTapActionBackgroundTap, nullptr);
}

void HVQVideoOverlayViewController::setTitle(std::string title)
{
    loadViewIfNeeded();
    m_title->setText(title);
    ui::ViewController::setTitle(std::move(title));
}

void HVQVideoOverlayViewController::setLeadingTimingText(std::string text)
{
    m_leading = std::move(text);
    if (m_elapsed)
        m_elapsed->setText(m_leading);
}

void HVQVideoOverlayViewController::setTrailingTimingText(std::string text)
{
    m_trailing = std::move(text);
    if (m_total)
        m_total->setText(m_trailing);
}

void HVQVideoOverlayViewController::setBufferingProgress(double progress, bool)
{
    m_progress = progress;
    if (m_buffering)
        m_buffering->setProgress(progress, false);
}

void HVQVideoOverlayViewController::setPlaybackProgress(double progress, bool animated)
{
    if (m_scrubbing || !m_slider)
        return;
    m_slider->setValue(progress, animated);
}

double HVQVideoOverlayViewController::playbackProgress() const { return m_slider ? m_slider->value() : 0; }

void HVQVideoOverlayViewController::setMayShowRewindAndForwardControls(bool may)
{
    if (may == m_mayShowRewindAndForward)
        return;
    m_mayShowRewindAndForward = may;
    if (!may) {
        m_showRewind = m_showForward = false;
        if (m_rewind) {
            m_rewind->setHidden(true);
            m_forward->setHidden(true);
        }
    }
}

void HVQVideoOverlayViewController::showRewindControl(bool show)
{
    if (!m_mayShowRewindAndForward)
        return;
    m_showRewind = show;
    if ((show && controlsAreHidden()) || !m_rewind)
        return;
    m_rewind->setHidden(!show);
}

void HVQVideoOverlayViewController::showForwardControl(bool show)
{
    if (!m_mayShowRewindAndForward)
        return;
    m_showForward = show;
    if ((show && controlsAreHidden()) || !m_forward)
        return;
    m_forward->setHidden(!show);
}

void HVQVideoOverlayViewController::showFullScreenControl(bool show)
{
    m_showFullScreen = show;
    loadViewIfNeeded();
    m_fullScreen->setHidden(!show);
}

void HVQVideoOverlayViewController::setIsInFullScreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
    loadViewIfNeeded();
    m_fullScreen->setTitle(fullscreen ? "⤡" : "⤢", 0);
}

void HVQVideoOverlayViewController::setGeometry(int geometry)
{
    m_geometry = geometry;
    if (m_compass)
        m_compass->setHidden(geometry != 1);
}

void HVQVideoOverlayViewController::setCompassAngle(float angle)
{
    loadViewIfNeeded();
    m_compass->setAngle(angle);
}

void HVQVideoOverlayViewController::applyAdControls()
{
    if (!m_skipAd)
        return;
    m_skipAd->setHidden(!m_showSkipAd);
    m_adCountdownLabel->setHidden(m_showSkipAd);
    m_adCountdownLabel->setText(m_adCountdown);
    m_visitAdvertiser->setHidden(!m_showVisitAdvertiser);
}

void HVQVideoOverlayViewController::shouldShowSkipAd(bool show)
{
    m_showSkipAd = show;
    applyAdControls();
}

void HVQVideoOverlayViewController::shouldShowVisitAdvertiserButton(bool show)
{
    m_showVisitAdvertiser = show;
    applyAdControls();
}

void HVQVideoOverlayViewController::setAdCountdownTimingText(std::string text)
{
    m_adCountdown = std::move(text);
    applyAdControls();
}

void HVQVideoOverlayViewController::prepareForNewVideoContent()
{
    m_adCountdown.clear();
    m_showSkipAd = false;
    m_showVisitAdvertiser = false;
    applyAdControls();
    setLeadingTimingText("--:--");
    setTrailingTimingText("--:--");
    m_scrubbing = false;
    if (m_slider)
        m_slider->setValue(0);
    setBufferingProgress(0, false);
}
