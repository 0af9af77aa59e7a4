/*
 * Plays a list of videos, with an optional pre-roll ad, and drives the poster, the controls and
 * the reported events from one state machine. A state change goes through transitionToState, which
 * checks the table and leaves the work to enterState. A usual run fetches the video and its ad and
 * queues both; observers on the items then report readiness and the end, which leads to the next
 * asset or to the finish. For full screen a second instance takes over the views, the queue and
 * the items, and later hands them back. Observers must be removed while m_items still holds the
 * items they watch.
 */
#include "video/HVQVideoViewController.h"

#include "video/HVQ360.h"
#include "video/HVQSmartAdResponse.h"
#include "video/HVQTamselProvider.h"
#include "video/HVQVideoAdRequest.h"
#include "video/HVQVideoAdTracking.h"

#include "analytics/HVQAnalytics+Video.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQVideoAsset.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/core/Timer.h"
#include "platform/gfx/Color.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// The rows of the transition table: the states each state may go to.
constexpr unsigned bit(int state) { return 1u << unsigned(state); }
// The index is the current state, numbered as in stringForPlayerState. Paused (6) holds bits 2, 4,
// 5, 7 and 10, so it can resume but not complete. No row holds its own bit, so asking again for
// the current state does nothing, and no row holds bit 0, so Unknown is never entered again.
// Suspended (8) can be reached only from Playing.
constexpr unsigned allowed[12] = {
    bit(1), // Unknown
    bit(2) | bit(7) | bit(10) | bit(11), // Initialized
    bit(3) | bit(7), // Loading
    bit(4) | bit(6) | bit(7) | bit(11), // Ready
    bit(2) | bit(5) | bit(6) | bit(7) | bit(8) | bit(9) | bit(10) | bit(11), // Playing
    bit(4) | bit(6) | bit(9), // Scrubbing
    bit(2) | bit(4) | bit(5) | bit(7) | bit(10), // Paused
    bit(2) | bit(3), // Stopped
    bit(4) | bit(7), // Suspended
    bit(4) | bit(5) | bit(6) | bit(7), // Stalled
    bit(3) | bit(11), // Transitioning
    bit(2) | bit(10), // Completed
};

// Sets the frame once and leaves later size changes to the flexible mask. Callers add the child to
// the parent first, since the mask acts on a child through its superview.
void pin(ui::View& child, ui::View& parent)
{
    child.setFrame(parent.bounds());
    child.setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

}

// The number is the index, so the names must keep the order of the states. Numbers outside 0 to 11
// give "No state" instead of reading past the array.
std::string stringForPlayerState(int state)
{
    static constexpr char const* names[]
        = { "HVQVideoPlayerStateUnknown", "HVQVideoPlayerStateInitialized", "HVQVideoPlayerStateLoading",
              "HVQVideoPlayerStateReady", "HVQVideoPlayerStatePlaying", "HVQVideoPlayerStateScrubbing",
              "HVQVideoPlayerStatePaused", "HVQVideoPlayerStateStopped", "HVQVideoPlayerStateSuspended",
              "HVQVideoPlayerStateStalled", "HVQVideoPlayerStateTransitioning", "HVQVideoPlayerStateCompleted" };
    return state >= 0 && state < 12 ? names[state] : "No state";
}

// A null asset gives no controller, because the rest of the class reads the current asset without
// testing it. The asset becomes a list of one, which leaves the previous and next actions without
// effect.
std::shared_ptr<HVQVideoViewController> HVQVideoViewController::videoViewControllerForVideoAsset(
    std::shared_ptr<HVQVideoAsset> asset, int context, unsigned origin)
{
    if (!asset)
        return nullptr;
    return core::make<HVQVideoViewController>(
        std::vector { std::move(asset) }, context, origin, HVQNetworkClient::sharedClient());
}

// A null video passes through as a null asset, so the result is null as well.
std::shared_ptr<HVQVideoViewController> HVQVideoViewController::videoViewControllerForVideo(
    std::shared_ptr<HVQNewsVideo> const& video, unsigned origin)
{
    return videoViewControllerForVideoAsset(video, HVQVideoContextSectionFront, origin);
}

// Type 1 alone has a name. preparePlayerForVideoAsset sends an empty ad unit for another nonzero
// type and makes no ad request for type 0.
std::optional<std::string> HVQVideoViewController::adTypeStringForType(unsigned type)
{
    return type == 1 ? std::optional<std::string>("preroll") : std::nullopt;
}

// Matches against pixels, not points: a 375 by 667 screen at scale 2 is looked up as 750 by 1334.
// The result can be null, and both callers test for that.
HVQVideoFormat const* HVQVideoViewController::bestFormatFromVideo(HVQVideo const& video)
{
    auto& screen = ui::Screen::main();
    auto b = screen.bounds();
    return HVQTamselVideoFormatProvider::videoFormatForFallbackScreenSize(
        { b.width() * screen.scale(), b.height() * screen.scale() }, video.formats);
}

// Only stores its arguments. Delegates and callbacks need self(), which does not work until a
// shared pointer owns the object, so they are set up when the views are first asked for.
HVQVideoViewController::HVQVideoViewController(std::vector<std::shared_ptr<HVQVideoAsset>> assets, int context,
    unsigned origin, std::shared_ptr<HVQNetworkClient> networkClient)
    : m_assets(std::move(assets))
    , m_context(context)
    , m_origin(origin)
    , m_networkClient(std::move(networkClient))
{
}

// Works on members alone, because self() cannot be used during destruction. The surface lets go of
// the player last. After a handover to another instance m_surface is empty here, so the video that
// plays on over there is left alone.
HVQVideoViewController::~HVQVideoViewController()
{
    stopVideoOverlayAutohideTimer();
    removeAllObservers();
    removeObserversForAdItem();
    if (m_surface)
        m_surface->setPlayer(nullptr);
}

// Needs the object to be owned by a shared pointer. Callbacks turn the result into a weak pointer,
// so a pending request, timer or observer does not keep the player alive.
std::shared_ptr<HVQVideoViewController> HVQVideoViewController::self()
{
    return std::static_pointer_cast<HVQVideoViewController>(shared_from_this());
}

// MARK: - Views

void HVQVideoViewController::loadView()
{
    // Clipping is needed because an inline video fills its frame by aspect and can be larger than
    // the view. The size is a starting value until the owner lays the view out.
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 320, 180 });
    root->setBackgroundColor(gfx::Color::black());
    root->setClipsToBounds(true);
    setView(root);
}

void HVQVideoViewController::viewDidLoad()
{
    // The poster comes first, since entering Initialized may switch it at once to its pre-play or
    // paused look.
    setupPosterView();
    transitionToState(HVQVideoPlayerStateInitialized);
}

// Made on first use and reachable in any state. The reference is to the member itself, which
// transferViewsAndPropertiesToViewController moves away, so do not keep it across a handover.
// Rewind and forward controls need a list of at least two assets.
std::shared_ptr<HVQVideoOverlayViewController> const& HVQVideoViewController::videoOverlayViewController()
{
    if (!m_overlay) {
        m_overlay = core::make<HVQVideoOverlayViewController>();
        m_overlay->setDelegate(std::static_pointer_cast<HVQVideoOverlayViewControllerDelegate>(self()));
        m_overlay->setMayShowRewindAndForwardControls(m_assets.size() > 1);
        m_overlay->setPlaybackStatus(HVQVideoPlaybackStatusUnknown);
    }
    return m_overlay;
}

// Calling this creates the poster but does not show it. Code that only wants to know whether there
// is one tests m_poster instead.
std::shared_ptr<HVQVideoPosterView> const& HVQVideoViewController::posterView()
{
    if (!m_poster) {
        m_poster = core::make<HVQVideoPosterView>();
        m_poster->setDelegate(std::static_pointer_cast<HVQVideoPosterViewDelegate>(self()));
    }
    return m_poster;
}

void HVQVideoViewController::setupPosterView()
{
    // A full-screen player starts without a poster, as it normally receives a video that is
    // already set up.
    if (m_style == HVQVideoPlayerStyleFullScreen)
        return;
    auto const& poster = posterView();
    view()->addSubview(poster);
    pin(*poster, *view());
    auto const& asset = currentVideoAsset();
    // A length of 0 counts as unknown. The request below is then made for the length even when the
    // still is already there, and the answer fills in only what was missing.
    bool haveDuration = asset->duration() > 0;
    if (haveDuration)
        poster->setDurationText(HVQVideoAdDurationFormatter().stringWithTimeInterval(asset->duration()), false);
    // An owner that gave the still (updatePosterImage) and a known length costs no request.
    bool wantsImage = !poster->posterImage();
    if (haveDuration && !wantsImage)
        return;
    std::weak_ptr<HVQVideoViewController> weak = self();
    HVQTamselProvider(m_networkClient)
        .fetchVideoForVideoRequest(HVQVideoRequest(asset->videoID(), m_videoEnvironment),
            [weak, haveDuration, wantsImage](std::shared_ptr<HVQVideo const> video, std::optional<core::Error> error) {
                auto player = weak.lock();
                // Any failure is ignored here: the poster stays as it is, and a real attempt to
                // play shows the error alert.
                if (!player || !video || error)
                    return;
                if (auto text = video->timeDisplayString(); text && !haveDuration)
                    player->posterView()->setDurationText(*text, true);
                player->posterView()->setGeometry(video->geometry);
                auto const* format = bestFormatFromVideo(*video);
                if (!wantsImage || !format || format->thumbnailURLString.empty())
                    return;
                HVQTamselImageFetcher(player->m_networkClient, player->m_videoEnvironment)
                    .requestImageFromURLPath(format->thumbnailURLString, [weak](std::shared_ptr<gfx::Image> image) {
                        auto target = weak.lock();
                        // A still the owner gave meanwhile stays.
                        if (target && image && !target->posterView()->posterImage())
                            target->posterView()->setPosterImage(image, true);
                    });
            });
}

// Looks at the view tree instead of a flag, so it turns false by itself once the surface has moved
// to another instance. viewIfLoaded keeps the question from loading the view.
bool HVQVideoViewController::videoPlayerIsVisible() const
{
    return isViewLoaded() && m_playerViewController && m_playerViewController->isViewLoaded()
        && m_playerViewController->view()->superview() == viewIfLoaded();
}

// Creates the player view controller once and takes m_surface from it, so the two members are set
// together here and are moved together at a handover.
void HVQVideoViewController::ensureSurface()
{
    if (m_playerViewController)
        return;
    m_playerViewController = core::make<HVQQueuePlayerViewController>(m_geometry);
    m_playerViewController->setDelegate(std::static_pointer_cast<HVQQueuePlayerViewControllerDelegate>(self()));
    m_surface = m_playerViewController->playerView();
}

