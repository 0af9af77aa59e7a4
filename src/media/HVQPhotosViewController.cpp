/*
 * Runs the photo viewer: it supplies pages to a page view controller, keeps the overlay in step
 * with the page on show, and handles dismissal, sharing and copying. The current photo is not
 * stored but read from the page view controller each time. didInit builds the gestures, overlay
 * and first page, and must run before viewDidLoad, which uses them. The delegate is held weakly
 * and asked at each step, with a default when it is gone or gives no answer. Both the close button
 * and the vertical drag end in the longer dismiss, which sets up the transition views and sends
 * the notices.
 */
#include "media/HVQPhotosViewController.h"

#include "media/HVQPhotoTransitionController.h"
#include "media/HVQPhotosOverlayView.h"
#include "model/HVQPhoto.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"

#include <fmt/format.h>

#include <cmath>

// --- Data source

std::shared_ptr<HVQPhoto> HVQPhotosDataSource::photoAtIndex(std::size_t index) const
{
    // Null past either end is what lets the paging methods add or subtract one without checking
    // bounds themselves.
    return index < m_photos.size() ? m_photos[index] : nullptr;
}

// Compares addresses, not contents, from the front, so an object listed twice is found at its
// first place.
std::size_t HVQPhotosDataSource::indexOfPhoto(HVQPhoto const* photo) const
{
    for (std::size_t i = 0; i < m_photos.size(); ++i)
        if (m_photos[i].get() == photo)
            return i;
    return npos;
}

// --- Viewer

namespace {

// Drags mostly up or down; sideways ones turn the pages.
class VerticalPanGestureRecognizer : public ui::PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
    bool shouldBegin() override
    {
        auto t = translationInView(view());
        // The comparison is strict: a drag of (5, -12) begins, while an even diagonal of (10, 10)
        // does not and is left to the page scroll.
        return std::abs(t.y) > std::abs(t.x);
    }
};

}

HVQPhotosViewController::HVQPhotosViewController(std::vector<std::shared_ptr<HVQPhoto>> photos,
    std::shared_ptr<HVQPhoto> initialPhoto, std::weak_ptr<HVQPhotosViewControllerDelegate> delegate)
    : m_dataSource(std::move(photos))
    , m_initialPhoto(std::move(initialPhoto))
    , m_delegate(std::move(delegate))
{
}

void HVQPhotosViewController::didInit()
{
    // shared_from_this needs an owning shared_ptr, so this cannot move into the constructor. The
    // closures below hold the viewer weakly because it owns the recognizers and buttons that hold
    // them; strong captures would keep it alive forever.
    std::weak_ptr<HVQPhotosViewController> weak = std::static_pointer_cast<HVQPhotosViewController>(shared_from_this());
    m_pan = core::make<VerticalPanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->didPan(static_cast<ui::PanGestureRecognizer&>(r));
    });
    m_singleTap = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->didSingleTap();
    });
    m_transitionController = std::make_shared<HVQPhotoTransitionController>();
    setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    setTransitioningDelegate(m_transitionController);

    m_overlayView = core::make<HVQPhotosOverlayView>(gfx::Rect {});
    m_overlayView->setLeftBarButtonItem(
        core::make<ui::BarButtonItem>("Close", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->doneButtonTapped();
        }));
    m_overlayView->setRightBarButtonItem(
        core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Action, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->actionButtonTapped();
        }));
    // Each viewer has its own centre and hands it to its pages, so an image update posted here
    // stays within this viewer. Navigation and dismissal notices go to the default centre instead.
    m_notificationCenter = core::NotificationCenter::make();

    m_pageViewController = core::make<ui::PageViewController>(
        ui::PageViewControllerTransitionStyle::Scroll, ui::PageViewControllerNavigationOrientation::Horizontal, 16.0);
    auto self = weak.lock();
    m_pageViewController->setDelegate(std::static_pointer_cast<ui::PageViewControllerDelegate>(self));
    m_pageViewController->setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(self));
    // An initial photo that is missing or not in the list gives way to the first one. With an
    // empty list this is null, and the viewer starts without a page.
    auto first = m_initialPhoto && m_dataSource.containsPhoto(m_initialPhoto.get()) ? m_initialPhoto
                                                                                    : m_dataSource.photoAtIndex(0);
    // Building a page uses the single tap recognizer and the notification centre, so both must
    // exist by now.
    if (auto page = newPhotoViewControllerForPhoto(first))
        m_pageViewController->setViewControllers({ page }, ui::PageViewControllerNavigationDirection::Forward, false);
}

