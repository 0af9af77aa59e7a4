/*
 * Decodes pictures through a shared cache and shows one on a zoomable page. decodedPictureForImage
 * turns a downloaded file into a still or an animation, the scroll view lays it out at its pixel
 * size and centres it, and the page controller works out the scale that fits. A page can load
 * before its picture has arrived: it shows a spinner until setupScalingImageViewWithImage
 * succeeds, and that method can be called again later. Taps switch the bars and report to the
 * delegate, and a strong inward pinch can close the screen.
 */
#include "media/HVQZoomableImageViewController.h"

#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "foundation/DeviceAdditions.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQImage.h"

#include "platform/core/Make.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

// The local file path doubles as the cache key. An image without a URL gives an empty path, which
// the callers below treat as no picture.
std::string pathOf(HVQImage const& image)
{
    if (image.url().empty())
        return {};
    return HVQMediaLoader::sharedLoader()->pathForImageWithURLString(image.url());
}

// The view does not own the bytes, so the Data must outlive it; both decoders below keep theirs in
// a local until decoding is done.
std::string_view bytesOf(core::Data const& data) { return { reinterpret_cast<char const*>(data.data()), data.size() }; }

}

// Looks in the cache, then decodes the stored data and caches the result. A missing path, missing
// data or a failed decode gives an empty result that is not cached, so calling again after a
// download can succeed.
HVQDecodedPicture decodedPictureForImage(HVQImage const& image)
{
    std::string path = pathOf(image);
    if (path.empty())
        return {};
    auto& cache = HVQImageCache::sharedImageCache();
    double scale = ui::Screen::main().scale();
    if (image.isAnimatedGIF()) {
        if (auto cached = cache.cachedAnimatedImageForFilePath(path)) {
            // An entry may hold just a still, which is then wrapped as an animation. If that
            // yields nothing either, the code falls through and decodes the data anew.
            auto animation = cached->animation ? cached->animation : gfx::AnimatedImage::fromImage(cached->image);
            if (animation)
                return { animation->posterImage(), animation };
        }
        auto data = image.imageData();
        if (!data)
            return {};
        auto decoded = gfx::AnimatedImage::decode(bytesOf(*data), scale);
        if (!decoded.ok())
            return {};
        std::shared_ptr<gfx::AnimatedImage const> animation = decoded.value();
        // The poster stands for the whole animation to those that read the
        // entry as a plain image.
        cache.cacheAnimatedImage(std::make_shared<HVQAnimatedImage>(HVQAnimatedImage {
                                     std::const_pointer_cast<gfx::Image>(animation->posterImage()), animation }),
            path);
        return { animation->posterImage(), animation };
    }
    if (auto cached = cache.cachedImageForFilePath(path))
        return { cached, nullptr };
    auto data = image.imageData();
    if (!data)
        return {};
    auto decoded = gfx::Image::decode(bytesOf(*data), scale);
    if (!decoded.ok())
        return {};
    cache.cacheImage(decoded.value(), path);
    // The null second member marks a still, and setupScalingImageViewWithImage then takes the
    // plain image.
    return { decoded.value(), nullptr };
}

void uncachePictureForImage(HVQImage const& image)
{
    std::string path = pathOf(image);
    if (!path.empty())
        HVQImageCache::sharedImageCache().uncacheImageForFilePath(path);
}

// --- HVQScalingImageViewOld

HVQScalingImageViewOld::HVQScalingImageViewOld(gfx::Rect frame)
    : HVQScalingImageViewOld(std::shared_ptr<gfx::Image const>(), frame)
{
}

namespace {

// A picture decoded at the screen's scale is as large as its pixels at one point a pixel.
gfx::Size pixelPoints(gfx::Size size, double scale) { return { size.width * scale, size.height * scale }; }

}