void HVQVideoViewController::queuePlayerViewControllerDidRecognizeSingleTap(
    HVQQueuePlayerViewController&, ui::GestureRecognizer&)
{
    // The overlay must still be a child of this instance; during full screen it belongs to the
    // other one.
    if (m_overlay && m_overlay->parentViewController() == this)
        m_overlay->handleBackgroundSingleTap();
}

bool HVQVideoViewController::posterViewIsVisible() const { return m_poster && m_poster->superview(); }

// Puts the picture, the controls and, if it is up, the poster in this order from back to front. It
// also adopts a surface and an overlay that came from another instance, because it tests their
// parent and not whether they are new. Does nothing when the surface is already in this view.
void HVQVideoViewController::showVideoPlayer()
{
    if (videoPlayerIsVisible())
        return;
    ensureSurface();
    m_surface->setPlayer(m_queuePlayer);
    auto const& surface = m_playerViewController;
    // Remembered before addChildViewController changes the parent, so that
    // didMoveToParentViewController is sent just for a fresh child, after its view is in place.
    bool adding = surface->parentViewController() != this;
    if (adding)
        addChildViewController(surface);
    view()->insertSubview(surface->view(), 0);
    pin(*surface->view(), *view());
    if (adding)
        surface->didMoveToParentViewController(this);
    auto const& overlay = videoOverlayViewController();
    if (overlay->parentViewController() != this) {
        addChildViewController(overlay);
        view()->addSubview(overlay->view());
        pin(*overlay->view(), *view());
        overlay->didMoveToParentViewController(this);
    }
    // Taps between the controls reach the picture, which toggles them.
    overlay->setTargetViewForBackgroundTouchForwarding(surface->view());
    if (posterViewIsVisible())
        view()->bringSubviewToFront(m_poster.get());
    // The full-screen button appears inline, where it enters, and in the counterpart, where it
    // leaves. A full-screen player with no inline player behind it has nowhere to return to and
    // gets no button.
    bool counterpart = controllerIsFullScreenModeForInlinePlayer();
    overlay->showFullScreenControl(m_style == HVQVideoPlayerStyleInline || counterpart);
    if (m_style == HVQVideoPlayerStyleInline || counterpart)
        overlay->setIsInFullScreen(counterpart);
    // Full screen shows the whole picture, with bars if need be; inline it fills the frame and may
    // lose its edges.
    m_surface->setVideoGravity(m_style == HVQVideoPlayerStyleFullScreen ? media::VideoGravity::ResizeAspect
                                                                        : media::VideoGravity::ResizeAspectFill);
    overlay->showControls(true, true);
}

// Adding the poster again brings it to the front, and setting alpha to 0 afterwards gives the
// animation its starting point, also when an earlier fade had left it at 1.
void HVQVideoViewController::fadeInPosterView()
{
    auto const& poster = posterView();
    view()->addSubview(poster);
    pin(*poster, *view());
    poster->setAlpha(0);
    ui::View::animate(0.3, [poster] { poster->setAlpha(1); });
}

void HVQVideoViewController::fadeOutPosterView()
{
    if (!posterViewIsVisible())
        return;
    // The copy keeps the poster alive until the animation has ended. Its loading state ends after
    // it is off screen, so that change is not seen during the fade.
    auto poster = m_poster;
    ui::View::animate(
        0.3, [poster] { poster->setAlpha(0); },
        [poster](bool) {
            poster->removeFromSuperview();
            poster->endLoadingState();
        });
}

void HVQVideoViewController::viewWillLayoutSubviews()
{
    // The field of view depends on the size of the view, so a 360-degree camera has to be told
    // about each layout.
    if (posterViewIsVisible())
        m_poster->setFrame(view()->bounds());
    if (m_cameraController)
        m_cameraController->updateCameraFOV(view()->bounds().size);
}

// MARK: - The state machine

bool HVQVideoViewController::canTransitionToState(int state) const
{
    // The range test must come first, because shifting by a negative or too large number is
    // undefined. From Playing (4), state 6 passes since allowed[4] has bit 6, while state 3 is
    // refused.
    return state >= 0 && state < 12 && (allowed[m_state] & bit(state));
}

// A refused request returns silently, and callers rely on that: they ask without checking first.
// enterState may itself move on, as from Initialized to Stopped. The inner notice is then posted
// before the outer one, and m_state already reads Stopped for both.
void HVQVideoViewController::transitionToState(int state)
{
    if (!canTransitionToState(state))
        return;
    int old = m_state;
    m_state = state;
    enterState(state, old);
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackStateDidChangeNotification, this);
}

// Stores the position twice: in m_pauseTime for this player and in the asset for a later load.
// During a pre-roll there is no current content item, so the asset is marked as not begun. An
// asset left at second 8 of its ad therefore starts over at 0 and may get an ad again.
void HVQVideoViewController::recordPause()
{
    m_pauseTime = m_queuePlayer ? m_queuePlayer->currentTime() : media::Time::zero();
    if (!m_pauseTime.isValid())
        m_pauseTime = media::Time::zero();
    auto const& asset = currentVideoAsset();
    if (currentContentItem()) {
        asset->setPlayedDuration(m_pauseTime.toSeconds());
        asset->setPartiallyPlayed(true);
    } else {
        asset->setPlayedDuration(0);
        asset->setPartiallyPlayed(false);
    }
}

// An invalid time means there is nothing to resume. Callers test isNumeric before they seek to it.
media::Time HVQVideoViewController::resumeTime() const
{
    auto const& asset = m_assets[m_current];
    return asset->isPartiallyPlayed() ? media::Time::seconds(asset->playedDuration()) : media::Time::invalid();
}

// Runs after m_state has changed, with old as the state just left. Several cases depend on old,
// since the same state means different work by where it came from: Stopped pauses a running player
// but has nothing to pause when it comes from Initialized.
void HVQVideoViewController::enterState(int state, int old)
{
    auto pauseSurface = [&] {
        if (m_queuePlayer)
            m_queuePlayer->pause();
    };
    // In full screen the controls are hidden once the dismissal is over; inline the poster fades
    // in over the last picture.
    auto hideAfterEnding = [&] {
        if (m_style == HVQVideoPlayerStyleFullScreen) {
            std::weak_ptr<HVQVideoViewController> weak = self();
            dismissViewController(true, [weak] {
                if (auto p = weak.lock())
                    p->videoOverlayViewController()->showControls(false, true);
            });
        } else {
            videoOverlayViewController()->showControls(false, true);
            fadeInPosterView();
        }
    };
    switch (state) {
    case HVQVideoPlayerStateInitialized:
        // An asset with history skips the fresh start: a half-watched one goes on to Stopped,
        // which offers to resume, and a finished one to Completed. Partly watched wins when both
        // flags are set.
        if (currentVideoAsset()->isPartiallyPlayed())
            transitionToState(HVQVideoPlayerStateStopped);
        else if (currentVideoAsset()->isPlayed())
            transitionToState(HVQVideoPlayerStateCompleted);
        else if (m_poster)
            m_poster->transitionToPrePlayState();
        break;
    case HVQVideoPlayerStateLoading:
        // Order matters: removeAllObservers finds its items through m_items and
        // removeObserversForAdItem through m_adItem, so both must run before those are emptied.
        // Otherwise the old items would keep their observers.
        removeAllObservers();
        removeObserversForAdItem();
        m_adItem.reset();
        m_adTimeObserver.reset();
        m_currentAdvertisingURL.reset();
        m_pauseTime = resumeTime();
        if (m_queuePlayer)
            m_queuePlayer->removeAllItems();
        m_items.clear();
        // While the poster is up it covers the loading, and the surface is brought in on Ready.
        if (!posterViewIsVisible())
            showVideoPlayer();
        videoOverlayViewController()->setPlaybackStatus(HVQVideoPlaybackStatusLoading);
        break;
    case HVQVideoPlayerStateReady: {
        showVideoPlayer();
        // After a handover there is no poster to fade, so Transitioning is left out.
        if (old != HVQVideoPlayerStateTransitioning)
            fadeOutPosterView();
        auto const& overlay = videoOverlayViewController();
        overlay->showRewindControl(canPlayPreviousAsset());
        overlay->showForwardControl(canPlayNextAsset());
        auto const* item = currentContentItem();
        // A live stream has no length to scrub through, so its progress controls are hidden.
        overlay->setShowContentPlaybackContainer(!(item && item->isLive));
        break;
    }
    case HVQVideoPlayerStatePlaying: {
        auto start = [weak = std::weak_ptr<HVQVideoViewController>(self())] {
            if (auto p = weak.lock(); p && p->m_queuePlayer) {
                // m_awaitingBegin must be set before play(), because the rate observer may see the
                // new rate during that call and posts the begin notice only when the flag is set.
                p->m_queuePlayer->setVolume(1.0f);
                p->m_awaitingBegin = true;
                p->m_queuePlayer->play();
            }
        };
        auto now = m_queuePlayer ? m_queuePlayer->currentTime() : media::Time::invalid();
        // Seeks to the stored position only when freshly loaded content is about to start. With 42
        // seconds stored and the player at 0, it seeks to 42 and starts when the seek returns. A
        // player handed over at 42 seconds is past the 0.5 limit and just plays on. During an ad
        // there is no content item, so the ad is never skipped by this seek.
        auto resume = resumeTime();
        if (old == HVQVideoPlayerStateReady && now.isNumeric() && now.toSeconds() < 0.5 && currentContentItem()
            && currentVideoAsset()->isPartiallyPlayed() && resume.isNumeric() && resume.toSeconds() > 0) {
            m_queuePlayer->seek(resume, [start](bool) { start(); });
        } else {
            start();
        }
        break;
    }
    case HVQVideoPlayerStateScrubbing:
        stopVideoOverlayAutohideTimer();
        // Kept so that the end of the scrub can go back to it; the table allows scrubbing only
        // from Playing, Paused and Stalled, and allows the way back to the same three.
        m_stateBeforeScrubbing = old;
        pauseSurface();
        m_pauseTime = m_queuePlayer ? m_queuePlayer->currentTime() : media::Time::invalid();
        break;
    case HVQVideoPlayerStatePaused:
        // The timer goes first, or it could hide the controls that a paused player has to keep on
        // screen.
        stopVideoOverlayAutohideTimer();
        videoOverlayViewController()->showControls(true, true);
        pauseSurface();
        recordPause();
        break;
    case HVQVideoPlayerStateStopped: {
        // The position is read while the items are still queued. From Initialized nothing is
        // loaded, so the time comes from the asset instead; from Loading no time is read and the
        // poster goes back to its pre-play look.
        if (old == HVQVideoPlayerStateReady || old == HVQVideoPlayerStatePlaying || old == HVQVideoPlayerStatePaused
            || old == HVQVideoPlayerStateSuspended) {
            pauseSurface();
            recordPause();
        } else if (old == HVQVideoPlayerStateInitialized) {
            m_pauseTime = resumeTime();
        } else if (old == HVQVideoPlayerStateLoading && m_poster) {
            m_poster->transitionToPrePlayState();
        }
        if (currentVideoAsset()->isPartiallyPlayed() && m_poster) {
            auto const* item = currentContentItem();
            m_poster->transitionToPausedPlayStateWithReplayButton(!(item && item->isLive));
        }
        // No video has been shown at this point. Without this exit, a full-screen player whose
        // asset is partly watched would dismiss itself while its view is still loading.
        if (old == HVQVideoPlayerStateInitialized)
            break;
        hideAfterEnding();
        break;
    }
    case HVQVideoPlayerStateSuspended:
        pauseSurface();
        recordPause();
        break;
    case HVQVideoPlayerStateStalled:
    // Both record the time without pausing: a stalled player goes on when data arrives, and a
    // video changing screens keeps running through the animation.
    case HVQVideoPlayerStateTransitioning:
        recordPause();
        break;
    case HVQVideoPlayerStateCompleted:
        if (old == HVQVideoPlayerStateLoading) {
            if (m_poster)
                m_poster->endLoadingState();
            break;
        }
        if (m_poster)
            m_poster->transitionToPostPlayState();
        // The flags are set before m_current goes back to 0 below. In a list of three, the asset
        // at index 2 is marked as played; the other way round it would be the one at index 0.
        currentVideoAsset()->setPlayed(true);
        currentVideoAsset()->setPartiallyPlayed(false);
        // Only a player that was running or ready has anything to tear down. Coming from
        // Initialized, with an asset played earlier, the poster change above is enough.
        if (old == HVQVideoPlayerStateReady || old == HVQVideoPlayerStatePlaying) {
            removeAllObservers();
            pauseSurface();
            if (m_queuePlayer)
                m_queuePlayer->removeAllItems();
            m_items.clear();
            m_pauseTime = media::Time::invalid();
            m_current = 0;
            if (m_surface)
                m_surface->setPlayer(nullptr);
            hideAfterEnding();
            // The finish was announced when the item ended, with the id of
            // the asset that played; a second notice naming the first asset
            // of the list would tell listeners another video ended.
        }
        break;
    default:
        break;
    }
}

