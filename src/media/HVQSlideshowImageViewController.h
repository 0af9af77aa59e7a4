#pragma once

#include "analytics/HVQScreenTaggableViewController.h"
#include "foundation/HVQHookStore.h"
#include "media/HVQZoomableImageViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/URL.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HVQDeepLinkRouter;
class HVQImage;
class HVQImageCaptionView;
class HVQMultimedia;
class HVQSection;

namespace ui {
class BarButtonItem;
class NavigationController;
class PopoverController;
}

// How a link in a slideshow's caption opens: the app installs its deep-link
// presentation (the article in a modal pager, through the router given or a
// plain one of its own); until then links do nothing.
struct HVQSlideshowLinkHooks {
    std::function<void(
        ui::ViewController& from, core::URL const& url, std::shared_ptr<HVQDeepLinkRouter> const& router)>
        openCaptionLink;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("openCaptionLink", openCaptionLink, HVQSlotUse::Required);
    }
    static HVQSlideshowLinkHooks const& current();
    static void install(std::function<void(HVQSlideshowLinkHooks&)> const& fill);
    // The installed table as it is, empty slots included.
    static HVQSlideshowLinkHooks installedForTesting();
    static void resetForTesting();
};

// The full-screen slideshow of a slideshow or a single image: zoomable pages
// on black, titled "3 of 12", the caption at the bottom edge, Done, and a
// share button for slideshows.
class HVQSlideshowImageViewController : public ui::ViewController,
                                        public HVQTaggableScreen,
                                        public ui::PageViewControllerDataSource,
                                        public ui::PageViewControllerDelegate,
                                        public ui::TextViewDelegate,
                                        public HVQZoomableImageViewDelegate {
public:
    // A slideshow or an image, in a navigation controller ready to present
    // modally; null for another kind of item.
    static std::shared_ptr<ui::NavigationController> modalNavigationControllerForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section,
        std::shared_ptr<HVQDeepLinkRouter> const& router);
    // The controller alone, for pushing: no Done button, the share button on
    // the right for a slideshow.
    static std::shared_ptr<HVQSlideshowImageViewController> initWithMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section,
        std::shared_ptr<HVQDeepLinkRouter> const& router);
    static std::shared_ptr<HVQSlideshowImageViewController> commonControllerForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section);
    static std::shared_ptr<ui::BarButtonItem> slideshowImageViewControllerActionButton(
        std::shared_ptr<HVQSlideshowImageViewController> const& controller);

    HVQSlideshowImageViewController();
    ~HVQSlideshowImageViewController() override;

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    std::vector<std::shared_ptr<HVQImage>> const& images() const { return m_images; }
    std::vector<std::shared_ptr<HVQZoomableImageViewController>> const& viewControllers() const
    {
        return m_viewControllers;
    }
    std::shared_ptr<ui::PageViewController> const& photoPageViewController() const { return m_pager; }
    std::shared_ptr<HVQImageCaptionView> const& captionView() const { return m_captionView; }
    std::string const& sectionName() const { return m_sectionName; }
    std::shared_ptr<ui::BarButtonItem> const& actionButton() const { return m_actionButton; }
    std::shared_ptr<ui::PopoverController> const& sharePopoverController() const { return m_sharePopover; }
    // None: the link opener uses the app's own router.
    std::shared_ptr<HVQDeepLinkRouter> const& deepLinkRouter() const { return m_router; }
    void setDeepLinkRouter(std::shared_ptr<HVQDeepLinkRouter> router) { m_router = std::move(router); }

    // "3 of 12"; empty without pages.
    std::string titleForIndex(std::size_t index) const;
    // npos when absent.
    std::size_t indexOfViewController(ui::ViewController const* page) const;
    // Pages seen up to the furthest one shown, of all pages.
    unsigned percentageViewed() const;
    // The furthest page the reader has been shown (0-based).
    std::size_t maxPageViewed() const { return m_maxPageViewed; }
    std::string screenName() const override { return "Fullscreen Image"; }
    void tagScreen() override;
    void logSlideshowViewedEvent();

    void downloadImages();
    void imageDownloaded(std::shared_ptr<HVQImage> const& image);
    void downloadThumbnailForSharing();
    void moveCaptionOnScreen();
    void hideCaptionView(bool hidden);
    void captionButtonTapped();
    void actionButtonTapped();
    void doneButtonTapped();
    void networkStatusChanged();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    ui::ViewController* childViewControllerForStatusBarHidden() const override;

    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController&, ui::ViewController& page) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController&, ui::ViewController& page) override;
    void willTransitionToViewControllers(
        ui::PageViewController&, std::vector<std::shared_ptr<ui::ViewController>> const& pending) override;
    void didFinishAnimating(ui::PageViewController&, bool finished,
        std::vector<std::shared_ptr<ui::ViewController>> const& previous, bool completed) override;

    void hideNavigation(bool hidden) override;
    bool textViewShouldInteractWithURL(ui::TextView&, core::URL const& url, core::Range) override;

private:
    void setupPhotoPageViewController();
    void populateViewControllersArray();
    void setupCaptionView();
    std::shared_ptr<HVQZoomableImageViewController> currentPage() const;

    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::vector<std::shared_ptr<HVQImage>> m_images;
    std::vector<std::shared_ptr<HVQZoomableImageViewController>> m_viewControllers;
    std::shared_ptr<ui::PageViewController> m_pager;
    std::string m_sectionName;
    std::shared_ptr<HVQImageCaptionView> m_captionView;
    std::size_t m_maxPageViewed = 0;
    std::shared_ptr<ui::BarButtonItem> m_actionButton;
    std::shared_ptr<ui::PopoverController> m_sharePopover;
    std::shared_ptr<HVQDeepLinkRouter> m_router;
    core::ObserverToken m_reachabilityObserver;
};