HVQPhotosViewController::~HVQPhotosViewController()
{
    // The page view controller is shared and may outlive the viewer, so it is detached here. It is
    // null if didInit never ran.
    if (m_pageViewController) {
        m_pageViewController->setDataSource({});
        m_pageViewController->setDelegate({});
    }
}

std::shared_ptr<HVQPhotoViewController> HVQPhotosViewController::currentPhotoViewController() const
{
    // Null when there is no page or the front one is not a photo page; callers must check.
    auto pages = m_pageViewController->viewControllers();
    return pages.empty() ? nullptr : std::dynamic_pointer_cast<HVQPhotoViewController>(pages.front());
}

std::shared_ptr<HVQPhoto> HVQPhotosViewController::currentlyDisplayedPhoto() const
{
    auto page = currentPhotoViewController();
    return page ? page->photo() : nullptr;
}

std::shared_ptr<ui::View> HVQPhotosViewController::referenceViewForCurrentPhoto()
{
    auto photo = currentlyDisplayedPhoto();
    auto delegate = m_delegate.lock();
    // The view the delegate says belongs to the photo, used as the far end of the opening and
    // closing transitions. Null without a delegate or a photo.
    return photo && delegate ? delegate->referenceViewForPhoto(*this, *photo) : nullptr;
}

std::shared_ptr<ui::View> HVQPhotosViewController::currentImageView() const
{
    auto page = currentPhotoViewController();
    // A page still without a picture gives null here, not an empty image view.
    if (!page || !page->scalingImageView()->imageView().image())
        return nullptr;
    return page->scalingImageView()->imageViewHandle();
}

std::shared_ptr<HVQPhotoViewController> HVQPhotosViewController::newPhotoViewControllerForPhoto(
    std::shared_ptr<HVQPhoto> const& photo)
{
    // No photo means no page, which is how swiping stops at the first and last photo.
    if (!photo)
        return nullptr;
    auto delegate = m_delegate.lock();
    auto loading = delegate ? delegate->loadingViewForPhoto(*this, *photo) : nullptr;
    auto page = core::make<HVQPhotoViewController>(photo, loading, m_notificationCenter);
    page->setDelegate(std::static_pointer_cast<HVQPhotosViewController>(shared_from_this()));
    // The single tap waits until this page's double tap has failed; otherwise a double tap would
    // also toggle the overlay.
    m_singleTap->requireGestureRecognizerToFail(page->doubleTapGestureRecognizer());
    if (delegate) {
        // Without an answer from the delegate, the page's own maximum zoom stays as it is.
        if (auto maximum = delegate->maximumZoomScaleForPhoto(*this, *photo))
            page->scalingImageView()->setMaximumZoomScale(*maximum);
    }
    return page;
}

void HVQPhotosViewController::viewDidLoad()
{
    view()->setTintColor(gfx::Color::whiteColor());
    view()->setBackgroundColor(gfx::Color::black());
    m_pageViewController->view()->setBackgroundColor(gfx::Color::clear());
    m_pageViewController->view()->addGestureRecognizer(m_pan);
    m_pageViewController->view()->addGestureRecognizer(m_singleTap);
    // Page scrolling waits for the vertical pan to fail. A sideways drag fails it at once in
    // shouldBegin and turns the page; an up or down drag goes to dismissal.
    m_pageViewController->scrollView().panGestureRecognizer().requireGestureRecognizerToFail(m_pan);
    // Containment goes in this order: add the child, add its view, then tell the child it has
    // moved.
    addChildViewController(m_pageViewController);
    view()->addSubview(m_pageViewController->view());
    m_pageViewController->didMoveToParentViewController(this);
    m_overlayView->setTitleColor(gfx::Color::whiteColor());
    updateOverlayInformation();
    view()->addSubview(m_overlayView);
    // Starts hidden with no fade; viewDidAppear fades it in once the viewer is on screen.
    setOverlayViewHidden(true, false);
    // For opening, the transition runs from the delegate's reference view to the page's picture.
    // dismiss sets the two the other way round.
    m_transitionController->setStartingView(referenceViewForCurrentPhoto());
    m_transitionController->setEndingView(currentImageView());
}

void HVQPhotosViewController::viewWillLayoutSubviews()
{
    m_pageViewController->view()->setFrame(view()->bounds());
    m_overlayView->setFrame(view()->bounds());
}