// MARK: - Preparing and playing

void HVQVideoViewController::preparePlayerForVideoAsset(std::shared_ptr<HVQVideoAsset> const& asset)
{
    // Each call takes a new number, and replies carrying an older one are dropped. If forward is
    // tapped twice and the calls get 4 and 5, the late answer to 4 no longer matches m_preparation
    // and cannot replace the video of 5.
    transitionToState(HVQVideoPlayerStateLoading);
    auto preparation = ++m_preparation;
    std::weak_ptr<HVQVideoViewController> weak = self();
    HVQTamselProvider(m_networkClient)
        .fetchVideoForVideoRequest(HVQVideoRequest(asset->videoID(), m_videoEnvironment),
            [weak, preparation](std::shared_ptr<HVQVideo const> video, std::optional<core::Error>) {
                auto player = weak.lock();
                if (!player || preparation != player->m_preparation)
                    return;
                auto const* format = video ? bestFormatFromVideo(*video) : nullptr;
                // No video, no usable format and no network all end in the same alert. Inline the
                // player then goes to Stopped, so the poster can be tapped again; in full screen
                // the alert's button closes the player.
                if (!format || format->URL.empty() || HVQNetworkReachability::isOffline()) {
                    player->showVideoErrorAlert();
                    if (player->m_style == HVQVideoPlayerStyleInline)
                        player->transitionToState(HVQVideoPlayerStateStopped);
                    return;
                }
                if (player->m_poster)
                    player->m_poster->setGeometry(video->geometry);
                auto const& current = player->currentVideoAsset();
                // No ad is requested when ads are off for this player, when the viewer is
                // resuming, or for a 360-degree video (geometry 1).
                if (player->m_adType == 0 || current->isPartiallyPlayed() || video->geometry == 1) {
                    player->setupPlayerWithPreRollAdAsset(nullptr, *video, *format);
                    return;
                }
                // The format is copied and the video is held by the closure, since both are needed
                // again when the ad's answer arrives, after this callback has returned.
                auto chosen = *format;
                player->fetchPrerollAdForVideoAsset(current, adTypeStringForType(player->m_adType).value_or(""),
                    video->duration,
                    [weak, preparation, video, chosen](std::shared_ptr<HVQSmartAdVideoAsset const> ad) {
                        auto player = weak.lock();
                        if (!player || preparation != player->m_preparation)
                            return;
                        // The adsDisabled flag takes effect here, after the ad request, so
                        // m_adEventTracker is already set and can report the slot as empty.
                        player->setupPlayerWithPreRollAdAsset(video->adsDisabled ? nullptr : ad, *video, chosen);
                    });
            });
}

// Once the asset and the completion are given, an answer from the provider leads to one completion
// call, with null when there is no ad or the player is gone. The click-through URL and the tracker
// are stored before that call, because setting up the queue uses the tracker at once.
void HVQVideoViewController::fetchPrerollAdForVideoAsset(std::shared_ptr<HVQVideoAsset> const& asset,
    std::string const& adUnit, double videoDuration,
    std::function<void(std::shared_ptr<HVQSmartAdVideoAsset const>)> completion)
{
    if (!asset || !completion)
        return;
    std::weak_ptr<HVQVideoViewController> weak = self();
    HVQVideoAdRequest request(*asset, unsigned(m_context), m_adEnvironment, adUnit, videoDuration, m_videoSource);
    HVQFreewheelAdProvider::adResponseForVideoAdRequest(request, m_networkClient, core::OperationQueue::mainQueue(),
        [weak, completion](std::shared_ptr<HVQSmartAdResponse> response) {
            auto player = weak.lock();
            if (!player) {
                completion(nullptr);
                return;
            }
            std::shared_ptr<HVQSmartAdTemporalSlot> slot;
            std::shared_ptr<HVQSmartAdReference> reference;
            std::shared_ptr<HVQSmartAdVideoAsset> ad;
            // Each level may be missing: no response, no pre-roll slot, or a slot without ads.
            // Whatever was found up to then still goes to the tracker, which is made even without
            // a response.
            if (response) {
                auto slots = response->temporalSlotsForTimePositionClass(HVQSmartAdTimePositionClassPreroll);
                if (!slots.empty()) {
                    slot = slots.front();
                    if (!slot->adReferences.empty()) {
                        reference = slot->adReferences.front();
                        ad = HVQSmartAdVideoAssetProvider::bestVideoAssetFromAssets(
                            response->videoAssetsForAdReference(*reference));
                    }
                }
            }
            player->m_currentAdvertisingURL
                = reference ? reference->URLForDefaultClickThroughCallbackEvent() : std::nullopt;
            player->m_adEventTracker
                = std::make_shared<HVQVideoAdEventTracker>(response, reference, slot, player->m_networkClient);
            // An ad without media to play is no ad: the content plays alone.
            completion(ad && ad->URL ? ad : nullptr);
        });
}

// Having an ad item is not enough; it must also be the queue's current item. This is the test by
// which time updates, events and the skip button tell the ad from the content.
bool HVQVideoViewController::isPlayingAd() const
{
    return m_adItem && m_queuePlayer && m_queuePlayer->currentItem() == m_adItem->item;
}

// Builds the queue with the ad in front of the content. Observers leave the old ad item before it
// is dropped, and the new ad is stored in m_adItem before the content is filled in, since the
// content's events name the ad that ran before it.
void HVQVideoViewController::setupPlayerWithPreRollAdAsset(
    std::shared_ptr<HVQSmartAdVideoAsset const> adAsset, HVQVideo const& video, HVQVideoFormat const& format)
{
    removeObserversForAdItem();
    m_adItem.reset();
    m_adTimeObserver.reset();
    if (adAsset && adAsset->URL) {
        AdItem ad;
        ad.item = media::PlayerItem::make(*adAsset->URL);
        // The starting limit, which adPlayerItemStalled halves at each stall.
        ad.item->setPreferredPeakBitRate(5'000'000);
        ad.asset = adAsset;
        ad.section = m_videoSource;
        m_adItem = std::move(ad);
    }
    setup360Camera(video.geometry == 1);
    ContentItem content;
    content.item = media::PlayerItem::make(format.URL);
    content.videoName = !video.headline.empty() ? video.headline : video.displayName;
    content.isLive = format.isLive;
    content.videoID = video.videoID;
    content.URL = video.publishedURLString;
    content.section = core::lowercased(m_videoSource);
    content.playlistID = video.playlistID;
    content.playlistName = video.playlistName;
    content.geometry = video.geometry;
    content.franchise = video.contentSeriesName;
    content.duration = video.duration;
    content.linkedAd = m_adItem ? m_adItem->asset : nullptr;
    if (m_adItem) {
        m_adItem->videoID = video.videoID;
        m_adItem->videoURL = video.publishedURLString;
    }
    if (!m_queuePlayer) {
        m_queuePlayer = media::Player::make();
        // The queue does not move on by itself at an item's end. adItemDidFinish advances it,
        // after the ad's events have been logged.
        m_queuePlayer->setActionAtItemEnd(media::Player::ActionAtItemEnd::Pause);
    } else {
        m_queuePlayer->removeAllItems();
    }
    m_items = { content };
    if (m_surface)
        m_surface->setPlayer(m_queuePlayer);
    if (m_adItem) {
        m_queuePlayer->insert(m_adItem->item);
        observeAdItem();
    }
    // observeItem also registers the player's rate and time observers, so m_queuePlayer must exist
    // by now.
    observeItem(content);
    m_queuePlayer->insert(content.item);
    if (m_adItem) {
        m_adTimeObserver = std::make_unique<HVQVideoAdPeriodicTimeObserver>(
            m_queuePlayer, m_adItem->asset->duration, m_adEventTracker);
    } else if (m_adEventTracker) {
        // The ad server learns that its slot stayed empty.
        m_adEventTracker->trackSlotImpression();
        m_adEventTracker->trackSlotEnd();
    }
}

// MARK: - Video events

namespace {

// This and optionalText turn an empty string into an absent value, so an event does not carry a
// blank field as if it were known.
core::Value textValue(std::string const& value) { return value.empty() ? core::Value() : core::Value(value); }

std::optional<std::string> optionalText(std::string const& value)
{
    return value.empty() ? std::nullopt : std::optional(value);
}

// A snapshot of one played item for the video events.
struct ItemAnalytics : HVQVideoAnalyticsDataSource {
    // These are copies, so an event stays correct even if the queue moves on while it is being
    // sent.
    std::optional<std::string> URL, section, ID, name, playlistName, adURL;
    core::Value duration, playlistID, adDurationValue, adIDValue, type, position, franchise, placement, panMethod;
    std::optional<HVQVideoAccessLogEvent> log;
    bool advertising = false;

