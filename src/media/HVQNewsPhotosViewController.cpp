/*
 * Shows the pictures of one image or slideshow in a photo viewer and acts as that viewer's own
 * delegate, supplying captions, sharing and link handling. The picture list is built once at
 * construction; didInit then starts the downloads, and each picture that arrives is passed on to
 * the viewer. Dismissal and reference view requests go on to m_newsDelegate. Paging through a
 * slideshow records the furthest slide reached, from which the viewed percentage is logged when
 * the viewer is left.
 */
#include "media/HVQNewsPhotosViewController.h"

#include "media/HVQSlideshowImageViewController.h"

#include "analytics/HVQAnalytics.h"
#include "data/HVQMediaLoader.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQImage.h"
#include "model/HVQModelKinds.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "text/ActivityViewControllerAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// An image becomes a list of one. A null item or one of another kind gives an empty list, since
// the casts then yield null. The order of the slides here also fixes their logged slide numbers.
std::vector<std::shared_ptr<HVQImage>> imagesOf(std::shared_ptr<HVQMultimedia> const& multimedia)
{
    if (auto image = std::dynamic_pointer_cast<HVQImage>(multimedia))
        return { image };
    if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(multimedia))
        return slideshow->slidesSortedByRank(true);
    return {};
}

// A vector of HVQImage pointers does not convert to one of HVQPhoto pointers, so the elements are
// converted one by one. Both lists share the same objects.
std::vector<std::shared_ptr<HVQPhoto>> photosOf(std::vector<std::shared_ptr<HVQImage>> const& images)
{
    return { images.begin(), images.end() };
}

// Missing or empty text counts as 0, so the caption code can add up three heights without checking
// which texts exist.
double measuredHeight(std::optional<text::AttributedString> const& string, gfx::Size box)
{
    if (!string || string->length() == 0)
        return 0;
    auto rect = text::StringDrawing::boundingRect(*string, box, text::StringDrawing::UsesLineFragmentOrigin);
    return rect.isNull() ? 0 : rect.height();
}

}

// The base is built before the members, so its arguments can still read the multimedia parameter.
// After the move that parameter is empty, which is why m_images reads m_multimedia; that member
// must therefore be declared before m_images. Without an initial image the first one is used, or
// null if there are none.
HVQNewsPhotosViewController::HVQNewsPhotosViewController(std::shared_ptr<HVQMultimedia> multimedia,
    std::shared_ptr<HVQImage> initialImage, std::shared_ptr<HVQSection> section)
    : HVQPhotosViewController(
        photosOf(imagesOf(multimedia)),
        initialImage ? initialImage : [&]() -> std::shared_ptr<HVQPhoto> {
            auto images = imagesOf(multimedia);
            return images.empty() ? nullptr : images.front();
        }())
    , m_multimedia(std::move(multimedia))
    , m_section(std::move(section))
    , m_images(imagesOf(m_multimedia))
{
    m_numberOfPhotos = m_images.size();
}

// Needs shared_from_this, so it cannot run in the constructor. The delegate is set before the
// base's setup so that questions asked during it reach this object, and the downloads start last,
// when the base is ready to take pictures.
void HVQNewsPhotosViewController::didInit()
{
    setDelegate(std::static_pointer_cast<HVQNewsPhotosViewController>(shared_from_this()));
    HVQPhotosViewController::didInit();
    downloadImages();
}

void HVQNewsPhotosViewController::downloadImages()
{
    // A download does not keep a closed viewer alive; a picture arriving after that is dropped.
    std::weak_ptr<HVQNewsPhotosViewController> weak
        = std::static_pointer_cast<HVQNewsPhotosViewController>(shared_from_this());
    HVQMediaLoader::sharedLoader()->downloadImages(m_images, [weak](std::shared_ptr<HVQImage> const& image) {
        if (auto self = weak.lock())
            self->updateImageForPhoto(image);
    });
}

void HVQNewsPhotosViewController::viewDidLoad()
{
    HVQPhotosViewController::viewDidLoad();
    // A single image loses its right bar button; a slideshow keeps the one the base set up.
    if (m_multimedia && isImage(m_multimedia.get()))
        overlayView()->setRightBarButtonItem(nullptr);
    auto& bar = *overlayView()->navigationBar();
    bar.setTitleFont(brasselBoldFontOfSize(17.0));
    bar.setTitleColor(hvqcolor::gray246Color());
    bar.setTitleVerticalPositionAdjustment(2.0, ui::BarMetrics::Default);
}