// The flag starts false, so the first appearance shows the overlay. After a dismissal attempt it
// holds the state from before, so an overlay the user had hidden stays hidden.
void HVQPhotosViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Also after a drag that did not dismiss: the overlay comes back.
    if (!m_overlayWasHiddenBeforeTransition)
        setOverlayViewHidden(false, true);
}

// --- Pages

std::shared_ptr<ui::ViewController> HVQPhotosViewController::viewControllerBeforeViewController(
    ui::PageViewController&, ui::ViewController& page)
{
    auto* photoPage = dynamic_cast<HVQPhotoViewController*>(&page);
    if (!photoPage)
        return nullptr;
    // npos - 1 and 0 - 1 are both out of range.
    return newPhotoViewControllerForPhoto(m_dataSource[m_dataSource.indexOfPhoto(photoPage->photo().get()) - 1]);
}

std::shared_ptr<ui::ViewController> HVQPhotosViewController::viewControllerAfterViewController(
    ui::PageViewController&, ui::ViewController& page)
{
    auto* photoPage = dynamic_cast<HVQPhotoViewController*>(&page);
    if (!photoPage)
        return nullptr;
    // With five photos, the page at index 4 asks for 5, gets null and ends the swipe. An unknown
    // photo gives npos + 1, which does not wrap round to 0, so it cannot bring up the first photo.
    return newPhotoViewControllerForPhoto(m_dataSource[m_dataSource.indexOfPhoto(photoPage->photo().get()) + 1]);
}

void HVQPhotosViewController::didFinishAnimating(
    ui::PageViewController&, bool, std::vector<std::shared_ptr<ui::ViewController>> const&, bool completed)
{
    // A swipe that sprang back left the same page on show, so nothing is updated or reported.
    if (!completed)
        return;
    // The overlay is refreshed before the delegate is called, so a delegate that reads or changes
    // it finds the new photo's title and caption.
    updateOverlayInformation();
    auto photo = currentlyDisplayedPhoto();
    if (!photo)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->photosViewControllerDidNavigateToPhoto(*this, *photo, m_dataSource.indexOfPhoto(photo.get()));
    // Posted with or without a delegate, with the viewer as the sender.
    core::NotificationCenter::defaultCenter().post(HVQPhotosViewControllerDidNavigateToPhotoNotification, this);
}

void HVQPhotosViewController::displayPhoto(std::shared_ptr<HVQPhoto> const& photo, bool animated)
{
    // A null photo or one outside the list is ignored. For the rest, this method swaps the page
    // and refreshes the overlay but does not itself call the delegate or post a notification.
    if (!photo || !m_dataSource.containsPhoto(photo.get()))
        return;
    if (auto page = newPhotoViewControllerForPhoto(photo))
        m_pageViewController->setViewControllers(
            { page }, ui::PageViewControllerNavigationDirection::Forward, animated);
    updateOverlayInformation();
}

void HVQPhotosViewController::updateImageForPhoto(std::shared_ptr<HVQPhoto> const& photo)
{
    // The photo's address goes along as the sender and tells which photo changed, in keeping with
    // the data source's comparison by object.
    m_notificationCenter->post(HVQPhotoViewControllerPhotoImageUpdatedNotification, photo.get());
}

// --- Overlay

void HVQPhotosViewController::updateOverlayInformation()
{
    auto photo = currentlyDisplayedPhoto();
    std::size_t count = m_dataSource.numberOfPhotos();
    std::size_t index = photo ? m_dataSource.indexOfPhoto(photo.get()) : HVQPhotosDataSource::npos;
    auto delegate = m_delegate.lock();
    std::optional<std::string> title;
    // A title from the delegate wins, even an empty one. Otherwise two or more photos get a count,
    // and a single photo gets no title.
    if (delegate && photo)
        title = delegate->titleForPhoto(*this, *photo, index, count);
    if (!title && count >= 2) {
        // Turns the index into a number from 1. With no current photo, the index is npos, beyond
        // the count, and 1 is shown.
        std::size_t shown = index < count ? index + 1 : 1;
        std::string format = core::Bundle::main().localizedString("%lu of %lu");
        // The two "%lu" take the number and the count, in order.
        std::string filled;
        int used = 0;
        // The localized text is scanned by hand and never used as a format string, so an odd
        // translation cannot read stray arguments. For the second of five photos, "%lu of %lu"
        // becomes "2 of 5"; a third "%lu" would be copied as plain text.
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format.compare(i, 3, "%lu") == 0 && used < 2) {
                filled += std::to_string(used++ == 0 ? shown : count);
                // Together with the loop's own step this skips all three characters of the
                // placeholder.
                i += 2;
            } else {
                filled += format[i];
            }
        }
        title = filled;
    }
    m_overlayView->setTitle(title.value_or(std::string()));
    std::shared_ptr<ui::View> caption = delegate && photo ? delegate->captionViewForPhoto(*this, *photo) : nullptr;
    // The default caption is built anew at each refresh, so setCaptionView sees a different view
    // and replaces the old one. Without a photo its three parts are all absent.
    if (!caption)
        caption = core::make<HVQPhotoCaptionView>(photo ? photo->attributedCaptionTitle() : std::nullopt,
            photo ? photo->attributedCaptionSummary() : std::nullopt,
            photo ? photo->attributedCaptionCredit() : std::nullopt);
    m_overlayView->setCaptionView(caption);
}