    std::optional<std::string> videoURLString() const override { return URL; }
    std::optional<std::string> videoSection() const override { return section; }
    std::optional<std::string> videoID() const override { return ID; }
    std::optional<std::string> videoName() const override { return name; }
    core::Value videoDuration() const override { return duration; }
    core::Value videoPrimaryPlaylistId() const override { return playlistID; }
    std::optional<std::string> videoPrimaryPlaylistName() const override { return playlistName; }
    core::Value adDuration() const override { return adDurationValue; }
    std::optional<std::string> adURLString() const override { return adURL; }
    core::Value adID() const override { return adIDValue; }
    core::Value videoType() const override { return type; }
    std::optional<HVQVideoAccessLogEvent> lastLogEvent() const override { return log; }
    core::Value videoPosition() const override { return position; }
    core::Value videoFranchise() const override { return franchise; }
    bool isAdvertising() const override { return advertising; }
    core::Value contentPlacement() const override { return placement; }
    core::Value userPanMethod() const override { return panMethod; }
};

std::optional<HVQVideoAccessLogEvent> accessLogOf(media::PlayerItem const& item)
{
    HVQVideoAccessLogEvent log;
    log.numberOfStalls = item.numberOfStalls();
    log.indicatedBitrate = item.indicatedBitRate();
    log.observedBitrate = item.indicatedBitRate();
    log.startupTime = item.status() == media::ItemStatus::ReadyToPlay ? 1 : 0;
    return log;
}

}

// Joins both names with an underscore and lowercases the result: context 0 with origin 1 gives
// "sectionfront_carousel". A number outside its table adds nothing, so context 7 with origin 9
// gives just "_".
std::string HVQVideoViewController::videoPositionForContext(int context, unsigned origin)
{
    static constexpr std::string_view contexts[] = { "sectionFront", "article", "playlist" };
    static constexpr std::string_view origins[] = { "unknown", "carousel", "fullBleed", "regular", "videoLibrary" };
    std::string name;
    if (context >= 0 && std::size_t(context) < std::size(contexts))
        name = contexts[context];
    name += '_';
    if (origin < std::size(origins))
        name += origins[origin];
    return core::lowercased(name);
}

// Reads the queue at the moment of the call, so events about an ad must be logged before m_adItem
// is reset. Returns null when nothing has been set up, and the callers pass that on to the logging
// functions.
std::unique_ptr<HVQVideoAnalyticsDataSource> HVQVideoViewController::analyticsForCurrentItem() const
{
    static std::string const noAd = "no Ad";
    auto item = std::make_unique<ItemAnalytics>();
    item->position = core::Value(videoPositionForContext(m_context, m_origin));
    item->panMethod = core::Value(m_userPanMethod.value_or("no method"));
    // During an ad the video fields still name the content the ad belongs to, while name, ad URL
    // and ad id come from the ad.
    if (isPlayingAd()) {
        auto const& ad = *m_adItem;
        item->advertising = true;
        item->type = core::Value("ad");
        item->ID = optionalText(ad.videoID);
        item->URL = optionalText(ad.videoURL);
        item->name = ad.asset->name;
        item->section = ad.section;
        item->duration = core::Value(0.0);
        item->playlistID = core::Value("");
        item->playlistName = "";
        item->franchise = core::Value("no Franchise");
        item->panMethod = core::Value("no method");
        item->adURL = ad.asset->URL;
        item->adIDValue = ad.asset->identifier ? core::Value(*ad.asset->identifier) : core::Value();
        item->adDurationValue = core::Value(ad.adDuration.value_or(0));
        item->log = accessLogOf(*ad.item);
        return item;
    }
    // With an empty queue or an ad that is no longer current, the first loaded item stands in, so
    // late events still name a video.
    auto const* content = currentContentItem();
    if (!content && !m_items.empty())
        content = &m_items.front();
    if (!content)
        return nullptr;
    item->type = core::Value(content->geometry == 1 ? "360" : "content");
    item->ID = optionalText(content->videoID);
    item->URL = optionalText(content->URL);
    item->name = optionalText(content->videoName);
    item->section = content->section;
    item->duration = core::Value(content->duration);
    item->playlistID = textValue(content->playlistID);
    item->playlistName = optionalText(content->playlistName);
    item->franchise = core::Value(content->franchise.empty() ? "no Franchise" : content->franchise);
    item->adDurationValue = core::Value(content->adDuration.value_or(0));
    auto const& ad = content->linkedAd;
    item->adURL = ad && ad->URL ? *ad->URL : noAd;
    item->adIDValue = core::Value(ad && ad->identifier ? *ad->identifier : noAd);
    item->log = accessLogOf(*content->item);
    return item;
}

// MARK: - 360-degree video

namespace {

// Hears the camera's first movement for the player, which it must not own.
struct CameraReports : HVQ360CameraControllerDelegate {
    std::function<void(int)> moved;
    void cameraControllerUserInitiallyMovedCameraViaMethod(int method) override
    {
        if (moved)
            moved(method);
    }
};

}

void HVQ360CameraController_unused();

// Runs for each new video and after a handover. An ordinary video drops the camera; a spherical
// one gets a camera once and keeps it, with its direction, when the next video is spherical too.
void HVQVideoViewController::setup360Camera(bool spherical)
{
    m_geometry = spherical ? 1 : 0;
    videoOverlayViewController()->setGeometry(m_geometry);
    if (!spherical) {
        m_cameraController.reset();
        if (m_surface)
            m_surface->setSphericalCamera(std::nullopt);
        return;
    }
    if (m_cameraController)
        return;
    // The camera is built on m_surface, which may not exist yet when this runs before the player
    // has been shown.
    ensureSurface();
    m_playerViewController->setGeometry(1);
    m_cameraController = HVQ360CameraController::make(m_surface, view(), HVQ360MotionManager::sharedManager());
    // Inline, a drag turns the camera only round; full screen, up and down too.
    m_cameraController->setAllowedPanGesturePanningAxes(
        m_style == HVQVideoPlayerStyleFullScreen ? HVQ360PanningAxesBoth : HVQ360PanningAxesHorizontal);
    m_cameraController->setAllowedDeviceMotionPanningAxes(HVQ360PanningAxesBoth);
    std::weak_ptr<HVQVideoViewController> weak = self();
    m_cameraController->setCompassAngleUpdateBlock([weak](float angle) {
        if (auto player = weak.lock())
            player->videoOverlayViewController()->setCompassAngle(angle);
    });
    auto reports = std::make_shared<CameraReports>();
    reports->moved = [weak](int method) {
        auto player = weak.lock();
        if (!player)
            return;
        // Stored before the event is logged, since analyticsForCurrentItem copies m_userPanMethod
        // into the event. Method 0 is the gyroscope and any other number counts as touch.
        player->m_userPanMethod = method == 0 ? "gyroscope" : "touch";
        HVQVideoAnalytics::logUserPanForVideoAsset(player->analyticsForCurrentItem().get());
    };
    // The member keeps the delegate object alive for as long as the player may need it; the object
    // itself holds the player only weakly.
    m_cameraReports = reports;
    m_cameraController->setDelegate(m_cameraReports);
    m_cameraController->updateCameraFOV(view()->bounds().size);
    m_cameraController->startMotionUpdates();
}

// Adds at most one observer, and only for spherical content whose length is known and positive.
// During an ad there is no content item, so nothing is counted.
void HVQVideoViewController::add360PercentageTimeObserver()
{
    auto const* content = currentContentItem();
    if (!is360Video() || m_percentageObserver || !content || !m_queuePlayer)
        return;
    auto duration = content->item->duration();
    if (!duration.isNumeric() || !(duration.toSeconds() > 0))
        return;
    std::vector<media::Time> boundaries;
    double quarter = duration.toSeconds() / 4;
    // A video of 60 seconds gives the boundaries 15, 30, 45 and 60. The size test stops the loop
    // at four even if rounding in the sums would let a fifth one in.
    for (double t = quarter; t - quarter < duration.toSeconds() - 1e-9 && boundaries.size() < 4; t += quarter)
        boundaries.push_back(media::Time::seconds(t));
    std::weak_ptr<HVQVideoViewController> weak = self();
    // Counts crossings, not positions: the first boundary met logs 25, the next 50. The counter
    // belongs to this registration, so a new observer starts from 0 again.
    auto counter = std::make_shared<int>(0);
    m_percentageObserver = m_queuePlayer->addBoundaryTimeObserver(boundaries, [weak, counter] {
        *counter += 25;
        if (auto player = weak.lock(); player && player->currentContentItem())
            HVQVideoAnalytics::logPercentageViewed(*counter, player->analyticsForCurrentItem().get());
    });
}

void HVQVideoViewController::remove360PercentageTimeObserver()
{
    // Taken off the same player it was added to, so this must run before m_queuePlayer is moved or
    // replaced.
    if (m_percentageObserver && m_queuePlayer)
        m_queuePlayer->removeTimeObserver(m_percentageObserver);
    m_percentageObserver = 0;
}

// MARK: - The pre-roll

void HVQVideoViewController::observeAdItem()
{
    // Calling this twice adds nothing, as the list of observers is already filled. After a
    // handover the new owner's list is empty, so it registers its own callbacks.
    if (!m_adItem || !m_adItemObservers.empty())
        return;
    std::weak_ptr<HVQVideoViewController> weak = self();
    auto* raw = m_adItem->item.get();
    m_adItemObservers.push_back(
        m_adItem->item->addObserver([weak](media::PlayerItem& item, media::PlayerItem::Property property) {
            auto player = weak.lock();
            if (!player || property != media::PlayerItem::Property::Status)
                return;
            if (item.status() == media::ItemStatus::ReadyToPlay)
                player->adItemIsReady();
            else if (item.status() == media::ItemStatus::Failed)
                player->adItemDidFinish(false);
        }));
    // The item is passed as the sender, so the end or stall of the content that follows does not
    // count as the ad's.
    auto& center = core::NotificationCenter::defaultCenter();
    m_adNotifications.push_back(
        center.addObserver(media::PlayerItemDidPlayToEndTimeNotification, raw, [weak](core::Notification const&) {
            if (auto player = weak.lock())
                player->adItemDidFinish(true);
        }));
    m_adNotifications.push_back(
        center.addObserver(media::PlayerItemFailedToPlayToEndTimeNotification, raw, [weak](core::Notification const&) {
            if (auto player = weak.lock())
                player->adItemDidFinish(false);
        }));
    m_adNotifications.push_back(
        center.addObserver(media::PlayerItemPlaybackStalledNotification, raw, [weak](core::Notification const&) {
            if (auto player = weak.lock())
                player->adPlayerItemStalled();
        }));
}