HVQScalingImageViewOld::HVQScalingImageViewOld(std::shared_ptr<gfx::Image const> image, gfx::Rect frame)
    : ScrollView(frame)
    , m_pictureSize(image ? pixelPoints(image->size(), image->scale()) : gfx::Size {})
{
    // The image is moved from here, after the initialiser list has read its size.
    m_internalImageView = core::make<ui::AnimatedImageView>(std::move(image));
}

HVQScalingImageViewOld::HVQScalingImageViewOld(std::shared_ptr<gfx::AnimatedImage const> animatedImage, gfx::Rect frame)
    : ScrollView(frame)
    , m_pictureSize(animatedImage ? pixelPoints(animatedImage->size(), animatedImage->scale()) : gfx::Size {})
{
    m_internalImageView = core::make<ui::AnimatedImageView>();
    m_internalImageView->setAnimatedImage(std::move(animatedImage));
}

void HVQScalingImageViewOld::didInit()
{
    ScrollView::didInit();
    // The frame is in pixels taken as points: a 375 by 667 picture at scale 2 becomes 750 by 1334,
    // and the zoom scale later shrinks it to fit.
    m_internalImageView->setFrame({ { 0, 0 }, m_pictureSize });
    addSubview(m_internalImageView);
    setContentSize(m_pictureSize);
    setupImageScrollView();
}

void HVQScalingImageViewOld::setupImageScrollView()
{
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setBouncesZoom(true);
    setDecelerationRate(ui::ScrollViewDecelerationRateFast);
}

void HVQScalingImageViewOld::centerScrollViewContents()
{
    auto size = bounds().size;
    auto content = contentSize();
    // Half of the spare room goes on either side. Content of 400 by 300 in bounds of 400 by 800
    // gets insets of 0 across and 250 above and below. Content larger than the bounds gets 0 and
    // scrolls instead.
    double horizontal = content.width < size.width ? (size.width - content.width) * 0.5 : 0;
    double vertical = content.height < size.height ? (size.height - content.height) * 0.5 : 0;
    auto* w = window();
    // Outside a window the scale is taken as 2, so no rounding happens. On a screen of scale 1 a
    // half point falls between pixels, so 50.5 is cut to 50.
    double scale = w ? ui::Screen::main().scale() : 2;
    if (scale < 2) {
        horizontal = std::floor(horizontal);
        vertical = std::floor(vertical);
    }
    setContentInset({ vertical, horizontal, vertical, horizontal });
}

void HVQScalingImageViewOld::setFrame(gfx::Rect frame)
{
    ScrollView::setFrame(frame);
    // The insets depend on the bounds, so a new frame needs new ones.
    centerScrollViewContents();
}

void HVQScalingImageViewOld::didAddSubview(ui::View* view)
{
    ScrollView::didAddSubview(view);
    centerScrollViewContents();
}

// --- HVQZoomableImageViewController

HVQZoomableImageViewController::HVQZoomableImageViewController(std::shared_ptr<HVQImage> image)
    : m_image(std::move(image))
{
}

HVQZoomableImageViewController::~HVQZoomableImageViewController()
{
    // The scroll view is shared and may outlive the page, so its link back is cut.
    if (m_scalingImageView)
        m_scalingImageView->setDelegate({});
    if (m_image)
        uncachePictureForImage(*m_image);
}

void HVQZoomableImageViewController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::black());
    // Must come first, because the next step stops the spinner through a pointer that is set here.
    setupActivityIndicatorView();
    setupScalingImageViewWithImage(m_image);
}

void HVQZoomableImageViewController::setupActivityIndicatorView()
{
    m_activityIndicatorView = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    m_activityIndicatorView->setCenter({ view()->bounds().midX(), view()->bounds().midY() });
    m_activityIndicatorView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin
        | ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleTopMargin
        | ui::AutoresizingFlexibleBottomMargin);
    m_activityIndicatorView->setHidesWhenStopped(true);
    view()->addSubview(m_activityIndicatorView);
    // This decode also fills the cache, so the setup call that follows in viewDidLoad finds the
    // picture there.
    if (!m_image || !decodedPictureForImage(*m_image).image)
        m_activityIndicatorView->startAnimating();
}

