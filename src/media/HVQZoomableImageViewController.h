#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

class HVQImage;

namespace gfx {
class AnimatedImage;
class Image;
}

namespace ui {
class ActivityIndicatorView;
class AnimatedImageView;
class TapGestureRecognizer;
}

// The picture of a media image in memory: the still picture, and for a GIF
// its animation. Looked up in the shared image cache under the item's file,
// else decoded from the downloaded file at the screen's scale and kept
// there. Empty while not downloaded or when the file is damaged.
struct HVQDecodedPicture {
    std::shared_ptr<gfx::Image const> image;
    std::shared_ptr<gfx::AnimatedImage const> animatedImage;
};
HVQDecodedPicture decodedPictureForImage(HVQImage const& image);
// Drops the item's picture from the shared image cache.
void uncachePictureForImage(HVQImage const& image);

// A zoomable scroll view of one picture, centred while smaller than the
// bounds.
class HVQScalingImageViewOld : public ui::ScrollView {
public:
    HVQScalingImageViewOld(std::shared_ptr<gfx::Image const> image, gfx::Rect frame);
    HVQScalingImageViewOld(std::shared_ptr<gfx::AnimatedImage const> animatedImage, gfx::Rect frame);
    explicit HVQScalingImageViewOld(gfx::Rect frame);
    void didInit();

    std::shared_ptr<ui::AnimatedImageView> const& internalImageView() const { return m_internalImageView; }
    // The picture's size at one point a pixel, as a picture made from
    // downloaded data has it: the zoom scales are measured against it.
    gfx::Size pictureSize() const { return m_pictureSize; }
    ui::AnimatedImageView& imageView() const { return *m_internalImageView; }

    void centerScrollViewContents();
    void setFrame(gfx::Rect frame) override;
    void didAddSubview(ui::View* view) override;

private:
    void setupImageScrollView();

    std::shared_ptr<ui::AnimatedImageView> m_internalImageView;
    gfx::Size m_pictureSize;
};

class HVQZoomableImageViewDelegate {
public:
    virtual ~HVQZoomableImageViewDelegate() = default;
    // Sent inside the chrome's animation.
    virtual void hideNavigation(bool hidden) = 0;
};

// One full-screen picture: fitted, double tap zooms in, single tap hides
// and shows the bars (and the caption through the delegate), and on tablets
// a pinch well below the fitted size closes the screen. A spinner turns
// until the picture is there.
class HVQZoomableImageViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    explicit HVQZoomableImageViewController(std::shared_ptr<HVQImage> image);
    ~HVQZoomableImageViewController() override;

    std::shared_ptr<HVQImage> const& image() const { return m_image; }
    std::shared_ptr<HVQScalingImageViewOld> const& scalingImageView() const { return m_scalingImageView; }
    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicatorView() const { return m_activityIndicatorView; }
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setDelegate(std::weak_ptr<HVQZoomableImageViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Builds the zoomable view when the view is loaded and the picture can be read.
    void setupScalingImageViewWithImage(std::shared_ptr<HVQImage> const& image);

    bool isNavigationHidden() const { return m_navigationHidden; }
    void setNavigationHidden(bool hidden) { m_navigationHidden = hidden; }
    void setNavigationHidden(bool hidden, bool animated);

    void setupZoomScale();
    void scrollViewTapped(ui::GestureRecognizer& recognizer);
    void scrollViewDoubleTapped(ui::GestureRecognizer& recognizer);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override;

    ui::View* viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;

private:
    void setupActivityIndicatorView();
    void setupGestureRecognizers();

    std::shared_ptr<HVQImage> m_image;
    std::shared_ptr<HVQScalingImageViewOld> m_scalingImageView;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicatorView;
    double m_minimumZoomScale = 1;
    bool m_navigationHidden = false;
    bool m_closing = false;
    std::weak_ptr<HVQZoomableImageViewDelegate> m_delegate;
};