void HVQPhotosViewController::setOverlayViewHidden(bool hidden, bool animated)
{
    // Already in the wanted state: returning here keeps a repeated call from restarting the fade.
    if (m_overlayView->isHidden() == hidden)
        return;
    if (!animated) {
        m_overlayView->setHidden(hidden);
        return;
    }
    auto overlay = m_overlayView;
    // Must be visible for either fade to be seen, also when fading out. isHidden() therefore stays
    // false until a fade out has ended.
    overlay->setHidden(false);
    overlay->setAlpha(hidden ? 1 : 0);
    ui::View::animate(
        0.2, 0, ui::AnimationOptionAllowUserInteraction, [overlay, hidden] { overlay->setAlpha(hidden ? 0 : 1); },
        [overlay, hidden](bool) {
            // Full opacity is restored even after a fade out, so a later call without animation
            // only has to clear the hidden flag.
            overlay->setAlpha(1);
            overlay->setHidden(hidden);
        });
}

void HVQPhotosViewController::didSingleTap() { setOverlayViewHidden(!m_overlayView->isHidden(), true); }

// --- Dismissal

void HVQPhotosViewController::dismiss(bool animated, std::function<void()> completion)
{
    dismiss(animated, false, std::move(completion));
}

// With something presented on top, only that is dismissed and the viewer stays. Otherwise the
// order is: set the transition views, note and hide the overlay, announce, then dismiss.
void HVQPhotosViewController::dismiss(bool animated, bool userInitiated, std::function<void()> completion)
{
    if (presentedViewController()) {
        // Only the share sheet goes.
        dismissViewController(animated, std::move(completion));
        return;
    }
    auto photo = currentlyDisplayedPhoto();
    bool picture = photo && (photo->imageData() || currentImageView());
    // Both views are read now and not kept from viewDidLoad, since the user may have turned to
    // another photo in the meantime.
    m_transitionController->setStartingView(picture ? currentImageView() : nullptr);
    m_transitionController->setEndingView(referenceViewForCurrentPhoto());
    // Must be read before the next line hides the overlay; afterwards it could no longer tell
    // whether a cancelled drag should bring the overlay back.
    m_overlayWasHiddenBeforeTransition = m_overlayView->isHidden();
    setOverlayViewHidden(true, animated);
    auto delegate = m_delegate.lock();
    if (userInitiated && delegate)
        delegate->photosViewControllerWillDismiss(*this);
    core::NotificationCenter::defaultCenter().post(HVQPhotosViewControllerWillDismissNotification, this);
    std::weak_ptr<HVQPhotosViewController> weak = std::static_pointer_cast<HVQPhotosViewController>(shared_from_this());
    dismissViewController(animated, [weak, userInitiated, completion = std::move(completion)] {
        auto self = weak.lock();
        // A view without a window means the viewer really went. A drag that was let go too early
        // leaves it in its window, and then the overlay returns unless it was hidden before. The
        // caller's completion runs in both cases, and even if the viewer no longer exists.
        if (self && !self->view()->window()) {
            if (auto d = self->m_delegate.lock(); d && userInitiated)
                d->photosViewControllerDidDismiss(*self);
            core::NotificationCenter::defaultCenter().post(HVQPhotosViewControllerDidDismissNotification, self.get());
        } else if (self && !self->m_overlayWasHiddenBeforeTransition) {
            self->setOverlayViewHidden(false, true);
        }
        if (completion)
            completion();
    });
}

void HVQPhotosViewController::doneButtonTapped() { dismiss(true, true, {}); }

