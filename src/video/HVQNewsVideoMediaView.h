#pragma once

#include "media/HVQMovieMediaView.h"

class HVQNewsVideo;

// A news video's media view with an inline player's view on top of its
// image area; the hosted player plays, so the movie machinery stays off.
class HVQNewsVideoMediaView : public HVQMovieMediaView {
public:
    static std::shared_ptr<HVQNewsVideoMediaView> make(std::shared_ptr<HVQNewsVideo> const& video, gfx::Rect frame,
        std::shared_ptr<ui::View> videoPlayerView, int context);

    std::shared_ptr<ui::View> const& videoPlayerView() const { return m_videoPlayerView; }
    void layoutSubviews() override;
    bool isPlaying() const override { return false; }
    void loadMoviePlayer() override { }
    void playMoviePlayer() override { }
    void pauseMoviePlayer() override { }
    void stopMoviePlayer() override { }
    void handleMoviePlaybackDidFinish() override { }

protected:
    HVQNewsVideoMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();

private:
    std::shared_ptr<ui::View> m_videoPlayerView;
};
