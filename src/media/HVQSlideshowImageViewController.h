#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class HVQDeepLinkRouter;
class HVQImage;
class HVQImageMediaView;
class HVQMultimedia;
class HVQSection;

namespace ui {
class Label;
class NavigationController;
}

// The full-screen slideshow: one page per slide (a single page for an
// image), each the slide's media view with its caption, and a "n of N"
// counter. The zoomable pages and overlay of the full slideshow come later;
// this shows the slides as they are and pages with showSlideAtIndex.
class HVQSlideshowImageViewController : public ui::ViewController {
public:
    // A slideshow or an image; the navigation controller is ready to present
    // modally. Null for another kind of item.
    static std::shared_ptr<ui::NavigationController> modalNavigationControllerForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section,
        std::shared_ptr<HVQDeepLinkRouter> const& router);

    HVQSlideshowImageViewController(std::shared_ptr<HVQMultimedia> multimedia, std::shared_ptr<HVQSection> section,
        std::shared_ptr<HVQDeepLinkRouter> router);

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    std::vector<std::shared_ptr<HVQImage>> const& slides() const { return m_slides; }
    std::size_t currentIndex() const { return m_currentIndex; }
    // Out-of-range indexes are ignored.
    void showSlideAtIndex(std::size_t index);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void layoutSlide();

    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::shared_ptr<HVQSection> m_section;
    std::shared_ptr<HVQDeepLinkRouter> m_router;
    std::vector<std::shared_ptr<HVQImage>> m_slides;
    std::size_t m_currentIndex = 0;
    std::shared_ptr<HVQImageMediaView> m_slideView;
    std::shared_ptr<ui::Label> m_counterLabel;
};
