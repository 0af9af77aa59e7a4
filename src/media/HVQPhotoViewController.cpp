/*
 * Shows one photo as a page: the bytes are decoded to a picture, which a scroll view fits, centres
 * and lets the user zoom. The page builds its scaling view and recognizers in didInit, which must
 * run before the view loads, and adds them to the view in viewDidLoad. Until a picture can be
 * decoded a loading view stands in, and a notification about the photo makes the page decode its
 * data again. The scroll view's own pan is switched on and off with the zoom, so that a fitted
 * photo leaves drags to the viewer.
 */
#include "media/HVQPhotoViewController.h"

#include "model/HVQPhoto.h"

#include "platform/core/Make.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

// Views the bytes without copying them, so the data must outlive the result.
std::string_view bytesOf(core::Data const& data) { return { reinterpret_cast<char const*>(data.data()), data.size() }; }

std::shared_ptr<gfx::AnimatedImage const> animationForData(std::optional<core::Data> const& data)
{
    // GIF data starts with the letter G, so this one byte spares other formats a second decoding.
    // A GIF with a single frame also gives null here and is shown as a still picture.
    if (!data || data->empty() || data->front() != 'G')
        return nullptr;
    auto decoded = gfx::AnimatedImage::decode(bytesOf(*data), ui::Screen::main().scale());
    if (!decoded.ok() || !decoded.value()->isAnimated())
        return nullptr;
    return decoded.value();
}

}

// Callers take null as nothing to show yet: didInit then sets up the loading view and updateImage
// leaves it in place.
std::shared_ptr<gfx::Image const> imageForPhotoData(std::optional<core::Data> const& data)
{
    if (!data || data->empty())
        return nullptr;
    auto decoded = gfx::Image::decode(bytesOf(*data), ui::Screen::main().scale());
    return decoded.ok() ? decoded.value() : nullptr;
}

// --- HVQScalingImageView

HVQScalingImageView::HVQScalingImageView(
    std::shared_ptr<gfx::Image const> image, std::optional<core::Data> imageData, gfx::Rect frame)
    : ScrollView(frame)
    , m_initialImage(std::move(image))
    , m_initialData(std::move(imageData))
{
}

void HVQScalingImageView::didInit()
{
    ScrollView::didInit();
    // The image view has to exist before updateImage, which uses it unchecked. The initial data is
    // released once it has been handed over.
    m_imageView = core::make<ui::AnimatedImageView>();
    updateImage(std::move(m_initialImage), m_initialData);
    m_initialData.reset();
    addSubview(m_imageView);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setBouncesZoom(true);
    setDecelerationRate(ui::ScrollViewDecelerationRateFast);
    updateZoomScale();
}

void HVQScalingImageView::updateImage(std::shared_ptr<gfx::Image const> image, std::optional<core::Data> const& data)
{
    if (!image)
        image = imageForPhotoData(data);
    // Zooming leaves a transform on the image view. It is reset before the frame is set, since a
    // frame assigned under a transform would not give the picture its natural size.
    m_imageView->setTransform(gfx::AffineTransform::identity());
    m_imageView->setImage(image);
    if (auto animation = animationForData(data))
        m_imageView->setAnimatedImage(animation);
    // Without a picture the content size becomes zero, and updateZoomScale returns early with the
    // scales unchanged.
    gfx::Size size = image ? image->size() : gfx::Size {};
    m_imageView->setFrame({ { 0, 0 }, size });
    setContentSize(size);
    updateZoomScale();
    centerScrollViewContents();
}

void HVQScalingImageView::updateZoomScale()
{
    // setFrame also ends up here and may be called before didInit has made the image view.
    if (!m_imageView)
        return;
    auto image = m_imageView->image();
    if (!image)
        return;
    auto size = image->size();
    if (size.width <= 0 || size.height <= 0 || bounds().width() <= 0 || bounds().height() <= 0)
        return;
    // The smaller ratio makes the whole picture visible: 2000 by 1000 in 400 by 800 gives min(0.2,
    // 0.8) = 0.2.
    double fit = std::min(bounds().width() / size.width, bounds().height() / size.height);
    setMinimumZoomScale(fit);
    // A small picture can need a fit above the current maximum: 100 by 100 in 400 by 800 fits at
    // 4. The maximum is raised to that so it doesn't fall below the minimum; a higher one is kept.
    setMaximumZoomScale(std::max(fit, maximumZoomScale()));
    setZoomScale(minimumZoomScale());
    panGestureRecognizer().setEnabled(false);
}

