/*
 * Hosts one media view inside the insets of a reusable front element, either for plain multimedia
 * or for a news video with its player's view controller. Both configure methods drop the previous
 * media view before they make a new one, and layoutSubviews keeps it fitted to the bounds.
 * Highlight notifications go to every view configured for plain multimedia, and each one compares
 * the index path to decide whether to dim. The player's controller is released on reuse and on
 * destruction, but its view is taken down only if no other view has claimed it.
 */
#include "fronts/HVQReusableMediaView.h"

#include "fronts/HVQFrontConstants.h"

#include "media/HVQMediaView.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "video/HVQNewsVideoMediaView.h"

#include "platform/ui/ImageView.h"

#include <algorithm>
#include <limits>

// Detaches the player, so that its controller does not stay a child of its parent after this view
// is gone.
HVQReusableMediaView::~HVQReusableMediaView() { setAssociatedViewController(nullptr); }

gfx::EdgeInsets HVQReusableMediaView::edgeInsets() { return HVQSectionFrontDefaultInsets; }

gfx::Size HVQReusableMediaView::sizeWithMedia(HVQMultimedia const& media, gfx::EdgeInsets insets, double width)
{
    return sizeWithMedia(media, insets, width, mediaViewContextValue);
}

// Fits the media into the width left between the insets, with no limit on height, then adds the
// insets back. With a width of 320 and insets of 10 on each side, the media gets 300; if it fits
// as 300 by 200, the result is 320 by 220.
gfx::Size HVQReusableMediaView::sizeWithMedia(
    HVQMultimedia const& media, gfx::EdgeInsets insets, double width, int context)
{
    auto fitted = HVQMediaView::sizeThatFits(
        { width - insets.left - insets.right, std::numeric_limits<double>::max() }, media, context);
    return { insets.left + fitted.width + insets.right, insets.top + fitted.height + insets.bottom };
}

core::Value HVQReusableMediaView::highlightUserInfo(bool shouldHighlight, ui::IndexPath indexPath)
{
    auto indexPathValue = core::Value::dictionary({ { std::string("section"), core::Value(double(indexPath.section)) },
        { std::string("item"), core::Value(double(indexPath.item)) } });
    return core::Value::dictionary(
        { { std::string(HVQReusableMediaViewUserInfoShouldHighlightKey), core::Value(shouldHighlight) },
            { std::string(HVQReusableMediaViewUserInfoHighlightedIndexPathKey), std::move(indexPathValue) } });
}

// The reverse of highlightUserInfo; user info without an index path dictionary gives nullopt,
// which setMediaHighlighted ignores.
std::optional<ui::IndexPath> HVQReusableMediaView::highlightedIndexPath(core::Value const& userInfo)
{
    auto const& value = userInfo[HVQReusableMediaViewUserInfoHighlightedIndexPathKey];
    if (!value.asDictionary())
        return std::nullopt;
    return ui::IndexPath { long(value["section"].integerValue()), long(value["item"].integerValue()) };
}

gfx::Rect HVQReusableMediaView::insetFrame() const
{
    auto b = bounds();
    auto i = insets();
    // Clamped at zero, since a view not yet sized would otherwise get a negative size: a width of
    // 10 with insets of 8 and 8 gives 0, not -6.
    return { i.left, i.top, std::max(0.0, b.width() - i.left - i.right), std::max(0.0, b.height() - i.top - i.bottom) };
}

void HVQReusableMediaView::layoutSubviews()
{
    HVQSupplementaryView::layoutSubviews();
    // Sets the frame only when it differs, which spares the media view needless layout.
    if (m_mediaView && m_mediaView->frame() != insetFrame())
        m_mediaView->setFrame(insetFrame());
}

void HVQReusableMediaView::removeMediaView()
{
    if (m_mediaView)
        m_mediaView->removeFromSuperview();
    m_mediaView.reset();
}

// A null multimedia just empties the view.
void HVQReusableMediaView::configureMediaViewWithMultimedia(std::shared_ptr<HVQMultimedia> multimedia)
{
    removeMediaView();
    m_multimedia = std::move(multimedia);
    if (m_multimedia) {
        m_mediaView = HVQMediaView::mediaViewWithMultimedia(m_multimedia, insetFrame(), mediaViewContext());
        if (m_mediaView) {
            // Touches go to this view's own touch-down recognizer.
            m_mediaView->setUserInteractionEnabled(false);
            m_mediaView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
            addSubview(m_mediaView);
            if (m_mediaView->imageView())
                setupCropLabelWithText(*m_mediaView->imageView(), m_multimedia->cropInformationForDisplay());
        }
    }
    // The observer block outlives this call, so it holds the view weakly and does nothing once the
    // view is gone.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    m_highlightObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQReusableMediaViewHighlightedNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto self = std::dynamic_pointer_cast<HVQReusableMediaView>(weak.lock()))
                self->setMediaHighlighted(notification);
        });
}

void HVQReusableMediaView::configureVideoMediaViewWithVideo(
    std::shared_ptr<HVQNewsVideo> video, std::shared_ptr<ui::ViewController> videoViewController)
{
    // Runs before the null check, so passing no controller still detaches the previous player.
    setAssociatedViewController(videoViewController);
    removeMediaView();
    m_multimedia = video;
    if (!video || !videoViewController)
        return;
    m_mediaView = HVQNewsVideoMediaView::make(video, insetFrame(), videoViewController->view(), mediaViewContext());
    if (!m_mediaView)
        return;
    m_mediaView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(m_mediaView);
}

// The old player is detached if its view is not loaded, has no superview or sits inside this view.
// If it sits in another view, only the reference here is dropped. Setting the same controller
// again detaches nothing.
void HVQReusableMediaView::setAssociatedViewController(std::shared_ptr<ui::ViewController> controller)
{
    // A player another view took over meanwhile (the one playing comes back
    // to whichever view shows its video) stays where it is now.
    if (auto old = m_associatedViewController; old && old != controller
        && !(old->isViewLoaded() && old->view()->superview() && !old->view()->isDescendantOfView(this))) {
        // Container order: announce the move, take the view out, then leave the parent.
        old->willMoveToParentViewController(nullptr);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    m_associatedViewController = std::move(controller);
}

void HVQReusableMediaView::setMediaHighlighted(core::Notification const& notification)
{
    // Rich media never dims.
    if (!m_multimedia || m_multimedia->isRich())
        return;
    auto indexPath = highlightedIndexPath(notification.userInfo);
    if (!indexPath || indexPath != this->indexPath())
        return;
    // Dims at once and fades back with an animation.
    if (notification.userInfo[HVQReusableMediaViewUserInfoShouldHighlightKey].boolValue())
        setAlpha(HVQSectionFrontHighlightedAlpha);
    else
        ui::View::animate(
            HVQSectionFrontHighlightAnimationDuration, [this] { setAlpha(HVQSectionFrontUnhighlightedAlpha); });
}

void HVQReusableMediaView::prepareForReuse()
{
    HVQSupplementaryView::prepareForReuse();
    // Only the player is let go here; the media view stays until the next configure call replaces
    // it.
    setAssociatedViewController(nullptr);
}
