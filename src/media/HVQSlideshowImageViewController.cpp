/*
 * Builds and drives a full-screen pager over the slides of a slideshow or over a single image,
 * with a title, a caption, sharing and viewing figures. The factories fill the picture list first;
 * when the view loads, one page is made per picture, so an index names the same picture in both
 * lists. Downloads report back by picture and are matched to their page through that index. The
 * pager must be set up before the title and the caption, because both are worked out from the
 * pages. Caption links leave through a table of hooks shared by the whole process and guarded by a
 * mutex.
 */
#include "media/HVQSlideshowImageViewController.h"

#include "media/HVQImageCaptionView.h"

#include "analytics/HVQAnalytics.h"
#include "config/HVQConfiguration.h"
#include "data/HVQMediaLoader.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQImage.h"
#include "model/HVQModelKinds.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "network/HVQNetworkReachability.h"
#include "text/ActivityViewControllerAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NumberFormatter.h"
#include "platform/sdk/CallObserver.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

#include <mutex>

namespace {

// The mutex and the table are function-local statics, built on first call, so a hook can be
// installed from another file's static initialiser without relying on the order of initialisation.
std::mutex& hooksMutex()
{
    // Guards the installed link hooks.
    static std::mutex mutex;
    return mutex;
}

HVQSlideshowLinkHooks& hooks()
{
    static HVQSlideshowLinkHooks installed;
    return installed;
}

}

HVQSlideshowLinkHooks const& HVQSlideshowLinkHooks::current()
{
    std::lock_guard lock(hooksMutex());
    return hooks();
}

// The filler runs with the mutex held. It must not call back into this table's functions, since
// std::mutex is not recursive and the thread would block on itself. It edits the table in place,
// so slots it leaves alone keep their earlier values.
void HVQSlideshowLinkHooks::install(std::function<void(HVQSlideshowLinkHooks&)> const& fill)
{
    std::lock_guard lock(hooksMutex());
    fill(hooks());
}

void HVQSlideshowLinkHooks::resetForTesting()
{
    std::lock_guard lock(hooksMutex());
    hooks() = {};
}

// Returns a copy made under the lock, so a later install or reset does not change what the caller
// holds.
HVQSlideshowLinkHooks HVQSlideshowLinkHooks::installedForTesting()
{
    std::lock_guard lock(hooksMutex());
    return hooks();
}

// --- Making

std::shared_ptr<HVQSlideshowImageViewController> HVQSlideshowImageViewController::commonControllerForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section)
{
    auto controller = core::make<HVQSlideshowImageViewController>();
    // The section is reduced to its name here; sharing and logging later wrap that name in a fresh
    // HVQSection. A null section gives an empty name.
    controller->m_sectionName = section ? section->uniqueFeedName() : std::string();
    controller->m_multimedia = multimedia;
    // The order of this list becomes the page order. An item that is not a slideshow contributes
    // its one image, and an item without an image, or a null item, leaves the list empty, which
    // later means no pages and no caption.
    if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(multimedia)) {
        controller->m_images = slideshow->slidesSortedByRank(true);
    } else if (multimedia) {
        if (auto image = multimedia->multimediaImage())
            controller->m_images.push_back(image);
    }
    return controller;
}

std::shared_ptr<ui::NavigationController> HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section,
    std::shared_ptr<HVQDeepLinkRouter> const& router)
{
    // The kind is checked before the call is reported and before a controller is made, so a
    // refused item has no side effects.
    if (!multimedia || !(isSlideshow(multimedia.get()) || isImage(multimedia.get())))
        return nullptr;
    sdk::notifyCall("media", "modalNavigationControllerForMultimedia",
        core::Value::dictionary({ { "url", core::Value(multimedia->url()) },
            { "section", core::Value(section ? section->uniqueFeedName() : std::string()) } }));
    auto controller = commonControllerForMultimedia(multimedia, section);
    controller->m_router = router;
    auto navigation = core::make<ui::NavigationController>(controller);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    // The button belongs to the controller's own navigation item. A strong pointer in its handler
    // would close an ownership cycle and keep the controller alive after it is dismissed.
    std::weak_ptr<HVQSlideshowImageViewController> weak = controller;
    controller->navigationItem().setRightBarButtonItem(
        core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->doneButtonTapped();
        }));
    // Done already holds the right side, so sharing goes to the left. In the pushed variant the
    // right side is free and the left is where a navigation bar puts its back button.
    if (isSlideshow(multimedia.get())) {
        controller->m_actionButton = slideshowImageViewControllerActionButton(controller);
        controller->navigationItem().setLeftBarButtonItem(controller->m_actionButton);
    }
    return navigation;
}