// Needs m_adItem to be still set in order to reach the item, so it has to run before the member is
// reset or moved. Without an ad it only clears the lists.
void HVQVideoViewController::removeObserversForAdItem()
{
    if (m_adItem) {
        for (auto id : m_adItemObservers)
            m_adItem->item->removeObserver(id);
    }
    m_adItemObservers.clear();
    m_adNotifications.clear();
}

void HVQVideoViewController::adItemIsReady()
{
    if (!m_adItem)
        return;
    // Refused when the content became ready first and has already led to Ready; the next call then
    // goes from Ready to Playing all the same.
    transitionToState(HVQVideoPlayerStateReady);
    startPlayingAdItem();
    auto duration = m_adItem->item->duration();
    // Rounded to whole seconds, so 29.97 is reported as 30, and also given to the content item,
    // whose events name the length of the ad before it. This has to precede the start event, which
    // reads it.
    if (duration.isNumeric()) {
        double rounded = std::round(duration.toSeconds());
        m_adItem->adDuration = rounded;
        if (!m_items.empty())
            m_items.front().adDuration = rounded;
    }
    HVQVideoAnalytics::logStartForVideoAsset(analyticsForCurrentItem().get());
    if (m_adEventTracker) {
        m_adEventTracker->trackAdEvent(HVQVideoAdEventTypes::eventTypeForName("start"));
        m_adEventTracker->trackSlotImpression();
        m_adEventTracker->trackAdImpression();
    }
}

void HVQVideoViewController::startPlayingAdItem()
{
    // The rate is normally still 0 here; the rate observer updates the controls again once the ad
    // really runs.
    updateVideoOverlay(m_queuePlayer ? m_queuePlayer->rate() : 0);
    auto const& overlay = videoOverlayViewController();
    overlay->setTitle(m_adItem && m_adItem->asset->name ? *m_adItem->asset->name : std::string());
    overlay->shouldShowVisitAdvertiserButton(m_currentAdvertisingURL.has_value());
    transitionToState(HVQVideoPlayerStatePlaying);
}

// Reached from the ad's end, its failure, a skip and too many stalls. The first call resets
// m_adItem, so a second one returns at once and the closing events are not sent twice.
void HVQVideoViewController::adItemDidFinish(bool completed)
{
    if (!m_adItem)
        return;
    if (completed)
        HVQVideoAnalytics::logCompleteForVideoAsset(analyticsForCurrentItem().get());
    if (completed && m_adEventTracker) {
        m_adEventTracker->trackAdEvent(HVQVideoAdEventTypes::eventTypeForName("complete"));
        m_adEventTracker->trackAdEnd();
        m_adEventTracker->trackSlotEnd();
    }
    removeObserversForAdItem();
    m_adTimeObserver.reset();
    m_currentAdvertisingURL.reset();
    videoOverlayViewController()->shouldShowVisitAdvertiserButton(false);
    videoOverlayViewController()->shouldShowSkipAd(false);
    videoOverlayViewController()->setAdCountdownTimingText("");
    // The content follows the ad however it ended: played, skipped or failed.
    bool current = isPlayingAd();
    // The ad item is kept in a local because the next line drops the member. Whether it was
    // current had to be asked before that, since isPlayingAd reads m_adItem.
    auto ad = m_adItem->item;
    m_adItem.reset();
    // An ad that was playing is left by advancing; one that is not current is taken out of the
    // queue, or it could still come up later.
    if (current)
        m_queuePlayer->advanceToNextItem();
    else if (m_queuePlayer)
        m_queuePlayer->remove(*ad);
    videoOverlayViewController()->prepareForNewVideoContent();
    // Content that became ready during the ad was reported while the ad was current, and
    // contentItemIsReady did not start it. Nothing will report it a second time, so the call is
    // made by hand here.
    if (auto const* content = currentContentItem();
        content && content->item->status() == media::ItemStatus::ReadyToPlay)
        contentItemIsReady(*content->item);
}

void HVQVideoViewController::adPlayerItemStalled()
{
    if (!m_adItem || !m_queuePlayer || m_queuePlayer->status() != media::ItemStatus::ReadyToPlay)
        return;
    // The local keeps the item alive, since adItemDidFinish at the end of this method drops the
    // member.
    auto item = m_adItem->item;
    transitionToState(HVQVideoPlayerStateStalled);
    if (item->status() != media::ItemStatus::ReadyToPlay)
        return;
    HVQVideoAnalytics::logStallEventForVideoAsset(analyticsForCurrentItem().get());
    // From 5,000,000 six stalls halve the limit down to 78,125, each followed by another attempt
    // to play. The seventh finds it no longer above 100,000 and gives the ad up in favour of the
    // content.
    if (item->preferredPeakBitRate() > 100'000) {
        item->setPreferredPeakBitRate(item->preferredPeakBitRate() / 2);
        transitionToState(HVQVideoPlayerStatePlaying);
    } else {
        adItemDidFinish(false);
    }
}

// Both times are rounded to whole seconds first, so the countdown moves in steps of one. With a
// minimum length of 15 and a wait of 5 set, a 30-second ad at second 2 counts down from 3 and
// offers the skip button from second 5. A 10-second ad shows neither.
void HVQVideoViewController::updateAdControls(double duration, double now)
{
    HVQVideoAdDurationFormatter formatter;
    double D = std::nearbyint(duration), T = std::nearbyint(now);
    auto const& overlay = videoOverlayViewController();
    if (D >= m_minimumAdDurationToAllowAdSkipping) {
        if (T >= m_minimumAdPlaybackTimeToEnableAdSkipping) {
            overlay->shouldShowSkipAd(true);
            overlay->setAdCountdownTimingText("");
        } else {
            overlay->shouldShowSkipAd(false);
            overlay->setAdCountdownTimingText(
                "-" + formatter.stringWithTimeInterval(m_minimumAdPlaybackTimeToEnableAdSkipping - T));
        }
    } else {
        overlay->shouldShowSkipAd(false);
        overlay->setAdCountdownTimingText("");
    }
}

void HVQVideoViewController::observeItem(ContentItem const& content)
{
    std::weak_ptr<HVQVideoViewController> weak = self();
    auto* raw = content.item.get();
    // The raw pointer is just a key for comparing; m_items owns the item.
    if (std::none_of(m_itemObservers.begin(), m_itemObservers.end(), [&](auto const& o) { return o.first == raw; })) {
        auto id = content.item->addObserver([weak](media::PlayerItem& item, media::PlayerItem::Property property) {
            auto player = weak.lock();
            if (!player)
                return;
            if (property == media::PlayerItem::Property::Status) {
                if (item.status() == media::ItemStatus::ReadyToPlay)
                    player->contentItemIsReady(item);
                else if (item.status() == media::ItemStatus::Failed)
                    player->contentItemDidFinish(item, false);
            } else if (property == media::PlayerItem::Property::PlaybackLikelyToKeepUp) {
                // A stalled player resumes by itself when enough data has arrived. Other states
                // are left alone, so a paused video does not start because its buffer filled.
                if (item.isPlaybackLikelyToKeepUp() && player->m_state == HVQVideoPlayerStateStalled)
                    player->transitionToState(HVQVideoPlayerStatePlaying);
            }
        });
        m_itemObservers.emplace_back(raw, id);
    }
    auto& center = core::NotificationCenter::defaultCenter();
    m_itemNotifications.push_back(
        center.addObserver(media::PlayerItemDidPlayToEndTimeNotification, raw, [weak, raw](core::Notification const&) {
            if (auto player = weak.lock())
                player->contentItemDidFinish(*raw, true);
        }));
    m_itemNotifications.push_back(
        center.addObserver(media::PlayerItemPlaybackStalledNotification, raw, [weak](core::Notification const&) {
            if (auto player = weak.lock()) {
                HVQVideoAnalytics::logStallEventForVideoAsset(player->analyticsForCurrentItem().get());
                player->transitionToState(HVQVideoPlayerStateStalled);
            }
        }));
    // The rate and time observers sit on the player, not on the item, so one of each is enough
    // however many items are observed.
    if (!m_rateObserver) {
        m_rateObserver = m_queuePlayer->addObserver([weak](media::Player& queue, media::Player::Property property) {
            auto player = weak.lock();
            if (!player || property != media::Player::Property::Rate)
                return;
            player->updateVideoOverlay(queue.rate());
            // The flag makes one start give one begin notice, although the rate may change again
            // during playback. Other players listen for this notice and stop.
            if (queue.rate() >= 1 && player->m_awaitingBegin) {
                player->m_awaitingBegin = false;
                core::NotificationCenter::defaultCenter().post(
                    HVQVideoViewControllerPlaybackDidBeginNotification, player.get());
            }
        });
    }
    if (!m_periodicObserver) {
        m_periodicObserver = m_queuePlayer->addPeriodicTimeObserver(0.25, [weak](media::Time) {
            if (auto player = weak.lock())
                player->updateTimeLabels();
        });
    }
}

// Finds the owner of each observed item through m_items, so it must run before that list is
// cleared or moved. Ids are set to 0 afterwards, which lets observeItem register anew and makes a
// second call harmless.
void HVQVideoViewController::removeAllObservers()
{
    for (auto const& [item, id] : m_itemObservers) {
        for (auto const& content : m_items) {
            if (content.item.get() == item)
                content.item->removeObserver(id);
        }
    }
    m_itemObservers.clear();
    m_itemNotifications.clear();
    if (m_queuePlayer) {
        if (m_rateObserver)
            m_queuePlayer->removeObserver(m_rateObserver);
        if (m_periodicObserver)
            m_queuePlayer->removeTimeObserver(m_periodicObserver);
    }
    m_rateObserver = m_periodicObserver = 0;
    remove360PercentageTimeObserver();
}

// Null during a pre-roll, with an empty queue and before a player exists; a result therefore also
// proves that m_queuePlayer is set. The pointer leads into m_items and is invalid once that list
// changes.
HVQVideoViewController::ContentItem const* HVQVideoViewController::currentContentItem() const
{
    auto current = m_queuePlayer ? m_queuePlayer->currentItem() : nullptr;
    for (auto const& content : m_items) {
        if (current && content.item == current)
            return &content;
    }
    return nullptr;
}

