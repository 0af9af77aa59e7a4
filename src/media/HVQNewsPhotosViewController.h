#pragma once

#include "media/HVQPhotosOverlayView.h"
#include "media/HVQPhotosViewController.h"

#include "platform/ui/TextView.h"

#include <memory>

class HVQDeepLinkRouter;
class HVQImage;
class HVQMultimedia;
class HVQSection;

namespace ui {
class PopoverController;
}

// The default caption with its text view open to styling and link taps.
class HVQNewsPhotoCaptionView : public HVQPhotoCaptionView {
public:
    using HVQPhotoCaptionView::HVQPhotoCaptionView;
};

class HVQNewsPhotosViewControllerDelegate {
public:
    virtual ~HVQNewsPhotosViewControllerDelegate() = default;
    virtual std::shared_ptr<ui::View> referenceViewForPhoto(HVQPhotosViewController&, HVQPhoto&) { return nullptr; }
    virtual void photosViewControllerDidDismiss(HVQPhotosViewController&) { }
};

// The phone's photo viewer of an article's image or slideshow: the app's
// title styling, captions whose links open articles, sharing of the whole
// item, an event per photo seen and the slideshow's viewed share on close.
class HVQNewsPhotosViewController : public HVQPhotosViewController,
                                    public HVQPhotosViewControllerDelegate,
                                    public ui::TextViewDelegate {
public:
    HVQNewsPhotosViewController(std::shared_ptr<HVQMultimedia> multimedia, std::shared_ptr<HVQImage> initialImage,
        std::shared_ptr<HVQSection> section);
    void didInit();

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    void setNewsDelegate(std::weak_ptr<HVQNewsPhotosViewControllerDelegate> delegate)
    {
        m_newsDelegate = std::move(delegate);
    }
    std::size_t maxDisplayedPhotoIndex() const { return m_maxDisplayedPhotoIndex; }
    std::shared_ptr<ui::PopoverController> const& sharePopoverController() const { return m_sharePopover; }

    // Whether the owner's inline view of the item is where this photo zooms back to.
    bool isMultimediaValidForZoomingWithPhoto(HVQMultimedia const& multimedia, HVQPhoto const& photo) const;
    void logSlideshowPhotoViewedAtIndex(std::size_t index);
    void logSlideshowViewedEvent();
    void presentActivityViewControllerInSection(std::shared_ptr<HVQSection> const& section);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void photosViewControllerDidNavigateToPhoto(HVQPhotosViewController&, HVQPhoto&, std::size_t index) override;
    void photosViewControllerDidDismiss(HVQPhotosViewController&) override;
    std::shared_ptr<ui::View> captionViewForPhoto(HVQPhotosViewController&, HVQPhoto& photo) override;
    std::shared_ptr<ui::View> referenceViewForPhoto(HVQPhotosViewController&, HVQPhoto& photo) override;
    bool handleActionButtonTappedForPhoto(HVQPhotosViewController&, HVQPhoto&) override;
    bool textViewShouldInteractWithURL(ui::TextView&, core::URL const& url, core::Range) override;

private:
    void downloadImages();

    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::shared_ptr<HVQSection> m_section;
    std::vector<std::shared_ptr<HVQImage>> m_images;
    std::weak_ptr<HVQNewsPhotosViewControllerDelegate> m_newsDelegate;
    std::shared_ptr<ui::PopoverController> m_sharePopover;
    bool m_didLogInitialPhotoView = false;
    std::size_t m_maxDisplayedPhotoIndex = 0;
    std::size_t m_numberOfPhotos = 0;
    bool m_leaving = false;
};
