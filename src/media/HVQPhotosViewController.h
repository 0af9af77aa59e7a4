#pragma once

#include "media/HVQPhotoViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQPhoto;
class HVQPhotoTransitionController;
class HVQPhotosOverlayView;

namespace ui {
class BarButtonItem;
class GestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
}

inline constexpr std::string_view HVQPhotosViewControllerDidNavigateToPhotoNotification
    = "HVQPhotosViewControllerDidNavigateToPhotoNotification";
inline constexpr std::string_view HVQPhotosViewControllerWillDismissNotification
    = "HVQPhotosViewControllerWillDismissNotification";
inline constexpr std::string_view HVQPhotosViewControllerDidDismissNotification
    = "HVQPhotosViewControllerDidDismissNotification";

// The photos a viewer shows, by index; photos are the same when they are
// the same object.
class HVQPhotosDataSource {
public:
    HVQPhotosDataSource() = default;
    explicit HVQPhotosDataSource(std::vector<std::shared_ptr<HVQPhoto>> photos)
        : m_photos(std::move(photos))
    {
    }
    std::vector<std::shared_ptr<HVQPhoto>> const& photos() const { return m_photos; }
    std::size_t numberOfPhotos() const { return m_photos.size(); }
    // None out of range (npos and npos + 1 included).
    std::shared_ptr<HVQPhoto> photoAtIndex(std::size_t index) const;
    // npos when absent.
    std::size_t indexOfPhoto(HVQPhoto const* photo) const;
    bool containsPhoto(HVQPhoto const* photo) const { return indexOfPhoto(photo) != npos; }
    std::shared_ptr<HVQPhoto> operator[](std::size_t index) const { return photoAtIndex(index); }

    // Far from both ends, so npos + 1 is out of range too.
    static constexpr std::size_t npos = std::size_t(std::numeric_limits<std::ptrdiff_t>::max());

private:
    std::vector<std::shared_ptr<HVQPhoto>> m_photos;
};

class HVQPhotosViewController;

// Every method is optional: the defaults are "no answer".
class HVQPhotosViewControllerDelegate {
public:
    virtual ~HVQPhotosViewControllerDelegate() = default;
    virtual void photosViewControllerDidNavigateToPhoto(HVQPhotosViewController&, HVQPhoto&, std::size_t) { }
    virtual void photosViewControllerWillDismiss(HVQPhotosViewController&) { }
    virtual void photosViewControllerDidDismiss(HVQPhotosViewController&) { }
    virtual std::shared_ptr<ui::View> captionViewForPhoto(HVQPhotosViewController&, HVQPhoto&) { return nullptr; }
    virtual std::optional<std::string> titleForPhoto(HVQPhotosViewController&, HVQPhoto&, std::size_t, std::size_t)
    {
        return std::nullopt;
    }
    virtual std::shared_ptr<ui::View> loadingViewForPhoto(HVQPhotosViewController&, HVQPhoto&) { return nullptr; }
    virtual std::shared_ptr<ui::View> referenceViewForPhoto(HVQPhotosViewController&, HVQPhoto&) { return nullptr; }
    virtual std::optional<double> maximumZoomScaleForPhoto(HVQPhotosViewController&, HVQPhoto&) { return std::nullopt; }
    // True: the viewer shows no share sheet.
    virtual bool handleActionButtonTappedForPhoto(HVQPhotosViewController&, HVQPhoto&) { return false; }
    // True: the delegate took the press and the viewer shows no copy menu;
    // no answer: the viewer shows it.
    virtual std::optional<bool> handleLongPressForPhoto(HVQPhotosViewController&, HVQPhoto&, ui::GestureRecognizer&)
    {
        return std::nullopt;
    }
    // The share sheet finished with the activity done.
    virtual void actionCompletedWithActivityType(HVQPhotosViewController&, std::string const&) { }
};