void HVQVideoViewController::contentItemIsReady(media::PlayerItem& item)
{
    // The content can be ready while the ad is still current. It is then not started and no event
    // is sent; adItemDidFinish calls this method again when the ad is over.
    bool current = m_queuePlayer && m_queuePlayer->currentItem().get() == &item;
    // After a pre-roll the player is already playing: the content follows on.
    if (m_state == HVQVideoPlayerStatePlaying || m_state == HVQVideoPlayerStateStalled) {
        if (current)
            startPlayingContentItem(item);
    } else {
        transitionToState(HVQVideoPlayerStateReady);
        // The state is tested again because the transition may have been refused, for example
        // while Paused, and then nothing should start.
        if (m_state == HVQVideoPlayerStateReady && current)
            startPlayingContentItem(item);
    }
    if (current) {
        add360PercentageTimeObserver();
        HVQVideoAnalytics::logStartForVideoAsset(analyticsForCurrentItem().get());
        if (m_adEventTracker)
            m_adEventTracker->trackContentImpression();
    }
}

void HVQVideoViewController::startPlayingContentItem(media::PlayerItem&)
{
    // Coming from an ad the state is Playing already and the last line is refused, but the title
    // and the controls still change over to the content.
    updateVideoOverlay(m_queuePlayer ? m_queuePlayer->rate() : 0);
    auto const* content = currentContentItem();
    videoOverlayViewController()->setTitle(content ? content->videoName : std::string());
    videoOverlayViewController()->shouldShowVisitAdvertiserButton(false);
    transitionToState(HVQVideoPlayerStatePlaying);
}

void HVQVideoViewController::contentItemDidFinish(media::PlayerItem& item, bool completed)
{
    // An item with an error ends the whole list here, with an alert, instead of going on to the
    // next asset. Observers go first, so no further report of the failed item comes in.
    if (!completed && item.error()) {
        removeAllObservers();
        transitionToState(HVQVideoPlayerStateStopped);
        showVideoErrorAlert();
        return;
    }
    // The event and the notice must precede playNextAsset and the Completed state, as both change
    // m_current and the id sent would be that of another video.
    if (completed && m_state == HVQVideoPlayerStatePlaying) {
        HVQVideoAnalytics::logCompleteForVideoAsset(analyticsForCurrentItem().get());
        core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackDidFinishNotification, this,
            core::Value::dictionary(
                { { std::string(HVQVideoViewControllerVideoIDKey), core::Value(currentVideoAsset()->videoID()) } }));
    }
    videoOverlayViewController()->prepareForNewVideoContent();
    // Compared before the observers are removed and the next asset is loaded, since loading
    // empties m_items.
    bool last = !m_items.empty() && m_items.back().item.get() == &item;
    removeAllObservers();
    if (last) {
        if (canPlayNextAsset())
            playNextAsset();
        else
            concludeFinalAsset();
    }
}

// The counterpart does not enter the final state itself. It passes the target to
// exitFullScreenModeAnimated, and the inline player takes it on when the video is back.
void HVQVideoViewController::dismissCurrentAssetFollowingPlaybackCompletion(bool completed)
{
    removeAllObservers();
    int target = completed ? HVQVideoPlayerStateCompleted : HVQVideoPlayerStateStopped;
    if (controllerIsFullScreenModeForInlinePlayer())
        exitFullScreenModeAnimated(true, target);
    else
        transitionToState(target);
}

// MARK: - Full screen

bool HVQVideoViewController::isPresentingFullScreenVideoViewController() const
{
    // The screen that holds this player presents it on this player's behalf.
    auto presented = m_fullScreenCounterpart.lock();
    // Asks for all three: the counterpart still exists, is on screen, and belongs to this player.
    return presented && presented->presentingViewController() && presented->m_inlinePlayer.lock().get() == this;
}

void HVQVideoViewController::enterFullScreenModeAnimated(bool animated, int state)
{
    if (controllerIsFullScreenModeForInlinePlayer())
        return;
    // The counterpart shares the asset objects, so the positions and flags written by either
    // instance are seen by both. It loads nothing itself; the running player is moved to it during
    // the presentation.
    auto counterpart = core::make<HVQVideoViewController>(m_assets, m_context, m_origin, m_networkClient);
    counterpart->m_style = HVQVideoPlayerStyleFullScreen;
    counterpart->m_inlinePlayer = self();
    // The state to take up after the handover: a video paused at the tap is paused again in full
    // screen, and a playing one goes on.
    counterpart->m_stateAfterTransitioning = state;
    counterpart->m_current = m_current;
    // Our own transition: the counterpart grows out of this player's frame
    // and takes the video over on the way (HVQFullScreenAnimationController).
    counterpart->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    counterpart->setTransitioningDelegate(std::static_pointer_cast<ui::ViewControllerTransitioningDelegate>(self()));
    // Both links between the two players are weak, so neither keeps the other alive.
    m_fullScreenCounterpart = counterpart;
    presentViewController(counterpart, animated);
}

