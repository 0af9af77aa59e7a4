/*
 * Composes the text shown with a slideshow's lead image, over or below it depending on the
 * context, and on a tap either asks the delegate to begin the slideshow or shows an alert.
 */
#include "media/HVQSlideshowMediaView.h"

#include "media/HVQMediaKindLabel.h"

#include "foundation/HVQAlertView.h"
#include "model/HVQSlideshow.h"
#include "network/HVQNetworkReachability.h"

#include "platform/ui/AlertView.h"

text::AttributedString HVQSlideshowMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    // A context other than the overlay one gets the text meant for below the picture.
    auto info = context == HVQMediaViewContextOverlay ? infoStringOverlayWithMultimedia(multimedia, context)
                                                      : infoStringBelowWithMultimedia(multimedia, context);
    // Applied to the finished string, so that an appended caption is styled along with the kind
    // label.
    applyDefaultParagraphStyleToString(info, text::TextAlignment::Left, context);
    return info;
}

text::AttributedString HVQSlideshowMediaView::infoStringOverlayWithMultimedia(
    HVQMultimedia const& multimedia, int context)
{
    return mediaOverlayInfoString(multimedia, context);
}

text::AttributedString HVQSlideshowMediaView::infoStringBelowWithMultimedia(
    HVQMultimedia const& multimedia, int context)
{
    auto info = mediaKindLabel("Slide Show", multimedia);
    if (infoStringShouldContainCaptionWithContext(context))
        info.append(attributedCaptionWithMultimedia(multimedia, context));
    return info;
}

void HVQSlideshowMediaView::mediaViewWasTapped(ui::GestureRecognizer&)
{
    auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(multimedia());
    // Slides are checked just when offline. An item that is not a slideshow counts as not
    // downloaded.
    if (HVQNetworkReachability::isOffline() && !(slideshow && slideshow->allSlidesDownloaded())) {
        HVQAlertView::offlineSlideShowAlertView()->show();
        return;
    }
    if (auto delegate = this->delegate().lock())
        delegate->beginSlideshowWithMediaView(*this);
}