void HVQNewsPhotosViewController::viewDidAppear(bool animated)
{
    HVQPhotosViewController::viewDidAppear(animated);
    // The view can appear again after something covered it, so the flag limits this entry to one
    // per controller.
    if (!m_didLogInitialPhotoView) {
        logSlideshowPhotoViewedAtIndex(0);
        m_didLogInitialPhotoView = true;
    }
}

void HVQNewsPhotosViewController::viewWillDisappear(bool animated)
{
    HVQPhotosViewController::viewWillDisappear(animated);
    // Known here: by the time it has disappeared the dismissal is over.
    m_leaving = isBeingDismissed() || isMovingFromParentViewController();
}

void HVQNewsPhotosViewController::viewDidDisappear(bool animated)
{
    HVQPhotosViewController::viewDidDisappear(animated);
    // Being covered by another screen also makes the view disappear, but is not a departure and
    // logs nothing. The flag is cleared afterwards so that it cannot carry over to a later
    // disappearance.
    if (m_leaving || isBeingDismissed() || isMovingFromParentViewController())
        logSlideshowViewedEvent();
    m_leaving = false;
}

// Takes a zero-based index and logs it counting from 1, so index 0 becomes slide 1. Section and
// URL are left out when there is none.
void HVQNewsPhotosViewController::logSlideshowPhotoViewedAtIndex(std::size_t index)
{
    core::Dictionary parameters;
    if (m_section)
        parameters.set("Section", core::Value(m_section->analyticsTitle()));
    parameters.set("Slide Number", core::Value(std::int64_t(index + 1)));
    if (m_multimedia)
        parameters.set("URL", core::Value(m_multimedia->url()));
    HVQAnalytics::logEvent("Slideshow Image Viewed", core::Value(std::move(parameters)));
}

void HVQNewsPhotosViewController::logSlideshowViewedEvent()
{
    // Guards the division below.
    if (m_numberOfPhotos == 0)
        return;
    // The furthest index counts as seen, hence the added 1. Multiplying first keeps the integer
    // division useful: with 3 photos and furthest index 1 it is 200 / 3, logged as 66.
    unsigned percentage = unsigned((m_maxDisplayedPhotoIndex + 1) * 100 / m_numberOfPhotos);
    bool landscape = ui::Screen::main().bounds().width() > ui::Screen::main().bounds().height();
    HVQAnalytics::logSlideshow(m_multimedia, percentage, m_section, landscape);
}

void HVQNewsPhotosViewController::photosViewControllerDidNavigateToPhoto(
    HVQPhotosViewController&, HVQPhoto&, std::size_t index)
{
    // Moves are logged for slideshows alone. Keeping the maximum means that paging back does not
    // lower the result: after index 4, a return to index 2 leaves it at 4.
    if (!m_multimedia || !isSlideshow(m_multimedia.get()))
        return;
    logSlideshowPhotoViewedAtIndex(index);
    m_maxDisplayedPhotoIndex = std::max(m_maxDisplayedPhotoIndex, index);
}

// This object fills the viewer's delegate slot itself, so the outside owner hears of the dismissal
// through m_newsDelegate.
void HVQNewsPhotosViewController::photosViewControllerDidDismiss(HVQPhotosViewController& viewer)
{
    if (auto delegate = m_newsDelegate.lock())
        delegate->photosViewControllerDidDismiss(viewer);
}

std::shared_ptr<ui::View> HVQNewsPhotosViewController::referenceViewForPhoto(
    HVQPhotosViewController& viewer, HVQPhoto& photo)
{
    // Null once the owner is gone.
    auto delegate = m_newsDelegate.lock();
    return delegate ? delegate->referenceViewForPhoto(viewer, photo) : nullptr;
}