void HVQPhotosViewController::didPan(ui::PanGestureRecognizer& pan)
{
    if (pan.state() == ui::GestureRecognizerState::Began) {
        // Has to be cleared before dismiss starts, so that this dismissal can follow the finger.
        m_transitionController->forcesNonInteractiveDismissal = false;
        dismiss(true, true, {});
        return;
    }
    // A later dismissal by the close button is not interactive.
    m_transitionController->forcesNonInteractiveDismissal = true;
    auto bounds = view()->bounds();
    // The events after the first move the pages' view, with the centre of the viewer as the
    // anchor.
    m_transitionController->didPan(pan, *m_pageViewController->view(), { bounds.midX(), bounds.midY() });
}

// --- Sharing

void HVQPhotosViewController::actionButtonTapped()
{
    auto photo = currentlyDisplayedPhoto();
    if (!photo)
        return;
    // The delegate is asked first; true ends the matter here.
    if (auto delegate = m_delegate.lock(); delegate && delegate->handleActionButtonTappedForPhoto(*this, *photo))
        return;
    // The sheet shares the photo's own data, not what the page displays, so a photo with no usable
    // data opens no sheet.
    auto image = imageForPhotoData(photo->imageData());
    if (!image)
        return;
    auto sheet = core::make<ui::ActivityViewController>(std::vector<ui::ActivityItem> { image });
    std::weak_ptr<HVQPhotosViewController> weak = std::static_pointer_cast<HVQPhotosViewController>(shared_from_this());
    sheet->setCompletionWithItemsHandler(
        [weak](std::optional<std::string> type, bool completed, auto const&, auto const&) {
            auto self = weak.lock();
            // A cancelled sheet, or one closed without choosing an activity, is not reported.
            if (!self || !completed || !type)
                return;
            if (auto delegate = self->m_delegate.lock())
                delegate->actionCompletedWithActivityType(*self, *type);
        });
    // Away from phones the sheet appears as a popover and needs an anchor, here the action button.
    if (ui::Device::current().userInterfaceIdiom() != ui::UserInterfaceIdiom::Phone)
        sheet->popoverPresentationController()->setBarButtonItem(m_overlayView->rightBarButtonItem());
    presentViewController(sheet, true);
}

// --- Long press and copy

void HVQPhotosViewController::photoViewControllerDidLongPress(
    HVQPhotoViewController& page, ui::GestureRecognizer& recognizer)
{
    // Cleared before the delegate is asked, so copy is refused while it decides.
    m_shouldHandleLongPress = false;
    std::optional<bool> handled;
    if (auto delegate = m_delegate.lock(); delegate && page.photo())
        handled = delegate->handleLongPressForPhoto(*this, *page.photo(), recognizer);
    // Only a definite true from the delegate stops the menu. False, no answer, no delegate or no
    // photo all leave the press to the viewer.
    m_shouldHandleLongPress = !handled.value_or(false);
    if (!m_shouldHandleLongPress)
        return;
    auto* view = recognizer.view();
    if (!view)
        return;
    // The menu offers what the first responder can do: the viewer's copy.
    becomeFirstResponder();
    auto& menu = ui::MenuController::shared();
    auto location = recognizer.locationInView(view);
    // A rectangle of no size at the press point makes the menu point at the finger and not at the
    // whole view.
    menu.setTargetRect({ location.x, location.y, 0, 0 }, view);
    menu.setMenuVisible(true, true);
}

bool HVQPhotosViewController::canPerformAction(std::string_view action, void const*) const
{
    // Copy is the one action offered, and only after a long press that the viewer kept.
    if (action != "copy:" || !m_shouldHandleLongPress)
        return false;
    auto photo = currentlyDisplayedPhoto();
    return photo && imageForPhotoData(photo->imageData()) != nullptr;
}

void HVQPhotosViewController::performAction(std::string_view action, void const* sender)
{
    // Checked again because a caller may not have asked first. Passing it also means there is a
    // current photo, which the next step uses without a null check.
    if (!canPerformAction(action, sender))
        return;
    if (auto image = imageForPhotoData(currentlyDisplayedPhoto()->imageData()))
        ui::Pasteboard::general().setImage(std::move(image));
}

ui::Window* HVQPhotosViewController::responderWindow() const
{
    // Uses viewIfLoaded so that asking for the window does not itself load the view.
    auto* root = viewIfLoaded();
    return root ? root->window() : nullptr;
}
