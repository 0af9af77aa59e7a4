#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

class HVQVideoPosterView;

namespace gfx {
class Image;
}
namespace ui {
class Button;
class ImageView;
class Label;
}

class HVQVideoPosterViewDelegate {
public:
    virtual ~HVQVideoPosterViewDelegate() = default;
    virtual void posterViewWasTapped(HVQVideoPosterView&) = 0;
    virtual void posterViewDidTapReplayButton(HVQVideoPosterView&, ui::Button&) = 0;
};

// The still over an inline player before and after playback: a play arrow
// and the running time before, a replay button when paused part-way, the
// still again at the end.
class HVQVideoPosterView : public ui::View {
public:
    enum class Look { PrePlay, Loading, PausedWithReplay, Paused, PostPlay };

    HVQVideoPosterView();
    void didInit();

    void setDelegate(std::weak_ptr<HVQVideoPosterViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<gfx::Image const> posterImage() const;
    void setPosterImage(std::shared_ptr<gfx::Image const> image, bool animated);
    std::string durationText() const;
    void setDurationText(std::string text, bool animated);
    Look look() const { return m_look; }
    void transitionToPrePlayState();
    void transitionToPausedPlayStateWithReplayButton(bool replay);
    void transitionToPostPlayState();
    void endLoadingState();
    void setGeometry(int geometry) { m_geometry = geometry; }

    ui::Button* playButton() const { return m_play.get(); }
    ui::Button* replayButton() const { return m_replay.get(); }

    void layoutSubviews() override;

private:
    void apply();

    std::weak_ptr<HVQVideoPosterViewDelegate> m_delegate;
    Look m_look = Look::PrePlay;
    int m_geometry = 0;
    std::shared_ptr<ui::ImageView> m_image;
    std::shared_ptr<ui::Button> m_play, m_replay;
    std::shared_ptr<ui::Label> m_duration;
};
