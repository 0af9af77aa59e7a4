/*
 * Runs the inline playback of a video over its still image. The media player and the view showing
 * it are made when the movie is first loaded, and both are dropped together when it stops or ends.
 * Whether m_player is set steers loading, playing, pausing and stopping. When the movie ends, the
 * watched share is read and reported before the player is torn down, and the replay and share
 * overlay takes the place of the arrow.
 */
#include "media/HVQMovieMediaView.h"

#include "media/HVQMediaKindLabel.h"

#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Make.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"

#include <cmath>

// The overlay context takes its whole string from mediaOverlayInfoString; other contexts start
// with the kind label and add the caption if their context allows one. The paragraph style comes
// last so that it also covers the appended caption.
text::AttributedString HVQMovieMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    text::AttributedString info;
    if (context == HVQMediaViewContextOverlay) {
        info = mediaOverlayInfoString(multimedia, context);
    } else {
        info = mediaKindLabel("Video", multimedia);
        if (infoStringShouldContainCaptionWithContext(context)) {
            info.append(mediaKindLabelText(" "));
            info.append(attributedCaptionWithMultimedia(multimedia, context));
        }
    }
    applyDefaultParagraphStyleToString(info, text::TextAlignment::Left, context);
    return info;
}

// Needs a view already held by a shared_ptr, since self() relies on shared_from_this; that is why
// this work is not in the constructor.
void HVQMovieMediaView::didInit()
{
    HVQImageMediaView::didInit();
    setPlayArrowViewHidden(false);
    // The callbacks hold the view weakly. The view owns the observer tokens, so a strong capture
    // would let a registration keep its own view alive.
    std::weak_ptr<HVQMovieMediaView> weak = std::static_pointer_cast<HVQMovieMediaView>(self());
    auto& center = core::NotificationCenter::defaultCenter();
    m_stopObserver = center.addObserver(HVQMediaViewStopAnyPlayingMoviesNotification, nullptr, [weak](auto const&) {
        if (auto view = weak.lock())
            view->stopMoviePlayer();
    });
    m_pauseObserver = center.addObserver(HVQMediaViewPauseAnyPlayingMoviesNotification, nullptr, [weak](auto const&) {
        if (auto view = weak.lock())
            view->pauseMoviePlayer();
    });
    // Nothing here plays full screen, so every inline movie pauses.
    m_pauseIfNotFullscreenObserver = center.addObserver(
        HVQMediaViewPauseAnyPlayingMoviesIfNotFullscreenNotification, nullptr, [weak](auto const&) {
            if (auto view = weak.lock())
                view->pauseMoviePlayer();
        });
}

// Offline the tap is dropped without telling the delegate. Nothing is played here: the delegate
// decides.
void HVQMovieMediaView::mediaViewWasTapped(ui::GestureRecognizer&)
{
    if (HVQNetworkReachability::isOffline())
        return;
    if (auto delegate = this->delegate().lock())
        delegate->beginVideoPlaybackWithMediaView(*this);
}

// A paused movie has rate 0 and so counts as not playing, although its player is still there.
bool HVQMovieMediaView::isPlaying() const { return m_player && m_player->rate() > 0; }

// Without a URL nothing changes, and a player from an earlier load keeps its item.
void HVQMovieMediaView::loadMoviePlayer()
{
    auto url = multimedia() ? multimedia()->bestBitrateURL() : std::nullopt;
    if (!url)
        return;
    auto item = media::PlayerItem::make(*url);
    std::weak_ptr<HVQMovieMediaView> weak = std::static_pointer_cast<HVQMovieMediaView>(self());
    // Registered for this one item, so the end of another view's movie does not finish this one.
    // It must come before the item is moved into the player, which leaves the local pointer null.
    m_endObserver = core::NotificationCenter::defaultCenter().addObserver(
        media::PlayerItemDidPlayToEndTimeNotification, item.get(), [weak](core::Notification const&) {
            if (auto view = weak.lock())
                view->handleMoviePlaybackDidFinish();
        });
    // A reload swaps the item and keeps the player view already in the container.
    if (m_player) {
        m_player->replaceCurrentItem(std::move(item));
        return;
    }
    m_player = media::Player::make({ std::move(item) });
    m_player->setActionAtItemEnd(media::Player::ActionAtItemEnd::Pause);
    m_playerView = core::make<media::PlayerView>();
    m_playerView->setPlayer(m_player);
    // Bounds, not frame: the player view is a child of the container and uses its coordinates.
    m_playerView->setFrame(imageContainerView()->bounds());
    m_playerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    imageContainerView()->addSubview(m_playerView);
}

void HVQMovieMediaView::playMoviePlayer()
{
    // A player left by a pause is reused, so the movie resumes where it stood. The second check
    // covers an item without a URL, where loading made no player.
    if (!m_player)
        loadMoviePlayer();
    if (!m_player)
        return;
    m_player->play();
    setPlayArrowViewHidden(true);
}

void HVQMovieMediaView::pauseMoviePlayer()
{
    if (m_player)
        m_player->pause();
}

// m_player and m_playerView are set and cleared together, so one check covers both. Without a
// player the call returns early and leaves the play arrow as it is.
void HVQMovieMediaView::stopMoviePlayer()
{
    if (!m_player)
        return;
    m_player->pause();
    m_endObserver.reset();
    m_playerView->setPlayer(nullptr);
    m_playerView->removeFromSuperview();
    m_playerView.reset();
    m_player.reset();
    setPlayArrowViewHidden(false);
}

void HVQMovieMediaView::handleMoviePlaybackDidFinish()
{
    // Stays 0 without a player, or when the length is unknown or zero. At 50 of 60 seconds it is
    // 83.33, reported below as 83.
    double percentage = 0;
    if (m_player) {
        auto item = m_player->currentItem();
        double duration = item && item->duration().isNumeric() ? item->duration().toSeconds() : 0;
        // Not clamped: a time past the length reads above 100.
        percentage = duration > 0 ? m_player->currentTime().toSeconds() / duration * 100 : 0;
    }
    // From here a tap on the picture no longer reaches mediaViewWasTapped; replay goes through the
    // overlay's button.
    for (auto const& recognizer : gestureRecognizers())
        recognizer->setEnabled(false);
    setPlayArrowViewHidden(true);
    std::weak_ptr<HVQMovieMediaView> weak = std::static_pointer_cast<HVQMovieMediaView>(self());
    // The buttons outlive one playback. Adding the targets again at each end would ask the
    // delegate twice for a single tap.
    if (!m_replayWired) {
        m_replayWired = true;
        videoPlayButton()->addTarget(
            [weak](ui::Control&, ui::Event*) {
                if (auto view = weak.lock(); view && view->delegate().lock())
                    view->delegate().lock()->beginVideoPlaybackWithMediaView(*view);
            },
            ui::ControlEventTouchUpInside);
        videoShareButton()->addTarget(
            [weak](ui::Control&, ui::Event*) {
                if (auto view = weak.lock(); view && view->delegate().lock())
                    view->delegate().lock()->shareVideoForMediaView(*view);
            },
            ui::ControlEventTouchUpInside);
    }
    setVideoPlayAndShareOverlayViewHidden(false);
    // Told while the player still exists. The lower bound of 0 matters because converting a
    // negative double to unsigned is undefined.
    if (auto delegate = this->delegate().lock())
        delegate->finishVideoPlaybackWithMediaView(*this, unsigned(std::max(0.0, std::trunc(percentage))));
    stopMoviePlayer();
    // Has to follow stopMoviePlayer, which shows the arrow again; it would otherwise lie over the
    // replay and share overlay.
    setPlayArrowViewHidden(true);
}