std::shared_ptr<ui::View> HVQNewsPhotosViewController::captionViewForPhoto(HVQPhotosViewController&, HVQPhoto& photo)
{
    auto caption = core::make<HVQNewsPhotoCaptionView>(
        photo.attributedCaptionTitle(), photo.attributedCaptionSummary(), photo.attributedCaptionCredit());
    caption->textView()->setLinkTextColor(hvqcolor::blueLinkColor());
    caption->textView()->setDelegate(std::static_pointer_cast<HVQNewsPhotosViewController>(shared_from_this()));
    // Asked first while the view loads, before it has its size.
    auto bounds = view()->bounds().isEmpty() ? ui::Screen::main().bounds() : view()->bounds();
    // Estimates the y of the caption's upper edge by taking the three text heights and a margin of
    // 12 from the view's height. With a height of 600 and texts of 40, 14 and 20, top is 514.
    double w = bounds.width(), h = bounds.height();
    gfx::Size box { w - 32, h - 24 };
    double top = h - measuredHeight(photo.attributedCaptionSummary(), box)
        - measuredHeight(photo.attributedCaptionCredit(), box) - measuredHeight(photo.attributedCaptionTitle(), box)
        - 12;
    // A caption that reaches over the fitted photo gets a grey ground.
    if (auto picture = imageForPhotoData(photo.imageData())) {
        auto size = picture->size();
        // Both sizes are divisors below.
        if (size.width > 0 && size.height > 0) {
            // The lower edge of the photo when fitted and centred: the middle plus half its scaled
            // height. In a 320 by 600 view, a 400 by 600 photo scales by 0.8 to a height of 480
            // and ends at 540, so a top of 514 overlaps it. The alpha grows with top up to 0.65:
            // at this height a top of 100 gives 100 / 200 = 0.5, and from 130 on it stays at 0.65.
            double bottom = bounds.midY() + std::min(w / size.width, h / size.height) * size.height * 0.5;
            // Texts taller than the screen would give a negative alpha:
            // they get the darkest ground instead.
            if (top < bottom && h > 0)
                caption->setBackgroundColor(
                    hvqcolor::gray80Color().withAlpha(top <= 0 ? 0.65 : std::min(top / (h / 3), 0.65)));
        }
    }
    return caption;
}

// Reports the tap as handled even when no sheet could be shown.
bool HVQNewsPhotosViewController::handleActionButtonTappedForPhoto(HVQPhotosViewController&, HVQPhoto&)
{
    presentActivityViewControllerInSection(m_section);
    return true;
}

void HVQNewsPhotosViewController::presentActivityViewControllerInSection(std::shared_ptr<HVQSection> const& section)
{
    if (!m_multimedia)
        return;
    auto sheet = activityViewControllerForItemProvider(*m_multimedia, section.get());
    if (!sheet)
        return;
    if (isiPadUserInterface()) {
        // On iPad a second tap while the popover is open closes it instead of opening another.
        if (m_sharePopover && m_sharePopover->isPopoverVisible()) {
            m_sharePopover->dismissPopover(true);
            return;
        }
        // Kept in a member so that the popover lives on after this call and the next tap can find
        // it.
        m_sharePopover = core::make<ui::PopoverController>(sheet);
        if (auto item = overlayView()->rightBarButtonItem())
            m_sharePopover->presentPopoverFromBarButtonItem(*item, ui::PopoverArrowDirectionAny, true);
        return;
    }
    presentViewController(sheet, true);
}

bool HVQNewsPhotosViewController::isMultimediaValidForZoomingWithPhoto(
    HVQMultimedia const& multimedia, HVQPhoto const& photo) const
{
    // Compares addresses, so an equal copy of the item does not count. The photo must also be the
    // image that stands for the item, matched by asset ID.
    if (&multimedia != m_multimedia.get())
        return false;
    auto const* image = dynamic_cast<HVQImage const*>(&photo);
    auto shown = multimedia.multimediaImage();
    // The first asset ID is tested before the comparison, since two missing IDs would otherwise
    // compare as equal.
    return image && shown && image->assetID() && image->assetID() == shown->assetID();
}

// Hands the link to the hook if one is set. The answer is false either way, which keeps the text
// view from opening the link itself.
bool HVQNewsPhotosViewController::textViewShouldInteractWithURL(ui::TextView&, core::URL const& url, core::Range)
{
    auto const& open = HVQSlideshowLinkHooks::current().openCaptionLink;
    if (open)
        open(*this, url, nullptr);
    return false;
}
