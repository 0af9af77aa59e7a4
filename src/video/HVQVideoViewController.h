/*
 * Declares a controller that plays a list of video assets one at a time, with the enums,
 * notification names and delegate interface its owners use. Owners call the play, pause, asset and
 * full-screen methods, while the overlay, the poster, the picture and the view lifecycle report in
 * through overridden callbacks. Both sides work on the same m_state, m_current and queue player.
 * Pre-roll and content are kept apart, as one optional AdItem and a list of ContentItem, each with
 * observers to add and remove. An inline player and its full-screen counterpart are two objects of
 * this same class, joined by weak pointers.
 */
#pragma once

#include "video/HVQQueuePlayerViewController.h"
#include "video/HVQVideoOverlayViewController.h"
#include "video/HVQVideoPosterView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/media/Time.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Forward declarations are enough here because these types appear only behind pointers and
// references. Code that builds, destroys or looks inside one needs its full header.
class HVQ360CameraController;
class HVQ360CameraControllerDelegate;
class HVQNetworkClient;
class HVQNewsVideo;
class HVQVideoAnalyticsDataSource;
class HVQSmartAdResponse;
class HVQVideoAdEventTracker;
class HVQVideoAdPeriodicTimeObserver;
struct HVQSmartAdVideoAsset;
class HVQVideoAsset;
class HVQVideoViewController;
struct HVQVideo;
struct HVQVideoFormat;

namespace core {
class Timer;
}
namespace gfx {
class Image;
}
namespace media {
class Player;
class PlayerItem;
class PlayerView;
}

// Being inline constexpr, these names can sit in a header included by many sources without
// breaking the one-definition rule.
inline constexpr std::string_view HVQVideoViewControllerPlaybackDidBeginNotification
    = "HVQVideoViewControllerPlaybackDidBeginNotification";
inline constexpr std::string_view HVQVideoViewControllerPlaybackDidFinishNotification
    = "HVQVideoViewControllerPlaybackDidFinishNotification";
inline constexpr std::string_view HVQVideoViewControllerPlaybackEnteredFullscreenNotification
    = "HVQVideoViewControllerPlaybackEnteredFullscreenNotification";
// Posted with the player as object after each change of its state.
inline constexpr std::string_view HVQVideoViewControllerPlaybackStateDidChangeNotification
    = "HVQVideoViewControllerPlaybackStateDidChangeNotification";
inline constexpr std::string_view HVQVideoViewControllerVideoIDKey = "HVQVideoViewControllerVideoIDKey";

// Where a player was started from, and in what.
enum HVQVideoOrigin : unsigned {
    HVQVideoOriginUnknown = 0,
    HVQVideoOriginCarousel = 1,
    HVQVideoOriginFullBleed = 2,
    HVQVideoOriginRegular = 3,
    HVQVideoOriginVideoLibrary = 4,
};
enum HVQVideoContext : int { HVQVideoContextSectionFront = 0, HVQVideoContextArticle = 1, HVQVideoContextPlaylist = 2 };

// States travel as plain int through state(), transitionToState() and stringForPlayerState(), so
// the compiler won't catch a number outside this list. Suspended (8) is kept apart from Paused (6)
// so that an automatic pause can be told from an ordinary one.
enum HVQVideoPlayerState : int {
    HVQVideoPlayerStateUnknown = 0,
    HVQVideoPlayerStateInitialized = 1,
    HVQVideoPlayerStateLoading = 2,
    HVQVideoPlayerStateReady = 3,
    HVQVideoPlayerStatePlaying = 4,
    HVQVideoPlayerStateScrubbing = 5,
    HVQVideoPlayerStatePaused = 6,
    HVQVideoPlayerStateStopped = 7,
    HVQVideoPlayerStateSuspended = 8,
    HVQVideoPlayerStateStalled = 9,
    HVQVideoPlayerStateTransitioning = 10,
    HVQVideoPlayerStateCompleted = 11,
};
enum HVQVideoPlayerStyle : int { HVQVideoPlayerStyleInline = 0, HVQVideoPlayerStyleFullScreen = 1 };

std::string stringForPlayerState(int state);

// Both callbacks have empty bodies, so an implementer overrides just the ones it cares about. The
// player holds its delegate by weak_ptr, which means somebody else must own it; once that owner
// lets go, there is nobody left to call.
class HVQVideoViewControllerDelegate {
public:
    virtual ~HVQVideoViewControllerDelegate() = default;
    virtual void videoViewControllerDidTapShare(HVQVideoViewController&) { }
    // The reader tapped the advertiser button of a pre-roll; the player has paused.
    virtual void videoViewControllerDidTapVisitAdvertiserURL(HVQVideoViewController&, std::string const& URL)
    {
        (void)URL;
    }
};

