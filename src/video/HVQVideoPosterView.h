#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

class HVQVideoPosterView;

namespace gfx {
class Image;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}

class HVQVideoPosterViewDelegate {
public:
    virtual ~HVQVideoPosterViewDelegate() = default;
    virtual void posterViewWasTapped(HVQVideoPosterView&) = 0;
    virtual void posterViewDidTapReplayButton(HVQVideoPosterView&, ui::Button&) = 0;
    virtual void posterViewDidTapShareButton(HVQVideoPosterView&, ui::Button&) { }
};

// The still over an inline player before, between and after playback, with
// a rounded pill in its corner: "PLAY VIDEO" and the running time before,
// "RESUME" (and "REPLAY" beside it) when stopped part-way, "REPLAY" at the
// end; a share button beside the pill once the video has played. A tap on
// the pill or the still starts the video, the tapped part spinning until
// the player ends the loading.
class HVQVideoPosterView : public ui::View {
public:
    enum class Look { PrePlay, Loading, PausedWithReplay, Paused, PostPlay };

    HVQVideoPosterView();
    void didInit();

    void setDelegate(std::weak_ptr<HVQVideoPosterViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<gfx::Image const> posterImage() const;
    void setPosterImage(std::shared_ptr<gfx::Image const> image, bool animated);
    std::string durationText() const;
    // Nothing for an empty text.
    void setDurationText(std::string text, bool animated);
    Look look() const { return m_look; }
    void transitionToPrePlayState();
    void transitionToPausedPlayStateWithReplayButton(bool replay);
    void transitionToPostPlayState();
    void endLoadingState();
    bool isLoading() const { return m_loadingLeft || m_loadingRight; }
    int geometry() const { return m_geometry; }
    void setGeometry(int geometry);

    // The pill's parts, as a reader sees and taps them.
    ui::Button* playButton() const { return m_play.get(); }
    ui::Button* replayButton() const { return m_replay.get(); }
    ui::Button* shareButton() const { return m_share.get(); }
    ui::View* controlContainerView() const { return m_pill.get(); }
    ui::Label* playVideoLabel() const { return m_playLabel.get(); }
    ui::Label* timeLabel() const { return m_duration.get(); }
    ui::Label* rightContainerLabel() const { return m_replayLabel.get(); }
    ui::View* rightContainer() const { return m_right.get(); }

    void layoutSubviews() override;

private:
    void startLoading(bool right);
    void enableButtons(bool enabled);
    void apply();

    std::weak_ptr<HVQVideoPosterViewDelegate> m_delegate;
    Look m_look = Look::PrePlay;
    int m_geometry = 0;
    bool m_loadingLeft = false, m_loadingRight = false;
    std::shared_ptr<ui::ImageView> m_image;
    std::shared_ptr<ui::Button> m_area, m_play, m_replay, m_share;
    std::shared_ptr<ui::View> m_pill, m_right, m_separator, m_playIcon, m_replayIcon;
    std::shared_ptr<ui::Label> m_playLabel, m_duration, m_replayLabel;
    std::shared_ptr<ui::ActivityIndicatorView> m_leftSpinner, m_rightSpinner;
};