std::shared_ptr<HVQSlideshowImageViewController> HVQSlideshowImageViewController::initWithMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section,
    std::shared_ptr<HVQDeepLinkRouter> const& router)
{
    auto controller = commonControllerForMultimedia(multimedia, section);
    controller->m_router = router;
    // Unlike the modal factory, this one lets a null item through and returns a controller without
    // pages, hence the extra null test.
    if (multimedia && isSlideshow(multimedia.get())) {
        controller->m_actionButton = slideshowImageViewControllerActionButton(controller);
        controller->navigationItem().setRightBarButtonItem(controller->m_actionButton);
    }
    return controller;
}

// Shared by both factories. The handler holds the controller weakly, because the controller keeps
// this button in m_actionButton and in its navigation item.
std::shared_ptr<ui::BarButtonItem> HVQSlideshowImageViewController::slideshowImageViewControllerActionButton(
    std::shared_ptr<HVQSlideshowImageViewController> const& controller)
{
    std::weak_ptr<HVQSlideshowImageViewController> weak = controller;
    return core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Action, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock())
            self->actionButtonTapped();
    });
}

HVQSlideshowImageViewController::HVQSlideshowImageViewController() { setHidesBottomBarWhenPushed(true); }

HVQSlideshowImageViewController::~HVQSlideshowImageViewController()
{
    // The pager is shared, also through photoPageViewController(), and may outlive this object, so
    // its two links back are cut first. It is null when the view was never loaded.
    if (m_pager) {
        m_pager->setDelegate({});
        m_pager->setDataSource({});
    }
    // Closed without animation, because the controller that owns the popover is already going
    // away.
    if (m_sharePopover && m_sharePopover->isPopoverVisible())
        m_sharePopover->dismissPopover(false);
}

// --- Loading

void HVQSlideshowImageViewController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::black());
    // shared_from_this needs a shared_ptr that already owns the object, so this setup cannot move
    // into the constructor.
    std::weak_ptr<HVQSlideshowImageViewController> weak
        = std::static_pointer_cast<HVQSlideshowImageViewController>(shared_from_this());
    m_reachabilityObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQReachabilityChangedNotification, nullptr, [weak](core::Notification const&) {
            if (auto self = weak.lock())
                self->networkStatusChanged();
        });
    // Comes before the title and the caption: titleForIndex counts the pages made here and returns
    // an empty string without them, and setupCaptionView asks the pager which page is showing.
    setupPhotoPageViewController();
    if (m_multimedia && isSlideshow(m_multimedia.get())) {
        setTitle(titleForIndex(0));
        downloadThumbnailForSharing();
    }
    setupCaptionView();
    // The caption was just created with no height at the bottom edge; this step gives it its
    // height and raises it into view.
    moveCaptionOnScreen();
}

void HVQSlideshowImageViewController::setupPhotoPageViewController()
{
    m_pager = core::make<ui::PageViewController>(
        ui::PageViewControllerTransitionStyle::Scroll, ui::PageViewControllerNavigationOrientation::Horizontal, 16.0);
    m_pager->view()->setBackgroundColor(gfx::Color::black());
    m_pager->view()->setFrame(view()->bounds());
    m_pager->view()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto self = std::static_pointer_cast<HVQSlideshowImageViewController>(shared_from_this());
    m_pager->setDelegate(std::static_pointer_cast<ui::PageViewControllerDelegate>(self));
    m_pager->setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(self));
    // The usual containment order: register the child, add its view, then tell it that the move is
    // complete.
    addChildViewController(m_pager);
    view()->addSubview(m_pager->view());
    m_pager->didMoveToParentViewController(this);
    setAutomaticallyAdjustsScrollViewInsets(false);
    m_pager->setAutomaticallyAdjustsScrollViewInsets(false);
    populateViewControllersArray();
    // Without pictures the pager stays empty, no download starts, and currentPage() returns null
    // from then on.
    if (!m_viewControllers.empty()) {
        m_pager->setViewControllers(
            { m_viewControllers.front() }, ui::PageViewControllerNavigationDirection::Forward, false);
        // Started after the pages exist, since imageDownloaded hands the picture to the page at
        // the same index and drops it when there is no such page yet.
        downloadImages();
        // The shown page decides whether the status bar is hidden, so the question is asked again
        // now that there is a page.
        setNeedsStatusBarAppearanceUpdate();
    }
}