// The one video player: fetches the current asset's document from the video
// service, plays the chosen rendition in a queue player, and shows the
// overlay's controls and, inline, a poster before and after. One integer
// state with a fixed table of transitions drives it.
class HVQVideoViewController : public ui::ViewController,
                               public HVQVideoOverlayViewControllerDelegate,
                               public HVQVideoPosterViewDelegate,
                               public HVQQueuePlayerViewControllerDelegate,
                               public HVQFullScreenCapableViewController,
                               public ui::ViewControllerTransitioningDelegate {
public:
    static bool isAvailable() { return true; }
    static std::shared_ptr<HVQVideoViewController> videoViewControllerForVideoAsset(
        std::shared_ptr<HVQVideoAsset> asset, int context, unsigned origin);
    static std::shared_ptr<HVQVideoViewController> videoViewControllerForVideo(
        std::shared_ptr<HVQNewsVideo> const& video, unsigned origin);
    // The result is optional, so a caller has to allow for a type that has no string.
    static std::optional<std::string> adTypeStringForType(unsigned type);
    // The context and origin as the video events name them ("article_regular").
    static std::string videoPositionForContext(int context, unsigned origin);
    // The rendition for this screen (pixels) and network.
    static HVQVideoFormat const* bestFormatFromVideo(HVQVideo const& video);

    // The list must hold at least one asset: m_current starts at 0 and currentVideoAsset() indexes
    // the list without a bounds check.
    HVQVideoViewController(std::vector<std::shared_ptr<HVQVideoAsset>> assets, int context, unsigned origin,
        std::shared_ptr<HVQNetworkClient> networkClient);
    // Defined out of line because m_adTimeObserver is a unique_ptr to a type that is only forward
    // declared here. A destructor generated in this header would have to delete an incomplete type
    // and would not compile.
    ~HVQVideoViewController() override;

    std::vector<std::shared_ptr<HVQVideoAsset>> const& videoAssets() const { return m_assets; }
    // With three assets m_current may be 0, 1 or 2. The reference points into m_assets, so copy
    // the shared_ptr if it has to outlive a change to the list or must go on meaning the same
    // asset.
    std::shared_ptr<HVQVideoAsset> const& currentVideoAsset() const { return m_assets[m_current]; }
    int context() const { return m_context; }
    unsigned origin() const { return m_origin; }
    int style() const { return m_style; }
    // Only stores the value; no view is touched, so it doesn't by itself move a player into or out
    // of full screen.
    void setStyle(int style) { m_style = style; }
    std::string const& videoSource() const { return m_videoSource; }
    void setVideoSource(std::string source) { m_videoSource = std::move(source); }
    // 0 plays without a pre-roll ad.
    unsigned adType() const { return m_adType; }
    void setAdType(unsigned type) { m_adType = type; }
    unsigned adEnvironment() const { return m_adEnvironment; }
    void setAdEnvironment(unsigned environment) { m_adEnvironment = environment; }
    // Two separate limits, 20 and 15 by default: this one concerns the length of the ad, the next
    // one how much of it has played. The class offers no setter for either.
    double minimumAdDurationToAllowAdSkipping() const { return m_minimumAdDurationToAllowAdSkipping; }
    double minimumAdPlaybackTimeToEnableAdSkipping() const { return m_minimumAdPlaybackTimeToEnableAdSkipping; }
    std::optional<std::string> const& currentAdvertisingURL() const { return m_currentAdvertisingURL; }
    std::shared_ptr<HVQVideoAdEventTracker> const& adEventTracker() const { return m_adEventTracker; }
    // True while the queue player's current item is the pre-roll.
    bool isPlayingAd() const;
    std::uint64_t videoEnvironment() const { return m_videoEnvironment; }
    void setVideoEnvironment(std::uint64_t environment) { m_videoEnvironment = environment; }
    std::weak_ptr<HVQVideoViewControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQVideoViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    bool displayEndSlateWhenOtherVideoPlayerStartsPlaying() const { return m_displayEndSlate; }
    void setDisplayEndSlateWhenOtherVideoPlayerStartsPlaying(bool value) { m_displayEndSlate = value; }
    double minimumPlaybackTimeForRewind() const { return m_minimumPlaybackTimeForRewind; }

    // The state machine.
    int playerState() const { return m_state; }
    // Same value as playerState(); both read m_state.
    int state() const { return m_state; }
    // Const, so asking changes nothing and it can be used as a test before transitionToState().
    bool canTransitionToState(int state) const;
    void transitionToState(int state);

    // True in just one state. A player that is Stalled, Scrubbing or Transitioning answers false,
    // even if the video was running a moment before.
    bool isPlaying() const { return m_state == HVQVideoPlayerStatePlaying; }
    // An ordinary pause is Paused and answers false here, so an owner can tell whether it was an
    // autopause that stopped the video.
    bool isAutopaused() const { return m_state == HVQVideoPlayerStateSuspended; }
    bool isPlayingForward() const;
    bool videoPlayerIsVisible() const;
    bool posterViewIsVisible() const;
    media::Time pauseTime() const { return m_pauseTime; }
    double volume() const;

    // Owners.
    void resumePlaybackIfPossible();
    void autopausePlayback();
    void adjustPlaybackVolume(double volume);
    void updatePosterImage(std::shared_ptr<gfx::Image const> image, bool animated);
    std::shared_ptr<gfx::Image const> posterImage() const;
    // The reader's play: the poster's tap before loading, Playing once loaded.
    void play();
    void pause();
    void preparePlayerForVideoAsset(std::shared_ptr<HVQVideoAsset> const& asset);
    // Asks the ad server for a pre-roll; the completion gets the ad to play
    // or none, on the main queue, never before this returns.
    void fetchPrerollAdForVideoAsset(std::shared_ptr<HVQVideoAsset> const& asset, std::string const& adUnit,
        double videoDuration, std::function<void(std::shared_ptr<HVQSmartAdVideoAsset const>)> completion);
    bool canPlayPreviousAsset() const;
    bool canPlayNextAsset() const;
    void playPreviousAsset();
    void playNextAsset();
    void stopCurrentAsset();
    void concludeFinalAsset();

    // Full screen: a counterpart of the full-screen style takes over this
    // player's surface, overlay and queue player, and hands them back when
    // it leaves, so the video goes on without loading again.
    void enterFullScreenModeAnimated(bool animated, int state);
    void exitFullScreenModeAnimated(bool animated, int state);
    bool controllerIsFullScreenModeForInlinePlayer() const
    {
        return m_style == HVQVideoPlayerStyleFullScreen && !m_inlinePlayer.expired();
    }
    // Null when no inline player was linked or when it has been destroyed. The returned shared_ptr
    // keeps the inline player alive for as long as the caller holds it, so don't store it.
    std::shared_ptr<HVQVideoViewController> inlineControllerPresentingFullScreenController() const
    {
        return m_inlinePlayer.lock();
    }
    bool isPresentingFullScreenVideoViewController() const;
    // Overloaded with the override below, which takes any ui::ViewController. The static type of
    // the argument decides: an HVQVideoViewController variable comes here, while a base-class
    // reference goes to the override even if the object behind it is a player.
    void transferViewsAndPropertiesToViewController(HVQVideoViewController& target);

    // The full-screen transition's steps (HVQFullScreenAnimationController).
    void prepareForFullScreenPresentation() override;
    void prepareForFullScreenDismissal() override;
    void transferViewsAndPropertiesToViewController(ui::ViewController& target) override;
    void customFullScreenPresentationAnimation() override;
    void customFullScreenDismissalAnimation() override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        ui::ViewController& presented, ui::ViewController& presenting, ui::ViewController& source) override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        ui::ViewController& dismissed) override;
    // A single tap on the picture: the overlay's controls come or go.
    void queuePlayerViewControllerDidRecognizeSingleTap(HVQQueuePlayerViewController&, ui::GestureRecognizer&) override;
    std::shared_ptr<HVQQueuePlayerViewController> const& playerViewController() const { return m_playerViewController; }

    std::shared_ptr<media::Player> const& queuePlayer() const { return m_queuePlayer; }
    // This accessor and posterView() are not const, so const methods such as posterViewIsVisible()
    // cannot call them on this object and have to read m_overlay and m_poster instead.
    std::shared_ptr<HVQVideoOverlayViewController> const& videoOverlayViewController();
    std::shared_ptr<HVQVideoPosterView> const& posterView();
    // The pointer starts out empty, so test it before use.
    std::shared_ptr<media::PlayerView> const& playerView() const { return m_surface; }
    // The camera of a 360-degree video; null for a flat one.
    std::shared_ptr<HVQ360CameraController> const& cameraController() const { return m_cameraController; }
    // Geometry 1 is the 360-degree case and any other number counts as flat. m_geometry starts at
    // 0, so a player answers false until a video sets it.
    bool is360Video() const { return m_geometry == 1; }
    // "gyroscope" or "touch": how the reader first moved a 360-degree camera.
    std::optional<std::string> const& userPanMethod() const { return m_userPanMethod; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // Overlay and poster.
    void videoOverlayViewControllerDidPerformTapAction(
        HVQVideoOverlayViewController&, int action, ui::Control* sender) override;
    // A drag arrives as a start, then values, then an end. Scrubbing is a state of its own, so the
    // state from before the drag has to be kept in m_stateBeforeScrubbing or it would be lost when
    // m_state is overwritten.
    void videoOverlayViewControllerDidStartScrubbing(HVQVideoOverlayViewController&) override;
    void videoOverlayViewControllerDidScrubToValue(HVQVideoOverlayViewController&, double value) override;
    void videoOverlayViewControllerDidEndScrubbing(HVQVideoOverlayViewController&) override;
    void posterViewWasTapped(HVQVideoPosterView&) override;
    void posterViewDidTapReplayButton(HVQVideoPosterView&, ui::Button&) override;
    void posterViewDidTapShareButton(HVQVideoPosterView&, ui::Button&) override;

    // Seconds the controls stay after play before they hide.
    static constexpr double overlayAutohideSeconds = 2.0;

private:
    // One entry of m_items: the player item together with a copy of the facts about its video, so
    // the events can be filled in without fetching the document again.
    struct ContentItem {
        std::shared_ptr<media::PlayerItem> item;
        std::string videoName;
        bool isLive = false;
        std::string videoID;
        // Empty differs from 0: an empty value means that no duration is known, while 0 is a
        // duration.
        std::optional<double> adDuration;
        // For the video events.
        std::string URL, section, playlistID, playlistName, franchise;
        int geometry = 0;
        double duration = 0;
        std::shared_ptr<HVQSmartAdVideoAsset const> linkedAd;
    };
    // The pre-roll's counterpart of ContentItem. It carries the ID, URL and section of the content
    // it precedes, so an ad event can name that video without a search through m_items.
    struct AdItem {
        std::shared_ptr<media::PlayerItem> item;
        std::shared_ptr<HVQSmartAdVideoAsset const> asset;
        std::optional<double> adDuration;
        std::string videoID, videoURL; // of the content it runs before
        std::string section;
    };

    void enterState(int state, int oldState);
    void recordPause();
    media::Time resumeTime() const;
    void showVideoPlayer();
    void ensureSurface();
    void fadeInPosterView();
    void fadeOutPosterView();
    void setupPosterView();
    void showVideoErrorAlert();
    // The format comes by reference, whereas bestFormatFromVideo() returns a pointer, so a null
    // result has to be dealt with before this call.
    void setupPlayerWithPreRollAdAsset(
        std::shared_ptr<HVQSmartAdVideoAsset const> adAsset, HVQVideo const& video, HVQVideoFormat const& format);
    void observeAdItem();
    // Counterpart of observeAdItem(). The ad's observers sit in m_adItemObservers and
    // m_adNotifications, apart from the content's, so the pre-roll can be let go while the content
    // stays observed.
    void removeObserversForAdItem();
    void adItemIsReady();
    void startPlayingAdItem();
    void adItemDidFinish(bool completed);
    void adPlayerItemStalled();
    void updateAdControls(double duration, double now);
    void setup360Camera(bool spherical);
    void add360PercentageTimeObserver();
    void remove360PercentageTimeObserver();
    // The current item as the video events describe it; null without one.
    std::unique_ptr<HVQVideoAnalyticsDataSource> analyticsForCurrentItem() const;
    // Takes the item itself and not an index, so a report can be matched by address to its entry
    // in m_items even when several items are queued.
    void contentItemIsReady(media::PlayerItem& item);
    void startPlayingContentItem(media::PlayerItem& item);
    void contentItemDidFinish(media::PlayerItem& item, bool completed);
    void dismissCurrentAssetFollowingPlaybackCompletion(bool completed);
    void observeItem(ContentItem const& item);
    void removeAllObservers();
    void addObserverForController();
    void removeObserverForController();
    void updateVideoOverlay(float rate);
    void updateTimeLabels();
    // Pairs with stopVideoOverlayAutohideTimer() through m_autohideTimer. With a delay of 2.0
    // seconds, controls whose timer starts at 10.0 are due to hide at 12.0.
    void startVideoOverlayAutohideTimer();
    void stopVideoOverlayAutohideTimer();
    bool canRewindCurrentItem() const;
    void replayCurrentItemFromStart();
    void restartFromFirstAsset();
    // A borrowed pointer that may be null. ContentItems are stored by value in m_items, and adding
    // or erasing one can move the others, so don't keep the pointer across such a change.
    ContentItem const* currentContentItem() const;
    std::shared_ptr<HVQVideoViewController> self();

    std::vector<std::shared_ptr<HVQVideoAsset>> m_assets;
    // Index into m_assets; it has to stay below m_assets.size(), since currentVideoAsset() relies
    // on that.
    std::size_t m_current = 0;
    // This member and m_origin have no default value, so a constructor has to set both or they
    // would be read uninitialized.
    int m_context;
    unsigned m_origin;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    int m_style = HVQVideoPlayerStyleInline;
    std::string m_videoSource;
    // Starts at 1, and only 0 means no pre-roll, so a new player is set for ads until its owner
    // calls setAdType(0).
    unsigned m_adType = 1;
    unsigned m_adEnvironment = 0;
    double m_minimumAdDurationToAllowAdSkipping = 20.0;
    double m_minimumAdPlaybackTimeToEnableAdSkipping = 15.0;
    std::optional<std::string> m_currentAdvertisingURL;
    std::shared_ptr<HVQVideoAdEventTracker> m_adEventTracker;
    std::unique_ptr<HVQVideoAdPeriodicTimeObserver> m_adTimeObserver;
    // Empty means that there is no pre-roll. It holds a shared_ptr to the player item, so
    // resetting it may destroy that item; remove the item's observers first.
    std::optional<AdItem> m_adItem;
    // Plain numbers: clearing this vector forgets the observers but doesn't remove them. Each has
    // to be removed from the object it was registered with before its number is dropped.
    std::vector<std::uint64_t> m_adItemObservers;
    std::vector<core::ObserverToken> m_adNotifications;
    std::uint64_t m_videoEnvironment = 0;
    int m_geometry = 0;
    std::shared_ptr<HVQ360CameraController> m_cameraController;
    std::shared_ptr<HVQ360CameraControllerDelegate> m_cameraReports;
    std::optional<std::string> m_userPanMethod;
    std::uint64_t m_percentageObserver = 0;
    std::weak_ptr<HVQVideoViewControllerDelegate> m_delegate;
    bool m_displayEndSlate = false;
    double m_minimumPlaybackTimeForRewind = 5.0;

    int m_state = HVQVideoPlayerStateUnknown;
    int m_stateBeforeScrubbing = HVQVideoPlayerStateUnknown;
    media::Time m_pauseTime;
    bool m_seeking = false;
    bool m_awaitingBegin = false;
    std::uint64_t m_preparation = 0; // answers of an older preparation are dropped

    std::shared_ptr<media::Player> m_queuePlayer;
    std::shared_ptr<HVQQueuePlayerViewController> m_playerViewController;
    std::shared_ptr<media::PlayerView> m_surface; // the picture of m_playerViewController
    std::shared_ptr<HVQFullScreenAnimationController> m_fullScreenAnimationController;
    std::shared_ptr<HVQVideoOverlayViewController> m_overlay;
    std::shared_ptr<HVQVideoPosterView> m_poster;
    std::vector<ContentItem> m_items;
    // Pairs an observer number with the item it was registered on, because the number alone
    // doesn't say where to remove it. The item pointer doesn't own anything; the shared_ptr in
    // ContentItem does. Remove these observers before emptying m_items, or the pointers may
    // dangle.
    std::vector<std::pair<media::PlayerItem*, std::uint64_t>> m_itemObservers;
    std::vector<core::ObserverToken> m_itemNotifications;
    std::uint64_t m_rateObserver = 0;
    std::uint64_t m_periodicObserver = 0;
    std::shared_ptr<core::Timer> m_autohideTimer;
    std::vector<core::ObserverToken> m_controllerObservers;
    // This link and m_fullScreenCounterpart are both weak. Two strong ones would form a cycle in
    // which the inline and the full-screen player keep each other alive after everyone else has
    // let go. Lock either one and test it before use.
    std::weak_ptr<HVQVideoViewController> m_inlinePlayer;
    std::weak_ptr<HVQVideoViewController> m_fullScreenCounterpart;
    int m_stateAfterTransitioning = HVQVideoPlayerStateUnknown;
};
