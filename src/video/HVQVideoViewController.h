#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <string_view>

class HVQNewsVideo;
class HVQVideoAsset;
class HVQVideoViewController;
class HVQPlaceholderView;

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

inline constexpr std::string_view HVQVideoViewControllerPlaybackDidBeginNotification
    = "HVQVideoViewControllerPlaybackDidBeginNotification";
inline constexpr std::string_view HVQVideoViewControllerPlaybackDidFinishNotification
    = "HVQVideoViewControllerPlaybackDidFinishNotification";

// Where a player was started from, and in what.
enum HVQVideoOrigin : unsigned {
    HVQVideoOriginUnknown = 0,
    HVQVideoOriginCarousel = 1,
    HVQVideoOriginFullBleed = 2,
    HVQVideoOriginRegular = 3,
    HVQVideoOriginVideoLibrary = 4,
};
enum HVQVideoContext : int { HVQVideoContextSectionFront = 0, HVQVideoContextArticle = 1, HVQVideoContextPlaylist = 2 };

class HVQVideoViewControllerDelegate {
public:
    virtual ~HVQVideoViewControllerDelegate() = default;
    virtual void videoViewControllerDidTapShare(HVQVideoViewController&) { }
    virtual void videoViewControllerDidTapVisitAdvertiser(HVQVideoViewController&) { }
};

// The video player. Until the player of the video subsystem exists this one
// keeps the player's states and notifications without decoding anything:
// its view is a labelled box with the poster image, play() and finish()
// move it through its states, and each call is written to sdk::CallLog
// under "video".
class HVQVideoViewController : public ui::ViewController {
public:
    enum State : int { Idle = 0, Playing = 1, Paused = 2, Finished = 3, Autopaused = 8 };

    static bool isAvailable() { return true; }
    static std::shared_ptr<HVQVideoViewController> videoViewControllerForVideoAsset(
        std::shared_ptr<HVQVideoAsset> asset, int context, unsigned origin);
    static std::shared_ptr<HVQVideoViewController> videoViewControllerForVideo(
        std::shared_ptr<HVQNewsVideo> const& video, unsigned origin);

    HVQVideoViewController(std::shared_ptr<HVQVideoAsset> asset, int context, unsigned origin);

    std::shared_ptr<HVQVideoAsset> const& currentVideoAsset() const { return m_asset; }
    int context() const { return m_context; }
    unsigned origin() const { return m_origin; }
    std::string const& videoSource() const { return m_videoSource; }
    void setVideoSource(std::string source) { m_videoSource = std::move(source); }
    // 0 plays without a pre-roll ad.
    unsigned adType() const { return m_adType; }
    void setAdType(unsigned type) { m_adType = type; }
    std::weak_ptr<HVQVideoViewControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQVideoViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    bool displayEndSlateWhenOtherVideoPlayerStartsPlaying() const { return m_displayEndSlate; }
    void setDisplayEndSlateWhenOtherVideoPlayerStartsPlaying(bool value) { m_displayEndSlate = value; }

    int state() const { return m_state; }
    bool isPlaying() const { return m_state == Playing; }
    bool isAutopaused() const { return m_state == Autopaused; }
    double volume() const { return m_volume; }
    void play();
    void pause();
    // The content item ended.
    void finish();
    void autopausePlayback();
    // Plays again from the auto-paused state while the view is in a window.
    void resumePlaybackIfPossible();
    void adjustPlaybackVolume(double volume);
    void updatePosterImage(std::shared_ptr<gfx::Image const> image, bool animated);
    std::shared_ptr<gfx::Image const> posterImage() const;

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void record(std::string_view call) const;
    void setState(int state);

    std::shared_ptr<HVQVideoAsset> m_asset;
    int m_context;
    unsigned m_origin;
    std::string m_videoSource;
    unsigned m_adType = 1; // a pre-roll unless told otherwise (0 plays none)
    std::weak_ptr<HVQVideoViewControllerDelegate> m_delegate;
    bool m_displayEndSlate = false;
    int m_state = Idle;
    double m_volume = 1;
    std::shared_ptr<HVQPlaceholderView> m_box;
    std::shared_ptr<ui::ImageView> m_posterView;
};
