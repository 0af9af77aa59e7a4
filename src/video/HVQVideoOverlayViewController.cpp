/*
 * Builds the controls over a video and decides which of them show. Two inputs drive it: the
 * playback status, which picks a set of views and whether they start shown or hidden, and
 * showControls, which fades the views that may go while the video runs. Both work from lists
 * computed afresh from status, geometry and the onboarding flag, and ask the show flags before
 * bringing a view up. Touches travel the other way, from buttons and slider to a weakly held
 * delegate. The views exist from loadView on, so code that can run earlier tests a view pointer or
 * loads the view first.
 */
#include "video/HVQVideoOverlayViewController.h"

#include "video/HVQ360CompassView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

// The table follows the order of the enum, so a new status needs its name here and a higher bound:
// 5 gives the last name, 6 and -1 give "No state".
std::string stringForPlaybackStatus(int status)
{
    static constexpr char const* names[]
        = { "HVQVideoPlaybackStatusUnknown", "HVQVideoPlaybackStatusLoading", "HVQVideoPlaybackStatusContentPlay",
              "HVQVideoPlaybackStatusContentPause", "HVQVideoPlaybackStatusAdPlay", "HVQVideoPlaybackStatusAdPause" };
    return status >= 0 && status < 6 ? names[status] : "No state";
}

void showViewAnimated(ui::View& view, bool animated, double duration)
{
    // Both are tested: a view that is not hidden but stands at alpha 0 goes on and gets its alpha
    // back.
    if (!view.isHidden() && view.alpha() == 1)
        return;
    // Before the fade, since a view still hidden would not be seen fading in.
    view.setHidden(false);
    if (!animated) {
        view.setAlpha(1);
        return;
    }
    // Needs a view owned by a shared_ptr. The weak copy lets the view go away during the fade.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(view.shared_from_this());
    ui::View::animate(duration, [weak] {
        if (auto v = weak.lock())
            v->setAlpha(1);
    });
}

// Leaves the view both hidden and at alpha 0, so that a later animated show fades in from nothing.
// A view hidden by setHidden alone keeps its old alpha and is therefore not skipped here.
void hideViewAnimated(ui::View& view, bool animated, double duration)
{
    if (view.isHidden() && view.alpha() == 0)
        return;
    if (!animated) {
        view.setAlpha(0);
        view.setHidden(true);
        return;
    }
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(view.shared_from_this());
    ui::View::animate(
        duration,
        [weak] {
            if (auto v = weak.lock())
                v->setAlpha(0);
        },
        [weak](bool) {
            // Shown again meanwhile: it stays.
            if (auto v = weak.lock(); v && v->alpha() == 0)
                v->setHidden(true);
        });
}

ui::View* HVQVideoTouchForwardingView::hitTest(gfx::Point p, ui::Event* event)
{
    auto* hit = ui::View::hitTest(p, event);
    auto target = m_target.lock();
    // A control that was hit, or null, is returned as it is. The root itself as the hit means no
    // subview took the touch; with the target gone, the root keeps it.
    if (hit != this || !target)
        return hit;
    // The point is in this view's coordinates, the target tests in its own.
    return target->hitTest(convertPointToView(p, target.get()), event);
}

namespace {

constexpr double thumbWidth = 16;

// Taken off both sides of the 16 point thumb width: 12.75 points remain at rest, 9 while
// highlighted and 16 when disabled.
double thumbPadding(ui::Control const& control)
{
    if (!control.isEnabled())
        return 0;
    return control.isHighlighted() ? 3.5 : 1.625;
}

}

gfx::Rect HVQVideoPlaybackSlider::thumbRect() const
{
    auto track = bounds();
    double span = maximumValue() - minimumValue();
    // An empty range puts the thumb at the left end instead of dividing by zero.
    double normalized = span > 0 ? (value() - minimumValue()) / span : 0;
    double usable = thumbWidth - 2 * thumbPadding(*this);
    double x = track.minX() + usable / 2 + normalized * (track.width() - usable);
    double y = track.midY();
    if (!isEnabled())
        return { x - 1, y - 1, 2, 2 };
    double size = isHighlighted() ? 22 : thumbWidth;
    return { x - size / 2, y - size / 2, size, size };
}