// Makes the pages for the whole list up front, in list order. It appends, so it has to run once
// per controller; a second run would break the match between page and picture indexes.
void HVQSlideshowImageViewController::populateViewControllersArray()
{
    auto self = std::static_pointer_cast<HVQSlideshowImageViewController>(shared_from_this());
    for (auto const& image : m_images) {
        auto page = core::make<HVQZoomableImageViewController>(image);
        page->setDelegate(std::static_pointer_cast<HVQZoomableImageViewDelegate>(self));
        m_viewControllers.push_back(page);
    }
}

void HVQSlideshowImageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBarStyle(ui::BarStyle::Black);
}

void HVQSlideshowImageViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    tagScreen();
}

void HVQSlideshowImageViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_sharePopover && m_sharePopover->isPopoverVisible())
        m_sharePopover->dismissPopover(true);
    // Logged on leaving the screen, when m_maxPageViewed holds the furthest page reached so far.
    logSlideshowViewedEvent();
}

void HVQSlideshowImageViewController::viewWillLayoutSubviews()
{
    // Layout can run before viewDidLoad has made the caption, and a controller without pages has
    // none.
    if (m_captionView)
        m_captionView->layoutCaptionView();
}

ui::ViewController* HVQSlideshowImageViewController::childViewControllerForStatusBarHidden() const
{
    // The raw pointer stays valid after the temporary shared_ptr is gone, because
    // m_viewControllers keeps the page alive.
    return currentPage().get();
}

// Asks the pager instead of keeping an index of its own, so the answer follows a turn that was
// abandoned halfway. Null before the pager exists or while it shows nothing.
std::shared_ptr<HVQZoomableImageViewController> HVQSlideshowImageViewController::currentPage() const
{
    if (!m_pager)
        return nullptr;
    auto pages = m_pager->viewControllers();
    return pages.empty() ? nullptr : std::dynamic_pointer_cast<HVQZoomableImageViewController>(pages.front());
}

// --- Paging

std::size_t HVQSlideshowImageViewController::indexOfViewController(ui::ViewController const* page) const
{
    // Compares by identity. A null page matches nothing and gives npos, the largest size_t, so
    // callers that test index >= m_images.size() catch the missing page with the same test.
    for (std::size_t i = 0; i < m_viewControllers.size(); ++i)
        if (m_viewControllers[i].get() == page)
            return i;
    return std::string::npos;
}

std::shared_ptr<ui::ViewController> HVQSlideshowImageViewController::viewControllerBeforeViewController(
    ui::PageViewController&, ui::ViewController& page)
{
    std::size_t index = indexOfViewController(&page);
    // Null tells the pager that there is nothing before the first page. Without the zero test,
    // index - 1 would wrap round to a huge unsigned value.
    if (index == std::string::npos || index == 0)
        return nullptr;
    return m_viewControllers[index - 1];
}

std::shared_ptr<ui::ViewController> HVQSlideshowImageViewController::viewControllerAfterViewController(
    ui::PageViewController&, ui::ViewController& page)
{
    // Only a page shown counts as viewed: the pager asks for the next page
    // ahead of time, whether the reader turns to it or not.
    std::size_t index = indexOfViewController(&page);
    // The npos test must come first, since npos + 1 wraps to 0 and would pass the size test. With
    // 12 pages, index 10 leads to page 11, while index 11 gives 12 >= 12 and ends the paging.
    if (index == std::string::npos || index + 1 >= m_viewControllers.size())
        return nullptr;
    return m_viewControllers[index + 1];
}

void HVQSlideshowImageViewController::willTransitionToViewControllers(
    ui::PageViewController&, std::vector<std::shared_ptr<ui::ViewController>> const& pending)
{
    auto current = currentPage();
    auto next = pending.empty() ? nullptr : std::dynamic_pointer_cast<HVQZoomableImageViewController>(pending.front());
    // The hidden state is kept per page, so the incoming page takes it from the one being left;
    // otherwise a reader who has hidden the bars could turn to a page that thinks they are
    // showing.
    if (current && next)
        next->setNavigationHidden(current->isNavigationHidden());
}

// Ignores the finished and completed flags and reads the shown page back from the pager. After an
// abandoned turn that is the old page, so the same title and caption are simply set again.
void HVQSlideshowImageViewController::didFinishAnimating(
    ui::PageViewController&, bool, std::vector<std::shared_ptr<ui::ViewController>> const&, bool)
{
    auto page = currentPage();
    std::size_t index = indexOfViewController(page.get());
    if (index >= m_images.size())
        return;
    // Grows but does not shrink: going to index 4 and back to index 1 leaves it at 4.
    m_maxPageViewed = std::max(m_maxPageViewed, index);
    setTitle(titleForIndex(index));
    if (m_captionView)
        m_captionView->setupCaptionViewWithHVQImage(m_images[index]);
}

