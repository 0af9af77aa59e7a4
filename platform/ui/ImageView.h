/*
 * Holds the still image, the highlighted image and the animation frames of a view, and reports
 * which one is current. Setting the still or highlighted image updates the layer through the
 * private updateContents(), while the duration and repeat count are only stored and are read as
 * the animation runs. Both size methods answer with the size of the current image, whatever size
 * is proposed.
 */
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace gfx {
class Image;
}

namespace ui {

// Shows an image by its content mode (the renderer places the layer
// contents), or cycles through animation images on core::Clock.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(gfx::Rect frame);
    explicit ImageView(std::shared_ptr<gfx::Image const> image);
    ~ImageView() override;

    std::shared_ptr<gfx::Image const> const& image() const { return m_image; }
    virtual void setImage(std::shared_ptr<gfx::Image const> image);
    std::shared_ptr<gfx::Image const> const& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<gfx::Image const> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    std::vector<std::shared_ptr<gfx::Image const>> const& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<gfx::Image const>> images);
    // 0: one thirtieth of a second per image.
    double animationDuration() const { return m_animationDuration; }
    // NaN fails the comparison just as a negative value does, so both become 0.
    void setAnimationDuration(double seconds) { m_animationDuration = seconds > 0 ? seconds : 0; }
    // 0: forever.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count) { m_repeatCount = count < 0 ? 0 : count; }
    virtual void startAnimating();
    virtual void stopAnimating();
    virtual bool isAnimating() const { return m_animating; }
    // The image shown now (the animation's frame while animating).
    std::shared_ptr<gfx::Image const> displayedImage() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;

private:
    void updateContents();
    void scheduleFrame();

    std::shared_ptr<gfx::Image const> m_image;
    std::shared_ptr<gfx::Image const> m_highlightedImage;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<gfx::Image const>> m_animationImages;
    double m_animationDuration = 0;
    int m_repeatCount = 0;
    bool m_animating = false;
    double m_animationStart = 0;
    // Counts on across repeats without wrapping, so that it can be compared with the number of
    // images times the repeat count.
    std::size_t m_frame = 0;
    // Id of the pending run loop callback; 0 means that none is waiting.
    std::uint64_t m_timer = 0;
};

}