// Centres through insets: content 200 high in bounds of 800 gets (800 - 200) / 2 = 300 above and
// below. Content larger than the bounds gets none and scrolls to its edges.
void HVQScalingImageView::centerScrollViewContents()
{
    auto size = bounds().size;
    auto content = contentSize();
    double horizontal = content.width < size.width ? (size.width - content.width) / 2 : 0;
    double vertical = content.height < size.height ? (size.height - content.height) / 2 : 0;
    // Below a scale of 2 half a point is not a whole pixel and would blur the picture, so 100.5
    // becomes 100.
    if (window() && ui::Screen::main().scale() < 2) {
        horizontal = std::floor(horizontal);
        vertical = std::floor(vertical);
    }
    setContentInset({ vertical, horizontal, vertical, horizontal });
}

// A new frame changes the fit, so the picture goes back to its fitted size and any zoom is lost.
// Centring comes second because it depends on the outcome.
void HVQScalingImageView::setFrame(gfx::Rect frame)
{
    ScrollView::setFrame(frame);
    updateZoomScale();
    centerScrollViewContents();
}

void HVQScalingImageView::didAddSubview(ui::View* view)
{
    ScrollView::didAddSubview(view);
    centerScrollViewContents();
}

// --- HVQPhotoViewController

HVQPhotoViewController::HVQPhotoViewController(std::shared_ptr<HVQPhoto> photo, std::shared_ptr<ui::View> loadingView,
    std::shared_ptr<core::NotificationCenter> notificationCenter)
    : m_photo(std::move(photo))
    , m_loadingView(std::move(loadingView))
    , m_notificationCenter(std::move(notificationCenter))
{
}

void HVQPhotoViewController::didInit()
{
    // The given loading view is moved out of the member, so a page that has its picture from the
    // start ends up with no loading view.
    auto given = std::move(m_loadingView);
    auto data = m_photo ? m_photo->imageData() : std::nullopt;
    auto image = imageForPhotoData(data);
    m_scalingImageView = core::make<HVQScalingImageView>(image, image ? data : std::nullopt, gfx::Rect {});
    if (!image)
        setupLoadingView(std::move(given));
    // The page needs a shared pointer to itself here, which a constructor can't provide. The
    // recognizers belong to the page and so capture it weakly; a strong capture would keep it
    // alive forever.
    auto self = std::static_pointer_cast<HVQPhotoViewController>(shared_from_this());
    m_scalingImageView->setDelegate(self);
    std::weak_ptr<HVQPhotoViewController> weak = self;
    m_doubleTap = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto page = weak.lock())
            page->didDoubleTap(r);
    });
    m_doubleTap->setNumberOfTapsRequired(2);
    m_longPress = core::make<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        auto page = weak.lock();
        // A long press reports several states while it lasts. Passing on just the first gives the
        // delegate one call per press.
        if (!page || r.state() != ui::GestureRecognizerState::Began)
            return;
        if (auto delegate = page->m_delegate.lock())
            delegate->photoViewControllerDidLongPress(*page, r);
    });
}

// Others may still hold the scaling view through its accessor, so it must not go on calling a page
// that is gone.
HVQPhotoViewController::~HVQPhotoViewController()
{
    if (m_scalingImageView)
        m_scalingImageView->setDelegate({});
}

void HVQPhotoViewController::setupLoadingView(std::shared_ptr<ui::View> loadingView)
{
    if (!loadingView) {
        auto spinner = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
        spinner->startAnimating();
        loadingView = spinner;
    }
    m_loadingView = std::move(loadingView);
}

