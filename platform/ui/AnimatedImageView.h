#pragma once

#include "platform/ui/ImageView.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gfx {
class AnimatedImage;
}

namespace ui {

// Plays an animated image, each frame for its own duration on core::Clock,
// as many times as the image asks. image() is the frame shown now while an
// animated image is set, else the still picture. It plays while it is in a
// window: leaving the window stops its timer, coming back goes on from the
// frame it showed. A still picture (setImage) replaces the animated image.
class AnimatedImageView : public ImageView {
public:
    AnimatedImageView();
    explicit AnimatedImageView(gfx::Rect frame);
    explicit AnimatedImageView(std::shared_ptr<gfx::Image const> image);
    explicit AnimatedImageView(std::shared_ptr<gfx::AnimatedImage const> animatedImage);
    ~AnimatedImageView() override;

    std::shared_ptr<gfx::AnimatedImage const> const& animatedImage() const { return m_animatedImage; }
    // Shows the first frame and starts playing from it.
    void setAnimatedImage(std::shared_ptr<gfx::AnimatedImage const> animatedImage);
    void setImage(std::shared_ptr<gfx::Image const> image) override;

    // Without an animated image these run the animation images of ImageView.
    // Starting again after the last play begins from the first frame.
    void startAnimating() override;
    void stopAnimating() override;
    // Wanted to play and not finished, even while out of a window.
    bool isAnimating() const override;

    std::size_t currentFrameIndex() const { return m_frame; }
    // Plays finished so far.
    int completedLoops() const { return m_loops; }

    void didMoveToWindow() override;

private:
    void showFrame(std::size_t index);
    void schedule();
    void cancelTimer();
    void advance();

    std::shared_ptr<gfx::AnimatedImage const> m_animatedImage;
    bool m_playing = false;
    std::size_t m_frame = 0;
    int m_loops = 0;
    // Clock time the current frame came on screen.
    double m_frameStart = 0;
    // Time already shown of the current frame when the timer was stopped by
    // leaving the window.
    double m_shownBeforePause = 0;
    std::uint64_t m_timer = 0;
};

}
