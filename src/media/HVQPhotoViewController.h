#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

class HVQPhoto;

namespace gfx {
class Image;
}

namespace ui {
class AnimatedImageView;
class TapGestureRecognizer;
class LongPressGestureRecognizer;
}

inline constexpr std::string_view HVQPhotoViewControllerPhotoImageUpdatedNotification
    = "HVQPhotoViewControllerPhotoImageUpdatedNotification";

// The photo's bytes as a picture (and its animation for a GIF); none when
// there are none or they are damaged.
std::shared_ptr<gfx::Image const> imageForPhotoData(std::optional<core::Data> const& data);

// A zoomable scroll view of one picture, fitted and centred; GIF data plays.
class HVQScalingImageView : public ui::ScrollView {
public:
    HVQScalingImageView(std::shared_ptr<gfx::Image const> image, std::optional<core::Data> imageData, gfx::Rect frame);
    void didInit();

    ui::AnimatedImageView& imageView() const { return *m_imageView; }
    std::shared_ptr<ui::AnimatedImageView> const& imageViewHandle() const { return m_imageView; }

    void updateImage(std::shared_ptr<gfx::Image const> image, std::optional<core::Data> const& imageData);
    void updateZoomScale();
    void centerScrollViewContents();
    void setFrame(gfx::Rect frame) override;
    void didAddSubview(ui::View* view) override;

private:
    std::shared_ptr<gfx::Image const> m_initialImage;
    std::optional<core::Data> m_initialData;
    std::shared_ptr<ui::AnimatedImageView> m_imageView;
};

class HVQPhotoViewController;

class HVQPhotoViewControllerDelegate {
public:
    virtual ~HVQPhotoViewControllerDelegate() = default;
    virtual void photoViewControllerDidLongPress(HVQPhotoViewController&, ui::GestureRecognizer&) { }
};

// One page of the photo viewer: the photo fitted in a scaling view, a
// loading view while there is nothing to show, double tap to zoom, and a
// reload when the viewer announces the photo's image.
class HVQPhotoViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    HVQPhotoViewController(std::shared_ptr<HVQPhoto> photo, std::shared_ptr<ui::View> loadingView,
        std::shared_ptr<core::NotificationCenter> notificationCenter);
    ~HVQPhotoViewController() override;
    void didInit();

    std::shared_ptr<HVQPhoto> const& photo() const { return m_photo; }
    std::shared_ptr<HVQScalingImageView> const& scalingImageView() const { return m_scalingImageView; }
    std::shared_ptr<ui::View> const& loadingView() const { return m_loadingView; }
    std::shared_ptr<ui::TapGestureRecognizer> const& doubleTapGestureRecognizer() const { return m_doubleTap; }
    void setDelegate(std::weak_ptr<HVQPhotoViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void updateImage(std::shared_ptr<gfx::Image const> image, std::optional<core::Data> const& imageData);
    void didDoubleTap(ui::GestureRecognizer& recognizer);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    ui::View* viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewWillBeginZooming(ui::ScrollView&, ui::View*) override;
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) override;

private:
    void setupLoadingView(std::shared_ptr<ui::View> loadingView);

    std::shared_ptr<HVQPhoto> m_photo;
    std::shared_ptr<HVQScalingImageView> m_scalingImageView;
    std::shared_ptr<ui::View> m_loadingView;
    std::shared_ptr<core::NotificationCenter> m_notificationCenter;
    std::shared_ptr<ui::TapGestureRecognizer> m_doubleTap;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_longPress;
    std::weak_ptr<HVQPhotoViewControllerDelegate> m_delegate;
    core::ObserverToken m_imageObserver;
};
