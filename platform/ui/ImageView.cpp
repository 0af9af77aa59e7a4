/*
 * Chooses which image the view shows and hands it to the view's layer. Changes to the still image
 * or the highlight go through updateContents(), which asks displayedImage() for the current choice
 * and then tells the window and the superview. An animation is a chain of one-shot timers on the
 * main run loop: startAnimating() arms the first, and each tick advances the frame and arms the
 * next until the repeats run out or stopAnimating() breaks the chain.
 */
#include "platform/ui/ImageView.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace ui {

ImageView::ImageView()
    : ImageView(gfx::Rect {})
{
}

ImageView::ImageView(gfx::Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<gfx::Image const> image)
    : ImageView(image ? gfx::Rect { { 0, 0 }, image->size() } : gfx::Rect {})
{
    m_image = std::move(image);
    updateContents();
}

ImageView::~ImageView()
{
    if (m_timer)
        core::RunLoop::main().cancel(m_timer);
}

void ImageView::setImage(std::shared_ptr<gfx::Image const> image)
{
    UI_MAIN_THREAD();
    if (image == m_image)
        return;
    m_image = std::move(image);
    updateContents();
}

void ImageView::setHighlightedImage(std::shared_ptr<gfx::Image const> image)
{
    m_highlightedImage = std::move(image);
    updateContents();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateContents();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<gfx::Image const>> images)
{
    m_animationImages = std::move(images);
    // An empty list ends the animation and brings back the still image. A non-empty list set while
    // animating keeps the frame count and shows from the next tick.
    if (m_animationImages.empty())
        stopAnimating();
}

std::shared_ptr<gfx::Image const> ImageView::displayedImage() const
{
    // The running count wraps here: frame 7 of 3 images shows index 1.
    if (m_animating && !m_animationImages.empty())
        return m_animationImages[m_frame % m_animationImages.size()];
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

void ImageView::updateContents()
{
    layer().setContents(displayedImage());
    if (auto* w = window())
        w->markDrawingChanged();
    if (superview())
        superview()->setNeedsLayout();
}

void ImageView::startAnimating()
{
    UI_MAIN_THREAD();
    if (m_animating || m_animationImages.empty())
        return;
    m_animating = true;
    m_frame = 0;
    m_animationStart = core::Clock::nowSeconds();
    updateContents();
    scheduleFrame();
}

void ImageView::stopAnimating()
{
    if (m_timer)
        core::RunLoop::main().cancel(m_timer);
    m_timer = 0;
    if (!m_animating)
        return;
    // Cleared before updateContents(), or displayedImage() would still pick an animation frame.
    m_animating = false;
    updateContents();
}

void ImageView::scheduleFrame()
{
    double count = double(m_animationImages.size());
    // The duration covers one whole cycle: 2 seconds over 4 images gives 0.5 seconds each.
    double perFrame = m_animationDuration > 0 ? m_animationDuration / count : 1.0 / 30;
    // A weak reference, so a pending frame does not keep the view alive. The view must be owned by
    // a shared_ptr, or the lock gives null and the animation never advances.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    m_timer = core::RunLoop::main().postAfter(perFrame, [weak] {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        if (!self || !self->m_animating)
            return;
        // This timer has already fired, so its id is dropped before stopAnimating() could try to
        // cancel it.
        self->m_timer = 0;
        ++self->m_frame;
        // 3 images repeated twice give 6: frames 0 to 5 show, and the tick that reaches 6 stops.
        std::size_t total = self->m_animationImages.size() * std::size_t(self->m_repeatCount);
        if (self->m_repeatCount > 0 && self->m_frame >= total) {
            self->stopAnimating();
            return;
        }
        self->updateContents();
        self->scheduleFrame();
    });
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const
{
    auto image = displayedImage();
    return image ? image->size() : gfx::Size {};
}

gfx::Size ImageView::intrinsicContentSize() const
{
    auto image = displayedImage();
    return image ? image->size() : gfx::Size { NoIntrinsicMetric, NoIntrinsicMetric };
}

}
