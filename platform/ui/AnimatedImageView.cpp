/*
 * Plays an animated image with one run-loop timer at a time. schedule() posts a timer for what is
 * left of the current frame, the timer calls advance(), and advance() works out from the clock
 * which frame is due, shows it and schedules again. cancelTimer() saves how long the frame has
 * been up in m_shownBeforePause, and the next schedule() takes that off the wait. While no
 * animated image is set, starting and stopping are left to ImageView.
 */
#include "platform/ui/AnimatedImageView.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"

#include <cmath>

namespace ui {

namespace {

    // Clock seconds since 1970 carry about a microsecond of precision, so a
    // frame whose time is up to within this is over; otherwise a timer due
    // "now" could find its frame a hair short and be posted again forever.
    constexpr double Tolerance = 1e-4;

}

AnimatedImageView::AnimatedImageView()
    : ImageView()
{
}

AnimatedImageView::AnimatedImageView(gfx::Rect frame)
    : ImageView(frame)
{
}

AnimatedImageView::AnimatedImageView(std::shared_ptr<gfx::Image const> image)
    : ImageView(std::move(image))
{
}

AnimatedImageView::AnimatedImageView(std::shared_ptr<gfx::AnimatedImage const> animatedImage)
    : ImageView(animatedImage ? gfx::Rect { { 0, 0 }, animatedImage->size() } : gfx::Rect {})
{
    setAnimatedImage(std::move(animatedImage));
}

AnimatedImageView::~AnimatedImageView() { cancelTimer(); }

void AnimatedImageView::setAnimatedImage(std::shared_ptr<gfx::AnimatedImage const> animatedImage)
{
    // Must come before the resets below: it writes m_shownBeforePause for the old image, and the
    // new one has to start from zero.
    cancelTimer();
    m_animatedImage = std::move(animatedImage);
    m_frame = 0;
    m_loops = 0;
    m_shownBeforePause = 0;
    m_playing = m_animatedImage && m_animatedImage->isAnimated();
    // This has to be the base class's setImage; the override here would drop the animated image
    // just set.
    ImageView::setImage(m_animatedImage ? m_animatedImage->posterImage() : nullptr);
    if (m_playing && window())
        schedule();
}

void AnimatedImageView::setImage(std::shared_ptr<gfx::Image const> image)
{
    if (m_animatedImage) {
        cancelTimer();
        m_animatedImage = nullptr;
        m_playing = false;
    }
    ImageView::setImage(std::move(image));
}

void AnimatedImageView::startAnimating()
{
    if (!m_animatedImage) {
        ImageView::startAnimating();
        return;
    }
    if (m_playing || !m_animatedImage->isAnimated())
        return;
    int loops = m_animatedImage->loopCount();
    // Only an image with a positive loop count can have finished. Otherwise play goes on from the
    // frame and the time kept by stopAnimating().
    if (loops > 0 && m_loops >= loops) {
        m_loops = 0;
        m_shownBeforePause = 0;
        showFrame(0);
    }
    m_playing = true;
    if (window())
        schedule();
}

void AnimatedImageView::stopAnimating()
{
    if (!m_animatedImage) {
        ImageView::stopAnimating();
        return;
    }
    cancelTimer();
    m_playing = false;
}

bool AnimatedImageView::isAnimating() const { return m_animatedImage ? m_playing : ImageView::isAnimating(); }

void AnimatedImageView::didMoveToWindow()
{
    ImageView::didMoveToWindow();
    if (!m_playing)
        return;
    if (window()) {
        // A move straight from one window to another keeps the running timer; scheduling again
        // would leave two timers going.
        if (!m_timer)
            schedule();
    } else {
        cancelTimer();
    }
}

void AnimatedImageView::showFrame(std::size_t index)
{
    m_frame = index;
    ImageView::setImage(m_animatedImage->frames()[index].image);
}

void AnimatedImageView::cancelTimer()
{
    if (!m_timer)
        return;
    core::RunLoop::main().cancel(m_timer);
    m_timer = 0;
    // What the frame has shown so far is kept, so a pause doesn't restart it.
    m_shownBeforePause = std::max(0.0, core::Clock::nowSeconds() - m_frameStart);
}

void AnimatedImageView::schedule()
{
    double now = core::Clock::nowSeconds();
    // The start is set back by the time already shown. A 0.1 s frame paused after 0.03 s gets a
    // start of now - 0.03 and a wait of 0.07 s.
    m_frameStart = now - m_shownBeforePause;
    m_shownBeforePause = 0;
    double remaining = std::max(0.0, m_animatedImage->frames()[m_frame].duration - (now - m_frameStart));
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    m_timer = core::RunLoop::main().postAfter(remaining, [weak] {
        auto self = std::static_pointer_cast<AnimatedImageView>(weak.lock());
        if (!self)
            return;
        // The timer has fired, so its token is cleared before advance() stores the next one.
        self->m_timer = 0;
        self->advance();
    });
}

void AnimatedImageView::advance()
{
    if (!m_playing || !m_animatedImage)
        return;
    auto const& frames = m_animatedImage->frames();
    int loopCount = m_animatedImage->loopCount();
    double elapsed = core::Clock::nowSeconds() - m_frameStart;
    std::size_t frame = m_frame;
    auto finish = [&] {
        m_playing = false;
        m_loops = loopCount;
        m_shownBeforePause = 0;
        showFrame(frames.size() - 1);
    };
    // A long wait (the clock moved far at once) skips whole plays at once
    // instead of stepping through them.
    double whole = std::floor((elapsed + Tolerance) / m_animatedImage->duration());
    // With frames of 0.1 s and 0.2 s, 0.75 s after frame 0 began makes two whole plays and leaves
    // 0.15 s, which the loop below turns into frame 1 with 0.05 s shown.
    if (whole >= 1) {
        if (loopCount > 0 && m_loops + whole >= loopCount) {
            finish();
            return;
        }
        // The cap keeps the conversion to int in range after a very long wait.
        m_loops += int(std::min(whole, 1e6));
        elapsed -= whole * m_animatedImage->duration();
    }
    while (elapsed + Tolerance >= frames[frame].duration) {
        elapsed -= frames[frame].duration;
        if (++frame == frames.size()) {
            frame = 0;
            if (loopCount > 0 && ++m_loops >= loopCount) {
                finish();
                return;
            }
        }
    }
    showFrame(frame);
    // The tolerance can end a frame slightly early and leave elapsed just below zero.
    m_shownBeforePause = std::max(0.0, elapsed);
    schedule();
}

}
