#pragma once

#include "media/HVQImageMediaView.h"

namespace media {
class Player;
class PlayerView;
}

// A video's still with its play arrow. A tap online asks the delegate to
// play the video; the delegate loads and plays it here, inline over the
// image, in a movie player of its own. At the end it offers replay and share
// and tells the delegate how much was watched. While it holds a player it
// stops or pauses on the class-wide notifications.
class HVQMovieMediaView : public HVQImageMediaView {
public:
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);
    void didInit();

    void mediaViewWasTapped(ui::GestureRecognizer& sender) override;
    bool isPlaying() const override;
    void loadMoviePlayer() override;
    void playMoviePlayer() override;
    void pauseMoviePlayer() override;
    virtual void stopMoviePlayer();
    virtual void handleMoviePlaybackDidFinish();
    std::shared_ptr<media::Player> const& moviePlayer() const { return m_player; }
    std::shared_ptr<media::PlayerView> const& moviePlayerView() const { return m_playerView; }

protected:
    HVQMovieMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();

private:
    std::shared_ptr<media::Player> m_player;
    std::shared_ptr<media::PlayerView> m_playerView;
    core::ObserverToken m_endObserver;
    bool m_replayWired = false;
    core::ObserverToken m_stopObserver;
    core::ObserverToken m_pauseObserver;
    core::ObserverToken m_pauseIfNotFullscreenObserver;
};