void HVQVideoViewController::exitFullScreenModeAnimated(bool animated, int state)
{
    // Does nothing unless this is a counterpart whose inline player still exists, because the
    // video needs somewhere to go. The state is left with the inline player, which is the target
    // of the handover this time.
    auto inlinePlayer = m_inlinePlayer.lock();
    if (!inlinePlayer || m_style != HVQVideoPlayerStyleFullScreen)
        return;
    inlinePlayer->m_stateAfterTransitioning = state;
    // The dismissal shrinks this view onto the inline player and hands the video back at its end.
    dismissViewController(animated);
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
HVQVideoViewController::animationControllerForPresentedController(
    ui::ViewController& presented, ui::ViewController&, ui::ViewController&)
{
    // Only this player's own counterpart gets the custom animation. For another presented
    // controller null is returned, which means the standard one.
    auto* counterpart = dynamic_cast<HVQVideoViewController*>(&presented);
    if (!counterpart || counterpart->m_inlinePlayer.lock().get() != this)
        return nullptr;
    if (!m_fullScreenAnimationController)
        m_fullScreenAnimationController = std::make_shared<HVQFullScreenAnimationController>();
    m_fullScreenAnimationController->setSourceViewController(self());
    m_fullScreenAnimationController->setPresenting(true);
    return m_fullScreenAnimationController;
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
HVQVideoViewController::animationControllerForDismissedController(ui::ViewController& dismissed)
{
    auto* counterpart = dynamic_cast<HVQVideoViewController*>(&dismissed);
    auto inlinePlayer = counterpart ? counterpart->m_inlinePlayer.lock() : nullptr;
    if (!inlinePlayer)
        return nullptr;
    if (!m_fullScreenAnimationController)
        m_fullScreenAnimationController = std::make_shared<HVQFullScreenAnimationController>();
    // The source is the inline player in both directions, and setPresenting alone tells growing
    // from shrinking.
    m_fullScreenAnimationController->setSourceViewController(inlinePlayer);
    m_fullScreenAnimationController->setPresenting(false);
    return m_fullScreenAnimationController;
}

void HVQVideoViewController::prepareForFullScreenPresentation()
{
    // The inline player holds the time; the counterpart takes everything over.
    transitionToState(HVQVideoPlayerStateTransitioning);
    if (m_overlay && m_overlay->parentViewController() == this)
        m_overlay->prepareForFullScreenPresentation();
    core::NotificationCenter::defaultCenter().post(
        HVQVideoViewControllerPlaybackEnteredFullscreenNotification, currentVideoAsset().get());
}

void HVQVideoViewController::prepareForFullScreenDismissal()
{
    transitionToState(HVQVideoPlayerStateTransitioning);
    // On the way back the camera of a 360-degree video turns as inline again.
    if (m_cameraController)
        m_cameraController->setAllowedPanGesturePanningAxes(HVQ360PanningAxesHorizontal);
    if (m_overlay && m_overlay->parentViewController() == this)
        m_overlay->prepareForFullScreenDismissal();
}

void HVQVideoViewController::customFullScreenPresentationAnimation()
{
    if (m_overlay && m_overlay->parentViewController() == this)
        m_overlay->customFullScreenPresentationAnimation();
    // Full screen the whole picture shows; inline it fills its frame.
    if (m_playerViewController)
        m_playerViewController->setVideoGravity(m_style == HVQVideoPlayerStyleFullScreen ? 0 : 1);
}

void HVQVideoViewController::customFullScreenDismissalAnimation()
{
    if (m_overlay && m_overlay->parentViewController() == this)
        m_overlay->customFullScreenDismissalAnimation();
    if (m_playerViewController)
        m_playerViewController->setVideoGravity(1);
}

void HVQVideoViewController::transferViewsAndPropertiesToViewController(ui::ViewController& target)
{
    if (auto* player = dynamic_cast<HVQVideoViewController*>(&target))
        transferViewsAndPropertiesToViewController(*player);
}

// Moves a running video to the target without reloading it. Everything is first detached from this
// instance, then moved, then wired to the target, and only then does the target change to its
// final state. Afterwards this instance has no player, surface, overlay or items.
void HVQVideoViewController::transferViewsAndPropertiesToViewController(HVQVideoViewController& target)
{
    // Must come first: loading the view takes a new target from Unknown to Initialized, and
    // Unknown leads nowhere else, so the transitions below would all be refused.
    target.loadViewIfNeeded();
    target.m_delegate = m_delegate;
    target.transitionToState(HVQVideoPlayerStateTransitioning);
    target.m_pauseTime = m_pauseTime;
    target.m_adType = m_adType;
    target.m_videoSource = m_videoSource;
    target.m_videoEnvironment = m_videoEnvironment;
    target.m_minimumPlaybackTimeForRewind = m_minimumPlaybackTimeForRewind;
    target.m_displayEndSlate = m_displayEndSlate;

    removeObserverForController();
    // Has to happen while m_queuePlayer and m_items are still here, since they are needed to take
    // the observers off. Left on, they would go on calling this instance.
    removeAllObservers();
    // The views leave their old parent before they are moved, so showVideoPlayer finds them
    // without one and adds them to the target.
    if (m_playerViewController && m_playerViewController->parentViewController() == this) {
        m_playerViewController->willMoveToParentViewController(nullptr);
        m_playerViewController->view()->removeFromSuperview();
        m_playerViewController->removeFromParentViewController();
    }
    if (m_overlay && m_overlay->parentViewController() == this) {
        m_overlay->willMoveToParentViewController(nullptr);
        m_overlay->view()->removeFromSuperview();
        m_overlay->removeFromParentViewController();
    }
    // The camera was built on this instance's view and cannot be moved; setup360Camera makes the
    // target one of its own further down.
    m_cameraController.reset();
    target.m_playerViewController = std::move(m_playerViewController);
    if (target.m_playerViewController)
        target.m_playerViewController->setDelegate(
            std::static_pointer_cast<HVQQueuePlayerViewControllerDelegate>(target.self()));
    target.m_surface = std::move(m_surface);
    target.m_overlay = std::move(m_overlay);
    if (target.m_overlay)
        target.m_overlay->setDelegate(std::static_pointer_cast<HVQVideoOverlayViewControllerDelegate>(target.self()));
    target.m_queuePlayer = std::move(m_queuePlayer);
    target.m_items = std::move(m_items);
    m_items.clear();
    // The ad's observers hold this instance, so they are removed before the item is moved;
    // target.observeAdItem then adds new ones that report to the target.
    removeObserversForAdItem();
    target.m_adItem = std::move(m_adItem);
    m_adItem.reset();
    target.m_adEventTracker = std::move(m_adEventTracker);
    target.m_adTimeObserver = std::move(m_adTimeObserver);
    target.m_currentAdvertisingURL = std::exchange(m_currentAdvertisingURL, std::nullopt);
    target.m_adEnvironment = m_adEnvironment;
    target.observeAdItem();
    target.m_current = m_current;

    // Follows the move of the surface, because the new camera is built on it.
    target.setup360Camera(m_geometry == 1);
    target.addObserverForController();
    // observeItem registers on the queue player without testing it, hence the guard for a handover
    // with nothing loaded.
    if (target.m_queuePlayer) {
        for (auto const& item : target.m_items)
            target.observeItem(item);
    }
    if (auto const* content = target.currentContentItem())
        target.videoOverlayViewController()->setTitle(content->videoName);
    // Ready puts the moved views into the target, and it is the state from which Playing, Paused,
    // Stopped and Completed can all be entered. For a video that was playing, the last line then
    // leads to Playing.
    target.transitionToState(HVQVideoPlayerStateReady);
    target.transitionToState(target.m_stateAfterTransitioning);
}

void HVQVideoViewController::concludeFinalAsset() { dismissCurrentAssetFollowingPlaybackCompletion(true); }

void HVQVideoViewController::stopCurrentAsset() { dismissCurrentAssetFollowingPlaybackCompletion(false); }

// With three assets, index 0 has no previous one and index 2 no next one; a single asset has
// neither.
bool HVQVideoViewController::canPlayPreviousAsset() const { return m_assets.size() >= 2 && m_current != 0; }

bool HVQVideoViewController::canPlayNextAsset() const
{
    return m_assets.size() >= 2 && m_current + 1 < m_assets.size();
}

// The index moves before the load, since the transition to Loading reads the resume position of
// the asset that is now current.
void HVQVideoViewController::playPreviousAsset()
{
    if (!canPlayPreviousAsset())
        return;
    --m_current;
    preparePlayerForVideoAsset(currentVideoAsset());
}

void HVQVideoViewController::playNextAsset()
{
    if (!canPlayNextAsset())
        return;
    ++m_current;
    preparePlayerForVideoAsset(currentVideoAsset());
}

// Shown only from a view that is in a window, because an alert cannot be presented from one that
// is off screen. Inline the button just closes the alert.
void HVQVideoViewController::showVideoErrorAlert()
{
    if (!viewIfLoaded() || !viewIfLoaded()->window())
        return;
    auto& bundle = core::Bundle::main();
    auto alert = core::make<ui::AlertController>(bundle.localizedString("Video Playback Error", ""),
        bundle.localizedString("This video is not currently available.", ""), ui::AlertControllerStyle::Alert);
    std::weak_ptr<HVQVideoViewController> weak = self();
    alert->addAction(std::make_shared<ui::AlertAction>("OK", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
        if (auto player = weak.lock(); player && player->m_style == HVQVideoPlayerStyleFullScreen)
            player->dismissViewController(true);
    }));
    presentViewController(alert, true);
}

// MARK: - Owners

bool HVQVideoViewController::isPlayingForward() const
{
    return m_queuePlayer && m_queuePlayer->status() == media::ItemStatus::ReadyToPlay && m_queuePlayer->rate() > 0;
}

double HVQVideoViewController::volume() const { return m_queuePlayer ? m_queuePlayer->volume() : 1.0; }

// Plays on only if the table allows it, something is queued and the picture is in this view.
// Otherwise the asset is loaded anew: from Stopped, for example, Playing cannot be entered
// directly.
void HVQVideoViewController::resumePlaybackIfPossible()
{
    if (canTransitionToState(HVQVideoPlayerStatePlaying) && m_queuePlayer && !m_queuePlayer->items().empty()
        && videoPlayerIsVisible()) {
        transitionToState(HVQVideoPlayerStatePlaying);
        return;
    }
    preparePlayerForVideoAsset(currentVideoAsset());
}

// Suspended can be entered only from Playing, so a video the viewer paused stays Paused and is not
// restarted when the view or the application comes back.
void HVQVideoViewController::autopausePlayback() { transitionToState(HVQVideoPlayerStateSuspended); }

void HVQVideoViewController::adjustPlaybackVolume(double volume)
{
    if (m_queuePlayer)
        m_queuePlayer->setVolume(float(std::clamp(volume, 0.0, 1.0)));
}

void HVQVideoViewController::updatePosterImage(std::shared_ptr<gfx::Image const> image, bool animated)
{
    // May be called before the view is loaded, as the poster is made on demand; setupPosterView
    // then finds the still and need not fetch one.
    posterView()->setPosterImage(std::move(image), animated);
}

std::shared_ptr<gfx::Image const> HVQVideoViewController::posterImage() const
{
    return m_poster ? m_poster->posterImage() : nullptr;
}

void HVQVideoViewController::play()
{
    // Loading the view takes a new player from Unknown to Initialized. Without it the tap handler
    // below would find a state it ignores, and nothing would play.
    loadViewIfNeeded();
    if (m_state == HVQVideoPlayerStatePaused || m_state == HVQVideoPlayerStateSuspended)
        transitionToState(HVQVideoPlayerStatePlaying);
    else if (m_state != HVQVideoPlayerStatePlaying && m_state != HVQVideoPlayerStateLoading)
        posterViewWasTapped(*posterView());
}

void HVQVideoViewController::pause() { transitionToState(HVQVideoPlayerStatePaused); }

// MARK: - Notifications

void HVQVideoViewController::viewDidAppear(bool)
{
    // Undoes what viewWillDisappear did. A video paused by hand is not Suspended and stays as it
    // is.
    addObserverForController();
    if (m_state == HVQVideoPlayerStateSuspended)
        transitionToState(HVQVideoPlayerStatePlaying);
}

void HVQVideoViewController::viewWillDisappear(bool)
{
    // isPlayingForward is false once the player has been handed over, so a video that went to full
    // screen is not suspended by the inline view.
    if (m_style == HVQVideoPlayerStyleInline && isPlayingForward())
        autopausePlayback();
}

void HVQVideoViewController::viewDidDisappear(bool) { removeObserverForController(); }

void HVQVideoViewController::addObserverForController()
{
    // Both viewDidAppear and the handover call this; the guard keeps one set of observers, or each
    // notice would be answered twice.
    if (!m_controllerObservers.empty())
        return;
    std::weak_ptr<HVQVideoViewController> weak = self();
    auto& center = core::NotificationCenter::defaultCenter();
    m_controllerObservers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidBeginNotification, nullptr, [weak](core::Notification const& n) {
            // The sender is left out, as it would stop itself. With two players on a page, the
            // start of the second moves the first from Playing to Stopped, which records its
            // position for later.
            if (auto player = weak.lock(); player && n.object != player.get())
                player->transitionToState(HVQVideoPlayerStateStopped);
        }));
    m_controllerObservers.push_back(
        center.addObserver("HVQVideoViewControllerShouldPauseNotification", nullptr, [weak](core::Notification const&) {
            if (auto player = weak.lock())
                player->autopausePlayback();
        }));
    m_controllerObservers.push_back(
        center.addObserver(ui::ApplicationDidEnterBackgroundNotification, nullptr, [weak](core::Notification const&) {
            if (auto player = weak.lock())
                player->transitionToState(HVQVideoPlayerStateSuspended);
        }));
    m_controllerObservers.push_back(
        center.addObserver(ui::ApplicationDidBecomeActiveNotification, nullptr, [weak](core::Notification const&) {
            auto player = weak.lock();
            // Only a player that was suspended comes back, and only if its item can still play.
            if (player && player->m_queuePlayer && player->m_queuePlayer->status() == media::ItemStatus::ReadyToPlay
                && player->m_state == HVQVideoPlayerStateSuspended)
                player->resumePlaybackIfPossible();
        }));
}

void HVQVideoViewController::removeObserverForController() { m_controllerObservers.clear(); }

// MARK: - Overlay

void HVQVideoViewController::updateVideoOverlay(float rate)
{
    stopVideoOverlayAutohideTimer();
    bool ad = isPlayingAd();
    // Scrubbing pauses the player, so its rate is 0, but it keeps the play status and the controls
    // do not flicker during a drag. A negative rate gives Unknown.
    int status = m_state == HVQVideoPlayerStateScrubbing || rate > 0
        ? (ad ? HVQVideoPlaybackStatusAdPlay : HVQVideoPlaybackStatusContentPlay)
        : rate == 0 ? (ad ? HVQVideoPlaybackStatusAdPause : HVQVideoPlaybackStatusContentPause)
                    : HVQVideoPlaybackStatusUnknown;
    videoOverlayViewController()->setPlaybackStatus(status);
    startVideoOverlayAutohideTimer();
}

// Runs every quarter of a second while playing and after a finished seek. At 30 of 120 seconds the
// progress is 0.25, and a loaded value of 60 gives a buffer of 0.5; both are clamped because
// reported times can run past the length.
void HVQVideoViewController::updateTimeLabels()
{
    auto item = m_queuePlayer ? m_queuePlayer->currentItem() : nullptr;
    if (!item || !m_overlay)
        return;
    HVQVideoAdDurationFormatter formatter;
    double now = m_queuePlayer->currentTime().isNumeric() ? m_queuePlayer->currentTime().toSeconds() : 0;
    auto duration = item->duration();
    // Progress only against a known, positive length: a live stream or an
    // item still loading has none, and a division by it would give NaN.
    bool known = duration.isNumeric() && duration.toSeconds() > 0;
    if (isPlayingAd()) {
        if (known)
            updateAdControls(duration.toSeconds(), now);
        else
            m_overlay->shouldShowSkipAd(false);
    }
    m_overlay->setLeadingTimingText(formatter.stringWithTimeInterval(now));
    m_overlay->setTrailingTimingText(known ? formatter.stringWithTimeInterval(duration.toSeconds()) : "--:--");
    m_overlay->setPlaybackProgress(known ? std::clamp(now / duration.toSeconds(), 0.0, 1.0) : 0, false);
    auto loaded = item->loadedTimeRange();
    m_overlay->setBufferingProgress(
        known && loaded ? std::clamp(loaded->second / duration.toSeconds(), 0.0, 1.0) : 0, false);
}