std::string HVQSlideshowImageViewController::titleForIndex(std::size_t index) const
{
    if (m_viewControllers.empty())
        return {};
    core::NumberFormatter formatter;
    formatter.setNumberStyle(core::NumberFormatterStyle::Decimal);
    // The localised format decides the words around the numbers, so the placeholders are filled by
    // hand below. Index 2 of 12 pages reads "3 of 12" in the English form.
    std::string format = core::Bundle::main().localizedString("%@ of %@");
    std::string number = formatter.stringFromNumber(std::int64_t(index + 1));
    std::string count = formatter.stringFromNumber(std::int64_t(m_viewControllers.size()));
    // The format's two "%@" take the page and the count, in order.
    std::string title;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // On the last character compare() sees just one character, so a lone "%" at the end is
        // copied as it stands and nothing is read past the end. A third "%@" is copied unchanged
        // too.
        if (format.compare(i, 2, "%@") == 0 && used < 2) {
            title += used++ == 0 ? number : count;
            // Steps over the "@"; the loop's own increment has moved past the "%".
            ++i;
        } else {
            title += format[i];
        }
    }
    return title;
}

unsigned HVQSlideshowImageViewController::percentageViewed() const
{
    if (m_images.empty())
        return 0;
    // Multiplies before dividing, because 3 / 12 in integers would be 0. With 12 pictures and
    // furthest index 2 it gives 3 * 100 / 12 = 25. The first page counts from the start, so the
    // lowest result there is 100 / 12 = 8. The min keeps the result at 100 or below.
    return unsigned((std::min(m_maxPageViewed, m_images.size() - 1) + 1) * 100 / m_images.size());
}

// --- Pictures

void HVQSlideshowImageViewController::downloadImages()
{
    // The loader is shared and can outlast this screen, so a callback that arrives after closing
    // finds the weak pointer empty and does nothing.
    std::weak_ptr<HVQSlideshowImageViewController> weak
        = std::static_pointer_cast<HVQSlideshowImageViewController>(shared_from_this());
    HVQMediaLoader::sharedLoader()->downloadImages(m_images, [weak](std::shared_ptr<HVQImage> const& image) {
        if (auto self = weak.lock())
            self->imageDownloaded(image);
    });
}

void HVQSlideshowImageViewController::imageDownloaded(std::shared_ptr<HVQImage> const& image)
{
    if (!image)
        return;
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        // Matches by URL rather than by pointer, so the loader may report a different object for
        // the same picture. The page is given this controller's own entry, and the search ends at
        // the first match.
        if (m_images[i]->url() == image->url()) {
            if (i < m_viewControllers.size())
                m_viewControllers[i]->setupScalingImageViewWithImage(m_images[i]);
            return;
        }
    }
}

void HVQSlideshowImageViewController::networkStatusChanged()
{
    // Coming back online asks for the whole list again; going offline changes nothing, and the
    // pages keep what they show.
    if (HVQNetworkReachability::isOnline())
        downloadImages();
}

void HVQSlideshowImageViewController::downloadThumbnailForSharing()
{
    auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(m_multimedia);
    // Fetched ahead so that the file can be there when the reader shares. Nothing here waits for
    // it, hence the empty callback. A single image fails the cast and is skipped.
    if (slideshow && slideshow->shareThumbnail() && !slideshow->shareThumbnail()->isDownloaded())
        HVQMediaLoader::sharedLoader()->downloadImage(*slideshow->shareThumbnail(), {});
}

// --- Caption

void HVQSlideshowImageViewController::setupCaptionView()
{
    auto page = currentPage();
    std::size_t index = indexOfViewController(page.get());
    // Covers both no page and no pictures. The caption then stays null, which is why the methods
    // below test it first.
    if (index >= m_images.size())
        return;
    auto bounds = view()->bounds();
    // Starts at the bottom edge with no height: in a view 800 high, y is 800 and the height 0. The
    // flexible top margin keeps it at the bottom when the view changes size.
    m_captionView
        = core::make<HVQImageCaptionView>(m_images[index], gfx::Rect { 0, bounds.height(), bounds.width(), 0 });
    m_captionView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    m_captionView->setUserInteractionEnabled(true);
    m_captionView->captionTextView()->setDelegate(
        std::static_pointer_cast<HVQSlideshowImageViewController>(shared_from_this()));
    view()->addSubview(m_captionView);
}