// Runs from viewDidLoad and again when the slideshow reports a finished download. Before the view
// is loaded it does nothing, since viewDidLoad will make the same attempt. Without a decoded
// picture it returns early, and an earlier picture or the spinner stays as it was.
void HVQZoomableImageViewController::setupScalingImageViewWithImage(std::shared_ptr<HVQImage> const& image)
{
    if (!isViewLoaded() || !image)
        return;
    auto picture = decodedPictureForImage(*image);
    if (!picture.image)
        return;
    m_activityIndicatorView->stopAnimating();
    // A picture set again replaces the whole scroll view; the old one is detached first so that it
    // no longer calls back.
    if (m_scalingImageView) {
        m_scalingImageView->setDelegate({});
        m_scalingImageView->removeFromSuperview();
    }
    auto bounds = view()->bounds();
    // A GIF that turns out not to be animated is shown through the plain image path.
    if (picture.animatedImage && picture.animatedImage->isAnimated())
        m_scalingImageView = core::make<HVQScalingImageViewOld>(picture.animatedImage, bounds);
    else
        m_scalingImageView = core::make<HVQScalingImageViewOld>(picture.image, bounds);
    setupCropLabelWithText(m_scalingImageView->imageView(), image->cropInformationForDisplay());
    displayViewSizeForCrop(m_scalingImageView->imageView());
    // Set before setupZoomScale, because the scroll view asks its delegate which view to scale.
    m_scalingImageView->setDelegate(std::static_pointer_cast<HVQZoomableImageViewController>(shared_from_this()));
    setupGestureRecognizers();
    // Index 0 puts the picture beneath the spinner and other subviews.
    view()->insertSubview(m_scalingImageView, 0);
    setupZoomScale();
}

void HVQZoomableImageViewController::setupGestureRecognizers()
{
    // The recognisers belong to the scroll view, which this page owns, so a strong pointer in
    // their handlers would form a cycle.
    std::weak_ptr<ui::ViewController> weak = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    auto doubleTap = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<HVQZoomableImageViewController>(weak.lock()))
            self->scrollViewDoubleTapped(r);
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto tap = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<HVQZoomableImageViewController>(weak.lock()))
            self->scrollViewTapped(r);
    });
    // The single tap waits until a double tap is ruled out; otherwise zooming would also toggle
    // the bars.
    tap->requireGestureRecognizerToFail(doubleTap);
    m_scalingImageView->addGestureRecognizer(doubleTap);
    m_scalingImageView->addGestureRecognizer(tap);
}

void HVQZoomableImageViewController::setupZoomScale()
{
    if (!m_scalingImageView)
        return;
    if (!m_scalingImageView->imageView().image())
        return;
    // Measured as the picture's own pixels, so a picture of the screen's
    // width in pixels fits at 1 and may be zoomed to twice that.
    auto size = m_scalingImageView->pictureSize();
    auto frame = m_scalingImageView->ui::View::frame();
    // A picture without area has no fit; it stays at its own size.
    double minimum
        = size.width > 0 && size.height > 0 ? std::min(frame.width() / size.width, frame.height() / size.height) : 1;
    // A frame without area, as before layout, would give a scale of 0, which could not be used as
    // a divisor in scrollViewDoubleTapped.
    if (!std::isfinite(minimum) || minimum <= 0)
        minimum = 1;
    // Kept for two later uses: resetting the page when it leaves the screen, and the threshold for
    // closing by pinch.
    m_minimumZoomScale = minimum;
    m_scalingImageView->setMinimumZoomScale(minimum);
    m_scalingImageView->setMaximumZoomScale(isiPhoneUserInterface() ? 1.0 : 2.0);
    m_scalingImageView->setZoomScale(minimum);
}