bool HVQVideoPlaybackSlider::pointInside(gfx::Point p, ui::Event* event) const
{
    if (ui::Slider::pointInside(p, event))
        return true;
    // A finger needs more than the thin bar: 60 points square around the thumb.
    auto thumb = thumbRect();
    // Half the missing size goes on each side, 22 points around a 16 point thumb and 19 around a
    // 22 point one, so the area stays centred whatever the thumb's state.
    gfx::Rect area { thumb.minX() - (60 - thumb.width()) / 2, thumb.minY() - (60 - thumb.height()) / 2, 60, 60 };
    return area.contains(p);
}

// The bar ends at the thumb's centre. The max matters for a slider without width: at the highest
// value the centre would be 6.375 - 12.75 = -6.375, and the bar's width negative.
void HVQVideoPlaybackSlider::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    auto thumb = thumbRect();
    double mid = b.midY();
    // The played part white; the rest is the buffering bar's, under it.
    canvas.fill(gfx::Rect { b.minX(), mid - 1.5, std::max(0.0, thumb.midX() - b.minX()), 3 }, gfx::Color::white(1));
    // Disabled, the bar is drawn alone; the thumb's place has only served to end it.
    if (!isEnabled())
        return;
    // Save and restore keep the shadow to the thumb; it would otherwise stay set on the canvas.
    canvas.save();
    canvas.setShadow(gfx::Shadow { { 0, 1 }, 2, gfx::Color::rgba(0, 0, 0, 0.35) });
    canvas.fill(gfx::Path::oval(thumb), gfx::Color::white(1));
    canvas.restore();
}

HVQVideoOverlayViewController::HVQVideoOverlayViewController() = default;