void HVQSlideshowImageViewController::moveCaptionOnScreen()
{
    if (!m_captionView)
        return;
    double d = m_captionView->heightToChange();
    auto frame = m_captionView->frame();
    // Top and height change by the same amount, so the bottom edge stays put. With d = 120, a
    // strip at y 800 with height 0 becomes y 680 with height 120.
    m_captionView->setFrame({ frame.minX(), frame.minY() - d, frame.width(), frame.height() + d });
    m_captionView->captionTextView()->setAlpha(1);
    m_captionView->kickerLabel()->setAlpha(1);
    // captionButtonTapped reads this flag to choose its direction, so it has to agree with the
    // frame set above.
    m_captionView->setCaptionExtended(true);
}

void HVQSlideshowImageViewController::hideNavigation(bool hidden) { hideCaptionView(hidden); }

void HVQSlideshowImageViewController::hideCaptionView(bool hidden)
{
    if (!m_captionView)
        return;
    auto frame = m_captionView->frame();
    // Slides the caption by its full height without resizing it, so whether it is extended
    // survives hiding. A caption at y 680, 120 high, goes to 800 when hidden and back to 680 when
    // shown. The shift is relative to the present frame.
    double move = hidden ? frame.height() : -frame.height();
    m_captionView->setFrame({ frame.minX(), frame.minY() + move, frame.width(), frame.height() });
    m_captionView->setCaptionHidden(hidden);
}

void HVQSlideshowImageViewController::captionButtonTapped()
{
    if (!m_captionView)
        return;
    // The animation holds its own shared_ptr to the caption, so the view stays alive even if the
    // controller goes away before the animation ends.
    auto caption = m_captionView;
    double d = caption->heightToChange();
    bool extended = caption->isCaptionExtended();
    ui::View::animate(0.4,
        [caption, d, extended] {
            auto frame = caption->frame();
            // Collapsing 120 points from y 680 and height 120 gives y 800 and height 0; extending
            // does the reverse. The block works on the copied flag, so flipping the real one
            // afterwards does not affect it.
            double change = extended ? -d : d;
            caption->setFrame({ frame.minX(), frame.minY() - change, frame.width(), frame.height() + change });
            caption->captionTextView()->setAlpha(extended ? 0 : 1);
            caption->kickerLabel()->setAlpha(extended ? 0 : 1);
        },
        {});
    caption->setCaptionExtended(!extended);
}

bool HVQSlideshowImageViewController::textViewShouldInteractWithURL(ui::TextView&, core::URL const& url, core::Range)
{
    auto const& open = HVQSlideshowLinkHooks::current().openCaptionLink;
    if (open)
        open(*this, url, m_router);
    // False keeps the text view from opening the link itself, since the hook has already dealt
    // with it.
    return false;
}

// --- Sharing and closing

void HVQSlideshowImageViewController::actionButtonTapped()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    if (!m_multimedia)
        return;
    // The sheet builder takes a section, but just the name was kept, so a section carrying that
    // name as its title is made for the call.
    auto section = std::make_shared<HVQSection>();
    section->setTitle(m_sectionName);
    auto sheet = activityViewControllerForItemProvider(*m_multimedia, section.get());
    if (!sheet)
        return;
    if (isiPadUserInterface()) {
        // A second tap on the button closes the open popover instead of putting another on top.
        if (m_sharePopover && m_sharePopover->isPopoverVisible()) {
            m_sharePopover->dismissPopover(true);
            return;
        }
        // Held in a member so that it lives while it is on screen and can be closed when this view
        // disappears.
        m_sharePopover = core::make<ui::PopoverController>(sheet);
        if (m_actionButton)
            m_sharePopover->presentPopoverFromBarButtonItem(*m_actionButton, ui::PopoverArrowDirectionAny, true);
    } else {
        presentViewController(sheet, true);
    }
}

void HVQSlideshowImageViewController::doneButtonTapped() { dismissViewController(true); }

// --- Analytics

void HVQSlideshowImageViewController::tagScreen()
{
    HVQAnalytics::logScreen(screenName(), std::static_pointer_cast<HVQAsset>(m_multimedia));
}

void HVQSlideshowImageViewController::logSlideshowViewedEvent()
{
    // Single images are left out; the percentage has a meaning for slideshows alone.
    if (!m_multimedia || !isSlideshow(m_multimedia.get()))
        return;
    auto section = std::make_shared<HVQSection>();
    section->setTitle(m_sectionName);
    // Orientation is read from the screen at the moment of logging. Equal sides count as portrait.
    bool landscape = ui::Screen::main().bounds().width() > ui::Screen::main().bounds().height();
    HVQAnalytics::logSlideshow(m_multimedia, percentageViewed(), section, landscape);
}