void HVQPhotoViewController::viewDidLoad()
{
    std::weak_ptr<HVQPhotoViewController> weak = std::static_pointer_cast<HVQPhotoViewController>(shared_from_this());
    if (m_notificationCenter)
        m_imageObserver = m_notificationCenter->addObserver(
            HVQPhotoViewControllerPhotoImageUpdatedNotification, nullptr, [weak](core::Notification const& n) {
                // The comparison is by address: a different object for the same picture doesn't
                // trigger a reload.
                auto page = weak.lock();
                // Only the page of that very photo reloads.
                if (!page || !page->m_photo || n.object != page->m_photo.get())
                    return;
                page->updateImage(nullptr, page->m_photo->imageData());
            });
    // The viewer's black shows through, and fades during a drag.
    view()->setBackgroundColor(gfx::Color::clear());
    m_scalingImageView->setFrame(view()->bounds());
    view()->addSubview(m_scalingImageView);
    if (m_loadingView) {
        view()->addSubview(m_loadingView);
        m_loadingView->sizeToFit();
    }
    view()->addGestureRecognizer(m_doubleTap);
    view()->addGestureRecognizer(m_longPress);
}

void HVQPhotoViewController::viewWillLayoutSubviews()
{
    auto bounds = view()->bounds();
    // Through setFrame a layout pass also refits the picture. The loading view is centred here and
    // not in viewDidLoad, so it follows changes of size.
    m_scalingImageView->setFrame(bounds);
    if (m_loadingView) {
        m_loadingView->sizeToFit();
        m_loadingView->setCenter({ bounds.midX(), bounds.midY() });
    }
}

void HVQPhotoViewController::updateImage(std::shared_ptr<gfx::Image const> image, std::optional<core::Data> const& data)
{
    if (!image)
        image = imageForPhotoData(data);
    // Data that couldn't be decoded is not passed on. The loading view below goes away only once
    // there is a picture.
    m_scalingImageView->updateImage(image, image ? data : std::nullopt);
    if (!image)
        return;
    if (m_loadingView) {
        m_loadingView->removeFromSuperview();
        m_loadingView = nullptr;
    }
}

void HVQPhotoViewController::didDoubleTap(ui::GestureRecognizer& recognizer)
{
    auto& scroll = *m_scalingImageView;
    auto p = recognizer.locationInView(&scroll.imageView());
    double current = scroll.zoomScale();
    // The 0.01 tolerance counts a zoom that stopped just short of the maximum as zoomed in, so the
    // tap zooms out.
    double target = current >= scroll.maximumZoomScale() || std::abs(current - scroll.maximumZoomScale()) <= 0.01
        ? scroll.minimumZoomScale()
        : scroll.maximumZoomScale();
    // The rectangle is in the picture's own coordinates, hence the division by the target scale.
    // Bounds of 400 by 800 at a target of 2 show 200 by 400 around the tapped point.
    gfx::Size size { scroll.bounds().width() / target, scroll.bounds().height() / target };
    scroll.zoomToRect({ { p.x - size.width / 2, p.y - size.height / 2 }, size }, true);
    scroll.panGestureRecognizer().setEnabled(target > scroll.minimumZoomScale());
}

ui::View* HVQPhotoViewController::viewForZoomingInScrollView(ui::ScrollView&)
{
    return m_scalingImageView ? m_scalingImageView->imageViewHandle().get() : nullptr;
}

// The pan is off at the fitted size and must come on for a pinch, so that the enlarged picture can
// be moved.
void HVQPhotoViewController::scrollViewWillBeginZooming(ui::ScrollView& scrollView, ui::View*)
{
    scrollView.panGestureRecognizer().setEnabled(true);
}

// Ending at a scale other than the minimum leaves the pan on, as scrollViewWillBeginZooming set
// it.
void HVQPhotoViewController::scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View*, double scale)
{
    // At the fitted size a drag belongs to the viewer's drag to dismiss.
    if (scale == scrollView.minimumZoomScale())
        scrollView.panGestureRecognizer().setEnabled(false);
}