void HVQZoomableImageViewController::viewWillLayoutSubviews()
{
    // The fit depends on the frame, so it is worked out again on layout, for instance after
    // rotation. This also returns the picture to its fitted size.
    setupZoomScale();
    if (m_scalingImageView)
        m_scalingImageView->centerScrollViewContents();
}

void HVQZoomableImageViewController::viewDidDisappear(bool)
{
    // The slideshow keeps its pages, so without this a page would still be zoomed in when the
    // reader turns back to it.
    if (m_scalingImageView)
        m_scalingImageView->setZoomScale(m_minimumZoomScale);
}

bool HVQZoomableImageViewController::prefersStatusBarHidden() const
{
    return m_navigationHidden || ViewController::prefersStatusBarHidden();
}

void HVQZoomableImageViewController::scrollViewTapped(ui::GestureRecognizer&)
{
    auto* navigation = navigationController();
    // The bar is shared by the pages, so its real state is toggled; the page's own flag serves
    // just when there is no navigation controller.
    setNavigationHidden(navigation ? !navigation->isNavigationBarHidden() : !m_navigationHidden, true);
}

void HVQZoomableImageViewController::scrollViewDoubleTapped(ui::GestureRecognizer& recognizer)
{
    if (!m_scalingImageView)
        return;
    auto& scroll = *m_scalingImageView;
    // Taken in the picture's own coordinates, which are the ones zoomToRect works in.
    auto p = recognizer.locationInView(&scroll.imageView());
    double current = scroll.zoomScale();
    // Steps up by half until the limit, then returns to the fit: with limits 0.5 and 2 the scales
    // run 0.5, 0.75, 1.125, 1.6875, 2, 0.5. The exact comparison works because std::min yields the
    // maximum itself at the cap.
    double target = current == scroll.maximumZoomScale() ? scroll.minimumZoomScale()
                                                         : std::min(current * 1.5, scroll.maximumZoomScale());
    // The part of the picture that fills the view at the target scale: 750 points at 0.75 show
    // 1000 of the picture's own. The rectangle is centred on the tapped point.
    gfx::Size size { scroll.bounds().width() / target, scroll.bounds().height() / target };
    scroll.zoomToRect({ { p.x - size.width / 2, p.y - size.height / 2 }, size }, true);
}

void HVQZoomableImageViewController::setNavigationHidden(bool hidden, bool animated)
{
    // Set before the status bar update below, since prefersStatusBarHidden reads it.
    m_navigationHidden = hidden;
    ui::View::animate(animated ? ui::NavigationController::BarHideDuration : 0, [this, hidden] {
        setNeedsStatusBarAppearanceUpdate();
        if (auto* navigation = navigationController())
            navigation->setNavigationBarHidden(hidden, true);
        if (auto delegate = m_delegate.lock())
            delegate->hideNavigation(hidden);
    });
}

ui::View* HVQZoomableImageViewController::viewForZoomingInScrollView(ui::ScrollView&)
{
    return m_scalingImageView ? m_scalingImageView->internalImageView().get() : nullptr;
}

void HVQZoomableImageViewController::scrollViewDidZoom(ui::ScrollView& scrollView)
{
    // bouncesZoom lets a pinch go below the minimum for a moment. With a fit of 0.5, a pinch under
    // 0.375 on an iPad closes the screen.
    if (!m_closing && !scrollView.isDragging() && scrollView.isZooming()
        && scrollView.zoomScale() < 0.75 * m_minimumZoomScale && isiPadUserInterface()) {
        // Once: the pinch goes on reporting while the screen closes.
        m_closing = true;
        // A modal screen is dismissed and a pushed one is popped, matching the two ways the
        // slideshow can be opened.
        if (presentingViewController())
            dismissViewController(true);
        else if (auto* navigation = navigationController())
            navigation->popViewController(true);
    }
    // Zooming changes the content size, so the insets are worked out afresh to keep a small
    // picture in the middle.
    if (m_scalingImageView)
        m_scalingImageView->centerScrollViewContents();
}
