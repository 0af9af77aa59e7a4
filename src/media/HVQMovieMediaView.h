#pragma once

#include "media/HVQImageMediaView.h"

// A video's still with its play arrow. The inline player is the video
// subsystem's; until a subclass hosts one, a tap online asks the delegate to
// play the video, and the movie hooks keep the playing state and record what
// they were asked (sdk::CallLog, "media"). Every movie view stops or pauses
// on the class-wide notifications.
class HVQMovieMediaView : public HVQImageMediaView {
public:
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);
    void didInit();

    void mediaViewWasTapped(ui::GestureRecognizer& sender) override;
    bool isPlaying() const override { return m_playing; }
    void loadMoviePlayer() override;
    void playMoviePlayer() override;
    void pauseMoviePlayer() override;
    virtual void stopMoviePlayer();

protected:
    HVQMovieMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();

private:
    bool m_playing = false;
    core::ObserverToken m_stopObserver;
    core::ObserverToken m_pauseObserver;
    core::ObserverToken m_pauseIfNotFullscreenObserver;
};