// The order of the addSubview calls is the stacking order: the shades come first, to lie under the
// buttons, the labels and the two containers.
void HVQVideoOverlayViewController::loadView()
{
    auto root = core::make<HVQVideoTouchForwardingView>(gfx::Rect { 0, 0, 320, 180 });
    root->setOpaque(false);
    // The controller owns the controls and they own their callbacks, so a strong pointer in a
    // callback would keep the controller alive for good.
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
    m_shade360 = shade(0.3);
    m_onboardingShade = shade(0.4);
    auto button = [&](std::string title, int action) {
        auto b = core::make<ui::Button>(gfx::Rect { 0, 0, 44, 44 });
        b->setTitle(std::move(title), 0);
        b->setTitleColor(gfx::Color::white(1), 0);
        b->addTarget(
            [weak, action](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock()) {
                    // A copy: the captured action stays Play, and the status at the time of each
                    // tap decides anew.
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
    m_share->layer().setBorderColor(gfx::Color::white(0.3));
    m_share->layer().setBorderWidth(1);
    m_share->layer().setCornerRadius(6);
    m_rewind->setHidden(true);
    m_forward->setHidden(true);

    m_contentPlayback = core::make<ui::View>();
    m_contentPlayback->setOpaque(false);
    root->addSubview(m_contentPlayback);
    // Added before the slider, so that the played part and the thumb are drawn over it.
    m_buffering = core::make<ui::ProgressView>();
    m_buffering->setProgressTintColor(gfx::Color::white(0.5));
    m_buffering->setTrackTintColor(gfx::Color::white(0.3));
    m_contentPlayback->addSubview(m_buffering);
    m_slider = core::make<HVQVideoPlaybackSlider>();
    // The first change of value opens the scrub, the later ones just report. The flag is set
    // before the delegate is called, so a playback progress it sets in answer is already ignored.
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
    // A touch that changed no value opened no scrub and reports no end. The flag falls after the
    // delegate has been told: a status set during that call still brings the controls up, and a
    // progress set there is dropped.
    m_slider->addTarget(
        [weak](ui::Control&, ui::Event*) {
            auto self = weak.lock();
            if (!self || !self->m_scrubbing)
                return;
            if (auto d = self->m_delegate.lock())
                d->videoOverlayViewControllerDidEndScrubbing(*self);
            self->m_scrubbing = false;
        },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
    m_contentPlayback->addSubview(m_slider);
    auto label = [&](ui::View& parent, double size, text::TextAlignment alignment) {
        auto l = core::make<ui::Label>();
        l->setFont(text::Font::boldSystemFont(size));
        l->setTextColor(gfx::Color::white(1));
        l->setTextAlignment(alignment);
        l->setUserInteractionEnabled(false);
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
    // The pre-roll says what it is, and how long until it may be skipped.
    m_adMarker = label(*m_adPlayback, 12, text::TextAlignment::Center);
    m_adMarker->setText(core::Bundle::main().localizedString("Ad", ""));
    m_adMarker->setTextColor(gfx::Color::black());
    m_adMarker->setBackgroundColor(gfx::Color::rgba(1, 0.8, 0.1));
    m_adMarker->layer().setCornerRadius(3);
    m_adCountdownLabel = label(*m_adPlayback, 14, text::TextAlignment::Right);
    // The button helper puts its button on the root. It is moved into the ad container here, to be
    // hidden and placed together with it.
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
    m_onboardingLabel = label(*root, 14, text::TextAlignment::Center);
    m_onboardingLabel->setText(core::Bundle::main().localizedString("Move your phone to explore.", ""));
    // Set before the status is applied below, as setPlaybackStatus touches no view until one is
    // loaded.
    setView(root);
    prepareForNewVideoContent();
    m_scrubbing = false;
    m_showFullScreen = true;
    m_showSkipAd = false;
    m_showVisitAdvertiser = false;
    applyAdControls();
    // A status set before the load was merely stored. It is applied again as a change from
    // Unknown, under the usual rules: Loading brings its views up, while ContentPlay starts with
    // its controls hidden.
    int status = m_status;
    m_status = HVQVideoPlaybackStatusUnknown;
    setPlaybackStatus(HVQVideoPlaybackStatusUnknown);
    if (status != HVQVideoPlaybackStatusUnknown)
        setPlaybackStatus(status);
}

void HVQVideoOverlayViewController::setTargetViewForBackgroundTouchForwarding(std::shared_ptr<ui::View> const& view)
{
    loadViewIfNeeded();
    // The cast relies on loadView making the root of this type; change the two together.
    static_cast<HVQVideoTouchForwardingView&>(*this->view()).setTargetView(view);
}

void HVQVideoOverlayViewController::viewWillLayoutSubviews()
{
    auto b = view()->bounds();
    double w = b.width(), h = b.height();
    // The side margin grows with the width, up to 27 points.
    double m = std::min(27.0, std::nearbyint(0.026 * w));
    m_topShade->setFrame({ 0, 0, w, 44 });
    m_bottomShade->setFrame({ 0, h - 44, w, 44 });
    m_shade360->setFrame({ 0, h - 60, w, 60 });
    m_onboardingShade->setFrame({ 0, h / 2 - 24, w, 48 });
    m_onboardingLabel->setFrame({ m, h / 2 - 24, w - 2 * m, 48 });
    m_dismiss->setFrame({ 4, 0, 44, 44 });
    m_title->setFrame({ 52, 0, std::max(0.0, w - 160), 44 });
    m_share->setFrame({ w - 110, 7, 60, 30 });
    m_fullScreen->setFrame({ w - 48, h - 44, 44, 44 });
    m_playPause->setFrame({ w / 2 - 36, h / 2 - 30, 72, 60 });
    m_rewind->setFrame({ w / 2 - 100, h / 2 - 22, 44, 44 });
    m_forward->setFrame({ w / 2 + 56, h / 2 - 22, 44, 44 });
    // The bar gives way to the full screen button. At a width of 320 the margin is 8, and the bar
    // runs from 8 to 268 with the button, to 312 without it.
    double right = m_showFullScreen ? w - 52 : w - m;
    m_contentPlayback->setFrame({ m, h - 44, std::max(0.0, right - m), 44 });
    double cw = std::max(0.0, right - m);
    m_elapsed->setFrame({ 0, 0, 44, 44 });
    m_total->setFrame({ cw - 44, 0, 44, 44 });
    // In the container's own coordinates. This bar and the slider below both centre on y 22 (21 +
    // 1 and 6 + 16), so the buffering lies right behind the played part. The 50 points at each end
    // hold a 44 point time label and a gap of 6.
    m_buffering->setFrame({ 50, 21, std::max(0.0, cw - 100), 2 });
    m_slider->setFrame({ 50, 6, std::max(0.0, cw - 100), 32 });
    m_adPlayback->setFrame({ 0, h - 92, w, 44 });
    m_compass->setFrame({ w - 52, h - 44 - 52, 44, 44 });
    m_adMarker->setFrame({ m, 12, 32, 20 });
    m_visitAdvertiser->setFrame({ m + 40, 6, 160, 32 });
    // The countdown and the skip button end at the same right edge and overlap; applyAdControls
    // shows one of them at a time.
    m_adCountdownLabel->setFrame({ w - m - 120, 6, 120, 32 });
    m_skipAd->setFrame({ w - m - 104, 6, 104, 32 });
}

void HVQVideoOverlayViewController::tapped(int action, ui::Control* sender)
{
    if (auto d = m_delegate.lock())
        d->videoOverlayViewControllerDidPerformTapAction(*this, action, sender);
}

// The views a status may show, before the show flags are asked. The pointers are borrowed from the
// members. Before the load, or for a number outside the enum, the list is empty.
std::vector<ui::View*> HVQVideoOverlayViewController::visibleViewsForStatus(int status) const
{
    if (!m_playPause)
        return {};
    bool is360 = m_geometry == 1;
    std::vector<ui::View*> views;
    switch (status) {
    case HVQVideoPlaybackStatusUnknown:
    case HVQVideoPlaybackStatusLoading:
        return { m_dismiss.get(), m_topShade.get(), m_bottomShade.get() };
    case HVQVideoPlaybackStatusContentPlay:
    case HVQVideoPlaybackStatusContentPause:
        // During onboarding the hint stands in for the controls, the dismiss button included,
        // until showControls(false) ends it.
        if (is360 && m_onboarding)
            return { m_compass.get(), m_onboardingLabel.get(), m_onboardingShade.get() };
        if (is360)
            views = { m_compass.get(), m_shade360.get() };
        else
            views = { m_topShade.get(), m_bottomShade.get() };
        for (auto* v : std::initializer_list<ui::View*> { m_dismiss.get(), m_playPause.get(), m_contentPlayback.get(),
                 m_fullScreen.get(), m_rewind.get(), m_forward.get(), m_title.get(), m_share.get() })
            views.push_back(v);
        return views;
    case HVQVideoPlaybackStatusAdPlay:
    case HVQVideoPlaybackStatusAdPause:
        if (is360 && m_onboarding)
            return { m_compass.get(), m_onboardingLabel.get(), m_onboardingShade.get() };
        if (is360)
            views = { m_compass.get(), m_shade360.get() };
        else
            views = { m_topShade.get(), m_bottomShade.get() };
        for (auto* v : std::initializer_list<ui::View*> {
                 m_dismiss.get(), m_playPause.get(), m_adPlayback.get(), m_fullScreen.get(), m_contentPlayback.get() })
            views.push_back(v);
        return views;
    default:
        return {};
    }
}

std::vector<ui::View*> HVQVideoOverlayViewController::autohideViews() const
{
    if (!m_playPause)
        return {};
    bool is360 = m_geometry == 1;
    switch (m_status) {
    case HVQVideoPlaybackStatusContentPlay:
    case HVQVideoPlaybackStatusContentPause: {
        // Whatever the status shows may go, except the compass, which stays while the other
        // controls hide.
        auto views = visibleViewsForStatus(m_status);
        if (is360)
            std::erase(views, static_cast<ui::View*>(m_compass.get()));
        return views;
    }
    case HVQVideoPlaybackStatusAdPlay:
    case HVQVideoPlaybackStatusAdPause: {
        // The ad's own marker and countdown stay while the controls go.
        std::vector<ui::View*> views { m_playPause.get() };
        if (is360 && m_onboarding)
            views.push_back(m_onboardingLabel.get());
        else {
            views.push_back(m_contentPlayback.get());
            views.push_back(m_fullScreen.get());
        }
        return views;
    }
    default:
        return {};
    }
}

// Asked on the way up, not when hiding. A view refused here is left as it is, so clearing its flag
// does not by itself hide it.
bool HVQVideoOverlayViewController::shouldShowView(ui::View* view) const
{
    if (view == m_rewind.get())
        return m_showRewind;
    if (view == m_forward.get())
        return m_showForward;
    if (view == m_fullScreen.get())
        return m_showFullScreen;
    if (view == m_contentPlayback.get())
        return m_showContentPlayback;
    return true;
}

// Works in three steps: set up the controls for the status, decide from the old and new status
// whether its views show, then apply that to the root's subviews. Before the load the status is
// just kept, and loadView applies it.
void HVQVideoOverlayViewController::setPlaybackStatus(int status)
{
    int previous = m_status;
    m_status = status;
    if (!isViewLoaded())
        return;
    switch (status) {
    case HVQVideoPlaybackStatusLoading:
        hideViewAnimated(*m_adPlayback, false);
        hideViewAnimated(*m_contentPlayback, false);
        hideViewAnimated(*m_share, false);
        m_onboarding = true;
        break;
    case HVQVideoPlaybackStatusContentPlay:
    case HVQVideoPlaybackStatusContentPause:
        m_playPause->setTitle(status == HVQVideoPlaybackStatusContentPlay ? "Pause" : "Play", 0);
        m_slider->setEnabled(true);
        break;
    case HVQVideoPlaybackStatusAdPlay:
        m_playPause->setTitle("Pause", 0);
        m_slider->setEnabled(false);
        // A new ad starts without its skip button. Going on after a pause is not a new ad, and
        // keeps a button already earned.
        if (previous != HVQVideoPlaybackStatusAdPlay && previous != HVQVideoPlaybackStatusAdPause)
            m_showSkipAd = false;
        applyAdControls();
        break;
    case HVQVideoPlaybackStatusAdPause:
        m_playPause->setTitle("Play", 0);
        m_slider->setEnabled(false);
        break;
    default:
        break;
    }
    auto pair = [&](int p, int n) { return previous == p && status == n; };
    bool shown;
    // These changes bring the controls up whatever they were before. Loading does so from every
    // status, and so does any change made during a scrub.
    if (status == HVQVideoPlaybackStatusLoading || m_scrubbing
        || pair(HVQVideoPlaybackStatusLoading, HVQVideoPlaybackStatusContentPlay)
        || pair(HVQVideoPlaybackStatusContentPlay, HVQVideoPlaybackStatusContentPause)
        || pair(HVQVideoPlaybackStatusLoading, HVQVideoPlaybackStatusAdPlay)
        || pair(HVQVideoPlaybackStatusAdPlay, HVQVideoPlaybackStatusAdPause)
        || pair(HVQVideoPlaybackStatusAdPause, HVQVideoPlaybackStatusAdPlay)) {
        shown = true;
    } else if (status == previous || pair(HVQVideoPlaybackStatusContentPause, HVQVideoPlaybackStatusContentPlay)) {
        // As they were.
        auto before = visibleViewsForStatus(previous);
        // The old status's views are asked, before anything below changes them. One still fading
        // out counts as shown, as it is not hidden until its fade ends. Onboarding counts as shown
        // too.
        shown = std::any_of(before.begin(), before.end(), [](ui::View* v) { return !v->isHidden(); })
            || (!before.empty() && m_onboarding);
    } else {
        // The other changes start with the status's views hidden, as from AdPlay to ContentPlay,
        // when the video follows its ad.
        shown = false;
    }
    auto views = visibleViewsForStatus(status);
    for (auto* v : views) {
        if (!shown)
            hideViewAnimated(*v, false);
        else if (shouldShowView(v))
            showViewAnimated(*v, false);
    }
    // Direct subviews of the root that the status does not list are hidden, so a new control must
    // be added to visibleViewsForStatus or it vanishes at the next status. Those inside a
    // container follow the container.
    for (auto const& sub : view()->subviews()) {
        if (std::find(views.begin(), views.end(), sub.get()) == views.end())
            hideViewAnimated(*sub, false);
    }
}

void HVQVideoOverlayViewController::showControls(bool show, bool animated) { showControls(show, animated, 0.25); }

void HVQVideoOverlayViewController::showControls(bool show, bool animated, double duration)
{
    if (!isViewLoaded())
        return;
    // The list is taken while the onboarding flag still holds, so the first hide fades the hint
    // itself away.
    for (auto* v : autohideViews()) {
        if (!show)
            hideViewAnimated(*v, animated, duration);
        else if (shouldShowView(v))
            showViewAnimated(*v, animated, duration);
    }
    // Cleared after the loop: cleared earlier, the list would name the normal controls and leave
    // the hint on screen. The next show then brings the normal controls.
    if (!show)
        m_onboarding = false;
}

// An empty list gives true, so the controls count as hidden before the load and in the Unknown and
// Loading statuses.
bool HVQVideoOverlayViewController::controlsAreHidden() const
{
    auto views = autohideViews();
    return std::all_of(views.begin(), views.end(), [](ui::View* v) { return v->isHidden() || v->alpha() == 0; });
}

void HVQVideoOverlayViewController::handleBackgroundSingleTap()
{
    // Paused, the controls stay: a tap only brings them back.
    if (m_scrubbing || m_status == HVQVideoPlaybackStatusContentPause || m_status == HVQVideoPlaybackStatusAdPause) {
        // The delegate does not hear of this tap.
        showControls(true, true);
        return;
    }
    // Toggles first and tells the delegate afterwards, with no sender. While Loading there is
    // nothing to toggle, but the delegate still hears the tap.
    showControls(controlsAreHidden(), true);
    tapped(HVQVideoOverlayTapActionBackgroundTap, nullptr);
}

void HVQVideoOverlayViewController::customFullScreenPresentationAnimation()
{
    if (!m_title)
        return;
    // Unhidden at alpha 0, so the fade starts from nothing. The callback holds its own pointer,
    // which keeps the label alive until the fade is over.
    m_title->setHidden(false);
    m_title->setAlpha(0);
    auto title = m_title;
    ui::View::animate(0.3, [title] { title->setAlpha(1); });
}

// The title is hidden when the fade ends, not before, or the fade would not be seen.
void HVQVideoOverlayViewController::customFullScreenDismissalAnimation()
{
    if (!m_title)
        return;
    auto title = m_title;
    ui::View::animate(
        0.3, [title] { title->setAlpha(0); }, [title](bool) { title->setHidden(true); });
}

void HVQVideoOverlayViewController::setTitle(std::string title)
{
    // The label exists from the load on, and loading blanks it, so the text has to come after. It
    // is written before the string is moved to the base class.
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

// The animation flag is ignored: the bar jumps to its new value.
void HVQVideoOverlayViewController::setBufferingProgress(double progress, bool)
{
    m_progress = progress;
    if (m_buffering)
        m_buffering->setProgress(progress, false);
}

void HVQVideoOverlayViewController::setPlaybackProgress(double progress, bool animated)
{
    // During a scrub the finger owns the slider, and the running playback must not pull the thumb
    // away. Before the load the value is dropped, not kept.
    if (m_scrubbing || !m_slider)
        return;
    m_slider->setValue(progress, animated);
}

double HVQVideoOverlayViewController::playbackProgress() const { return m_slider ? m_slider->value() : 0; }

// Taking the permission away clears both flags and hides both buttons at once. Giving it shows
// nothing yet: each button waits for its own show call.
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

// Does nothing without the permission above.
void HVQVideoOverlayViewController::showRewindControl(bool show)
{
    if (!m_mayShowRewindAndForward)
        return;
    m_showRewind = show;
    // While the controls are hidden, a wish to show is just recorded, and the next
    // showControls(true) picks it up through shouldShowView. Otherwise the button would stand
    // alone over the picture. Hiding is not put off.
    if ((show && controlsAreHidden()) || !m_rewind)
        return;
    m_rewind->setHidden(!show);
}

// Follows the same rules as showRewindControl.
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
    // The playback bar's width depends on this button, so the layout must run again.
    view()->setNeedsLayout();
}

void HVQVideoOverlayViewController::setIsInFullScreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
    loadViewIfNeeded();
    m_fullScreen->setTitle(fullscreen ? "⤡" : "⤢", 0);
}

// Stored only: the views follow at the next setPlaybackStatus or showControls. 1 picks the compass
// and its shade in place of the top and bottom shades.
void HVQVideoOverlayViewController::setGeometry(int geometry) { m_geometry = geometry; }

void HVQVideoOverlayViewController::setCompassAngle(float angle)
{
    loadViewIfNeeded();
    m_compass->setAngle(angle);
}

// Carries the ad flags and the countdown over to the views; each setter that changes one of them
// ends here. Before the load it does nothing, and loadView calls it once the views are made.
void HVQVideoOverlayViewController::applyAdControls()
{
    if (!m_skipAd)
        return;
    m_skipAd->setHidden(!m_showSkipAd);
    // Exactly one of the two shows. A countdown of "5" reads "5s", and an empty one leaves the
    // label blank instead of a lone "s".
    m_adCountdownLabel->setHidden(m_showSkipAd);
    // The seconds to wait, with their unit.
    m_adCountdownLabel->setText(m_adCountdown.empty() ? std::string() : m_adCountdown + "s");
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

// Clears what belongs to one video. The status, the geometry and the rewind and forward flags are
// kept, and are the owner's to change. Onboarding starts again, so a 360-degree video shows its
// hint once more.
void HVQVideoOverlayViewController::prepareForNewVideoContent()
{
    if (m_title)
        m_title->setText("");
    m_onboarding = true;
    m_adCountdown.clear();
    m_showSkipAd = false;
    m_showVisitAdvertiser = false;
    applyAdControls();
    setLeadingTimingText("--:--");
    setTrailingTimingText("--:--");
    // Drops a scrub in progress without telling the delegate of its end; the finger's release is
    // then ignored as well, unless a further change of value has opened a new scrub.
    m_scrubbing = false;
    if (m_slider)
        m_slider->setValue(0);
    setBufferingProgress(0, false);
}