// Restarts the wait from zero on each call, so controls in use stay visible. In other states than
// Playing it only cancels, and the controls remain.
void HVQVideoViewController::startVideoOverlayAutohideTimer()
{
    stopVideoOverlayAutohideTimer();
    if (m_state != HVQVideoPlayerStatePlaying)
        return;
    std::weak_ptr<HVQVideoViewController> weak = self();
    m_autohideTimer = core::Timer::scheduled(overlayAutohideSeconds, false, [weak](core::Timer&) {
        auto player = weak.lock();
        if (!player)
            return;
        player->m_autohideTimer.reset();
        // A slow fade, so the reader sees them go.
        if (player->m_state == HVQVideoPlayerStatePlaying)
            player->videoOverlayViewController()->showControls(false, true, 1.0);
    });
}

// Safe to call without a timer. Invalidating before the reset stops a timer that something else
// may still hold.
void HVQVideoViewController::stopVideoOverlayAutohideTimer()
{
    if (m_autohideTimer)
        m_autohideTimer->invalidate();
    m_autohideTimer.reset();
}

// currentContentItem goes first: it is null without a player, so the time is not read from a
// missing one. During an ad the answer is false.
bool HVQVideoViewController::canRewindCurrentItem() const
{
    return currentContentItem() && m_queuePlayer->currentTime().toSeconds() > m_minimumPlaybackTimeForRewind;
}

// Expects a player, which the check in canRewindCurrentItem ensures. An interrupted seek changes
// nothing here, since the position and labels would be wrong.
void HVQVideoViewController::replayCurrentItemFromStart()
{
    std::weak_ptr<HVQVideoViewController> weak = self();
    m_queuePlayer->seek(media::Time::zero(), [weak](bool finished) {
        auto player = weak.lock();
        if (!player || !finished)
            return;
        player->m_seeking = false;
        player->m_pauseTime = player->m_queuePlayer->currentTime();
        player->updateTimeLabels();
    });
}

void HVQVideoViewController::videoOverlayViewControllerDidPerformTapAction(
    HVQVideoOverlayViewController&, int action, ui::Control*)
{
    // Any tap cancels the pending hiding; a state change or the background tap starts it again.
    stopVideoOverlayAutohideTimer();
    switch (action) {
    case HVQVideoOverlayTapActionPlay:
        // Tested before the transition, which would change m_state to Playing. Only a return from
        // a pause counts as a resume.
        if (m_state == HVQVideoPlayerStatePaused || m_state == HVQVideoPlayerStateSuspended)
            HVQVideoAnalytics::logResumeForVideoAsset(analyticsForCurrentItem().get());
        transitionToState(HVQVideoPlayerStatePlaying);
        break;
    case HVQVideoOverlayTapActionPause:
        HVQVideoAnalytics::logPauseForVideoAsset(analyticsForCurrentItem().get());
        transitionToState(HVQVideoPlayerStatePaused);
        break;
    case HVQVideoOverlayTapActionRewind:
        // With a threshold of 3 seconds, a tap at second 10 starts the video over, and a tap at
        // second 2 goes to the previous asset. On the first asset the early tap does nothing.
        if (canRewindCurrentItem()) {
            HVQVideoAnalytics::logContentVideoRewindForVideoAsset(analyticsForCurrentItem().get());
            replayCurrentItemFromStart();
        } else if (canPlayPreviousAsset()) {
            HVQVideoAnalytics::logContentSkippedToPreviousForVideoAsset(analyticsForCurrentItem().get());
            if (m_queuePlayer)
                m_queuePlayer->removeAllItems();
            playPreviousAsset();
        }
        break;
    case HVQVideoOverlayTapActionForward:
        if (canPlayNextAsset()) {
            HVQVideoAnalytics::logContentSkippedToNextForVideoAsset(analyticsForCurrentItem().get());
            // Emptying the queue ends the current video at once, before the next one is fetched.
            // The event is logged before that, while the item is still current.
            if (m_queuePlayer)
                m_queuePlayer->removeAllItems();
            playNextAsset();
        }
        break;
    case HVQVideoOverlayTapActionFullScreen:
        if (controllerIsFullScreenModeForInlinePlayer())
            HVQVideoAnalytics::logExitFullscreenPlaybackForVideoAsset(analyticsForCurrentItem().get());
        else
            HVQVideoAnalytics::logEnterFullscreenPlaybackForVideoAsset(analyticsForCurrentItem().get());
        // m_state is passed on before the presentation changes it to Transitioning, so the other
        // player can take up the same state.
        if (controllerIsFullScreenModeForInlinePlayer())
            exitFullScreenModeAnimated(true, m_state);
        else
            enterFullScreenModeAnimated(true, m_state);
        break;
    case HVQVideoOverlayTapActionDismiss:
        HVQVideoAnalytics::logDismissedForVideoAsset(analyticsForCurrentItem().get());
        stopCurrentAsset();
        break;
    case HVQVideoOverlayTapActionShare:
        HVQVideoAnalytics::logContentVideoShareForVideoAsset(analyticsForCurrentItem().get());
        autopausePlayback();
        if (auto d = m_delegate.lock())
            d->videoViewControllerDidTapShare(*this);
        break;
    case HVQVideoOverlayTapActionBackgroundTap:
        startVideoOverlayAutohideTimer();
        break;
    case HVQVideoOverlayTapActionSkipAd:
        if (isPlayingAd()) {
            // Logged before adItemDidFinish drops the ad, or the event would describe the content.
            // Passing false keeps the skip from being reported as a completed ad.
            HVQVideoAnalytics::logAdSkippedForVideoAsset(analyticsForCurrentItem().get());
            adItemDidFinish(false);
        }
        break;
    case HVQVideoOverlayTapActionVisitAdvertiser:
        // Playback is suspended first, so leaving for the advertiser's page does not let the ad
        // run on; it resumes when the player appears again or the application becomes active.
        autopausePlayback();
        HVQVideoAnalytics::logAdVisitAdvertiserForVideoAsset(analyticsForCurrentItem().get());
        if (auto d = m_delegate.lock(); d && m_currentAdvertisingURL)
            d->videoViewControllerDidTapVisitAdvertiserURL(*this, *m_currentAdvertisingURL);
        break;
    default:
        break;
    }
}

void HVQVideoViewController::videoOverlayViewControllerDidStartScrubbing(HVQVideoOverlayViewController&)
{
    // Both time observers pause for the drag: the quarter marks would count jumps as viewing, and
    // the quarter-second updates would pull the slider away from the finger.
    remove360PercentageTimeObserver();
    if (m_queuePlayer && m_periodicObserver) {
        m_queuePlayer->removeTimeObserver(m_periodicObserver);
        m_periodicObserver = 0;
    }
    transitionToState(HVQVideoPlayerStateScrubbing);
}

void HVQVideoViewController::videoOverlayViewControllerDidScrubToValue(HVQVideoOverlayViewController&, double value)
{
    // Values that arrive while a seek is running are dropped, so a fast drag does not pile up
    // seeks. The value is a fraction of the length: 0.25 of 120 seconds seeks to 30.
    if (m_seeking || !m_queuePlayer)
        return;
    m_seeking = true;
    auto item = m_queuePlayer->currentItem();
    double duration = item && item->duration().isNumeric() ? item->duration().toSeconds() : 0;
    if (duration == 0)
        return;
    std::weak_ptr<HVQVideoViewController> weak = self();
    m_queuePlayer->seek(media::Time::seconds(value * duration), [weak](bool finished) {
        auto player = weak.lock();
        if (!player)
            return;
        player->m_seeking = false;
        if (finished) {
            player->m_pauseTime = player->m_queuePlayer->currentTime();
            player->updateTimeLabels();
        }
    });
}

void HVQVideoViewController::videoOverlayViewControllerDidEndScrubbing(HVQVideoOverlayViewController&)
{
    // Counted again from here: the first quarter crossed after a scrub logs 25.
    add360PercentageTimeObserver();
    // Returns to Playing, Paused or Stalled. Back in Playing, the player starts from where the
    // drag left it, since the stored resume position is used only after Ready.
    transitionToState(m_stateBeforeScrubbing);
    if (m_queuePlayer && !m_periodicObserver) {
        std::weak_ptr<HVQVideoViewController> weak = self();
        m_periodicObserver = m_queuePlayer->addPeriodicTimeObserver(0.25, [weak](media::Time) {
            if (auto player = weak.lock())
                player->updateTimeLabels();
        });
    }
    // No row of the table allows Unknown, so an end without a matching start changes no state.
    m_stateBeforeScrubbing = HVQVideoPlayerStateUnknown;
    m_seeking = false;
}

// MARK: - Poster

void HVQVideoViewController::restartFromFirstAsset()
{
    m_current = 0;
    // Both values are cleared before the load, which reads them: the video then starts at 0 and
    // may be given a pre-roll again.
    currentVideoAsset()->setPartiallyPlayed(false);
    currentVideoAsset()->setPlayedDuration(0);
    preparePlayerForVideoAsset(currentVideoAsset());
}

void HVQVideoViewController::posterViewWasTapped(HVQVideoPosterView&)
{
    // Finished and fresh players start with the first asset; a stopped one stays with the current
    // asset. In other states the tap is ignored.
    if (m_state == HVQVideoPlayerStateCompleted || m_state == HVQVideoPlayerStateInitialized) {
        restartFromFirstAsset();
    } else if (m_state == HVQVideoPlayerStateStopped) {
        auto item = m_queuePlayer ? m_queuePlayer->currentItem() : nullptr;
        if (item && item->status() == media::ItemStatus::ReadyToPlay && !m_items.empty()) {
            // Observers may have been removed on the way to Stopped, so the kept item is observed
            // again. The step through Ready is required because Stopped does not lead to Playing,
            // and it also brings the picture back and seeks if need be.
            observeItem(m_items.front());
            transitionToState(HVQVideoPlayerStateReady);
            transitionToState(HVQVideoPlayerStatePlaying);
        } else {
            preparePlayerForVideoAsset(currentVideoAsset());
        }
    }
}

void HVQVideoViewController::posterViewDidTapReplayButton(HVQVideoPosterView&, ui::Button&) { restartFromFirstAsset(); }

void HVQVideoViewController::posterViewDidTapShareButton(HVQVideoPosterView&, ui::Button& button)
{
    // Uses the same path as the overlay's share button, so the event and the delegate call are the
    // same. The suspension in it has no effect when nothing is playing.
    videoOverlayViewControllerDidPerformTapAction(
        *videoOverlayViewController(), HVQVideoOverlayTapActionShare, &button);
}