// The photo viewer: one zoomable page per photo, swiped sideways, under an
// overlay (close, share, "2 of 5" and the caption) that a tap shows and
// hides; a drag up or down dismisses it. Presented modally; reports to its
// delegate and through notifications.
class HVQPhotosViewController : public ui::ViewController,
                                public ui::PageViewControllerDataSource,
                                public ui::PageViewControllerDelegate,
                                public HVQPhotoViewControllerDelegate {
public:
    HVQPhotosViewController(std::vector<std::shared_ptr<HVQPhoto>> photos, std::shared_ptr<HVQPhoto> initialPhoto,
        std::weak_ptr<HVQPhotosViewControllerDelegate> delegate = {});
    ~HVQPhotosViewController() override;
    void didInit();

    HVQPhotosDataSource const& dataSource() const { return m_dataSource; }
    void setDelegate(std::weak_ptr<HVQPhotosViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ui::PageViewController> const& pageViewController() const { return m_pageViewController; }
    std::shared_ptr<HVQPhotosOverlayView> const& overlayView() const { return m_overlayView; }
    std::shared_ptr<HVQPhotoTransitionController> const& transitionController() const { return m_transitionController; }
    std::shared_ptr<ui::PanGestureRecognizer> const& panGestureRecognizer() const { return m_pan; }
    std::shared_ptr<ui::TapGestureRecognizer> const& singleTapGestureRecognizer() const { return m_singleTap; }
    std::shared_ptr<core::NotificationCenter> const& notificationCenter() const { return m_notificationCenter; }

    std::shared_ptr<HVQPhotoViewController> currentPhotoViewController() const;
    std::shared_ptr<HVQPhoto> currentlyDisplayedPhoto() const;

    void displayPhoto(std::shared_ptr<HVQPhoto> const& photo, bool animated);
    // The owner's word that a photo's data arrived: its page reloads.
    void updateImageForPhoto(std::shared_ptr<HVQPhoto> const& photo);
    // Not user-initiated: the notifications go out, the delegate hears nothing.
    void dismiss(bool animated, std::function<void()> completion = {});
    void dismiss(bool animated, bool userInitiated, std::function<void()> completion);

    void setOverlayViewHidden(bool hidden, bool animated);
    void updateOverlayInformation();
    void doneButtonTapped();
    void actionButtonTapped();
    void didSingleTap();
    void didPan(ui::PanGestureRecognizer& pan);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // The copy menu of a long press: copy only, while the press was the
    // viewer's and the photo has a picture.
    bool shouldHandleLongPress() const { return m_shouldHandleLongPress; }
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view action, void const* sender) const override;
    void performAction(std::string_view action, void const* sender) override;
    void photoViewControllerDidLongPress(HVQPhotoViewController& page, ui::GestureRecognizer& recognizer) override;

    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController&, ui::ViewController& page) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController&, ui::ViewController& page) override;
    void didFinishAnimating(ui::PageViewController&, bool finished,
        std::vector<std::shared_ptr<ui::ViewController>> const& previous, bool completed) override;

private:
    std::shared_ptr<HVQPhotoViewController> newPhotoViewControllerForPhoto(std::shared_ptr<HVQPhoto> const& photo);
    std::shared_ptr<ui::View> referenceViewForCurrentPhoto();
    std::shared_ptr<ui::View> currentImageView() const;

    HVQPhotosDataSource m_dataSource;
    std::shared_ptr<HVQPhoto> m_initialPhoto;
    std::weak_ptr<HVQPhotosViewControllerDelegate> m_delegate;
    std::shared_ptr<ui::PageViewController> m_pageViewController;
    std::shared_ptr<HVQPhotosOverlayView> m_overlayView;
    std::shared_ptr<HVQPhotoTransitionController> m_transitionController;
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
    std::shared_ptr<ui::TapGestureRecognizer> m_singleTap;
    std::shared_ptr<core::NotificationCenter> m_notificationCenter;
    bool m_overlayWasHiddenBeforeTransition = false;
    bool m_shouldHandleLongPress = false;

protected:
    ui::Window* responderWindow() const override;
};
