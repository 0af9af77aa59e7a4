/*
 * Creates the view that fits a media item, measures and lays out its picture and text, and loads
 * the picture. An integer context decides nearly everything: which subviews show, whether the text
 * lies on or below the picture, and how heights are shared. The static measuring methods serve
 * callers that have no view yet and are used again by layoutSubviews, so both must keep the same
 * spacings. Layout sets the frames first, then typesets the text and starts loading; the picture
 * comes from a cache, a downloaded file or the network, and is shown on the main thread.
 */
#include "media/HVQMediaView.h"
#include "media/HVQZoomableImageViewController.h"

#include "media/HVQImageMediaView.h"
#include "media/HVQInteractiveMediaView.h"
#include "media/HVQMovieMediaView.h"
#include "media/HVQSlideshowMediaView.h"
#include "media/ImageViewCropDisplay.h"

#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQQueueManager.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQMeasuredSizes.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/HVQRuleView.h"
#include "foundation/ImageAdditions.h"
#include "foundation/ViewAdditions.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQModelKinds.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQFontLoader.h"
#include "text/HVQTypesetter.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/text/Attributes.h"
#include "platform/text/CoreText.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>

namespace {

// These spacings are used both for measuring and for placing. A change reaches sizeThatFits,
// availableHeightForMedia and layoutSubviews together, which keeps a view sized by the first one
// large enough for the last.
constexpr double infoSpacing = 6;
constexpr double ruleSpacing = 11;
constexpr double overlayBandPadding = 30;

// Contexts 1 to 10 are the known ones; 0, negative values and 11 upwards count as out of range and
// get the horizontal rule.
bool isOutOfRange(int context) { return context < 1 || context > 10; }

// The picture a media view of that item shows.
std::shared_ptr<HVQImage> imageOf(HVQMultimedia const& multimedia) { return multimedia.multimediaImage(); }

double imageHeightByWidth(HVQMultimedia const& multimedia, double width)
{
    // The context argument is ignored by the callee, so 0 is as good as any. An item without a
    // usable layout size gives a height of 0.
    return HVQMediaView::imageContainerViewFrameByWidth(true, width, multimedia, 0).height();
}

// The key the resized picture is kept under beside the decoded file.
std::string resizedKey(std::string const& path, double width) { return fmt::format("{}#w{}", path, width); }

}

// MARK: Info view

void HVQMediaInfoView::setTextFrame(std::shared_ptr<HVQTextFrame> frame, std::u16string text)
{
    // Text and frame change together: without a frame the text is cleared too, so displayedText
    // never reports words that are not drawn.
    m_textFrame = std::move(frame);
    m_text = m_textFrame ? std::move(text) : std::u16string();
}

void HVQMediaInfoView::drawRect(gfx::Rect rect, gfx::Canvas& canvas)
{
    ui::View::drawRect(rect, canvas);
    // The local pointer keeps the text frame alive until drawing ends, even if setTextFrame
    // replaces the member meanwhile.
    auto frame = m_textFrame;
    if (!frame || !frame->frameRef())
        return;
    canvas.save();
    HVQQueueManager::runCoreTextBlock([&] {
        // Core Text counts y upwards from the bottom, the view downwards from the top. After both
        // steps a point at text height y lands at frame height minus y: in a frame 40 high, the
        // top edge at 40 is drawn at 0. The save and restore around the block keep the flip from
        // later drawing.
        canvas.scale(1, -1);
        canvas.translate(0, -frame->frame().height());
        frame->frameRef()->draw(canvas);
    });
    canvas.restore();
}

std::optional<std::string> HVQMediaInfoView::displayedText() const
{
    // An empty text is reported as no value, so callers need not tell an empty string from a
    // missing one.
    if (m_text.empty())
        return std::nullopt;
    return core::fromU16(m_text);
}

// MARK: Factory and sizes

std::shared_ptr<HVQMediaView> HVQMediaView::mediaViewWithMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, gfx::Rect frame, int context)
{
    if (!multimedia)
        return nullptr;
    // The new view is still without item, context and frame; configureWithMultimedia must follow
    // before it is laid out. A null item, or one of an unknown kind, gives null instead of a view.
    auto view = mediaViewForMultimedia(*multimedia);
    if (!view)
        return nullptr;
    view->configureWithMultimedia(multimedia, frame, context);
    return view;
}

void HVQMediaView::configureWithMultimedia(std::shared_ptr<HVQMultimedia> multimedia, gfx::Rect frame, int context)
{
    m_multimedia = std::move(multimedia);
    m_context = context;
    // The frame is set before measuring because setFrame rounds down: a width of 320.7 becomes
    // 320, and the height must be computed for that 320. Only the height is then replaced. Overlay
    // contexts keep the height the caller gave.
    setFrame(frame);
    if (m_multimedia && !shouldUseOverlayStyleForContext(context) && !shouldUseThumbnailWithContext(context)) {
        auto size = sizeThatFits({ this->frame().width(), FLT_MAX }, *m_multimedia, context);
        setFrame({ this->frame().minX(), this->frame().minY(), this->frame().width(), size.height });
    }
    // Comes last because it reads m_context, and it dereferences subviews that didInit must have
    // created by then.
    performContextModifications();
}

std::shared_ptr<HVQMediaView> HVQMediaView::mediaViewForMultimedia(HVQMultimedia const& multimedia)
{
    // The first matching test wins, and infoStringForMultimedia tests in the same order. A new
    // kind needs a branch in both, or it gets a view without text or a text without a view.
    if (isImage(&multimedia))
        return makeMediaView<HVQImageMediaView>();
    if (isSlideshow(&multimedia))
        return makeMediaView<HVQSlideshowMediaView>();
    if (isVideo(&multimedia))
        return makeMediaView<HVQMovieMediaView>();
    if (isInteractive(&multimedia))
        return makeMediaView<HVQInteractiveMediaView>();
    return nullptr;
}

bool HVQMediaView::isArticleInteractiveWithoutImage(HVQMultimedia const& multimedia)
{
    return dynamic_cast<HVQArticleInteractive const*>(&multimedia) && !multimedia.multimediaImage();
}

text::AttributedString HVQMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    // The text builders are static and so not virtual; the class is chosen here by the item's
    // kind. This lets the text be measured before a view exists. An item of another kind has an
    // empty text.
    if (isImage(&multimedia))
        return HVQImageMediaView::infoStringForMultimedia(multimedia, context);
    if (isSlideshow(&multimedia))
        return HVQSlideshowMediaView::infoStringForMultimedia(multimedia, context);
    if (isVideo(&multimedia))
        return HVQMovieMediaView::infoStringForMultimedia(multimedia, context);
    if (isInteractive(&multimedia))
        return HVQInteractiveMediaView::infoStringForMultimedia(multimedia, context);
    return {};
}

gfx::Size HVQMediaView::sizeThatFits(gfx::Size size, HVQMultimedia const& multimedia, int context)
{
    double width = size.width;
    double maximum = size.height;
    // A zero width or height asks for nothing, so the text is not built or measured.
    if (width == 0 || maximum == 0)
        return {};
    double image = imageHeightByWidth(multimedia, width);
    // On an overlay the text lies on the picture and takes no height of its own; the picture's
    // height is merely capped at the maximum.
    if (shouldUseOverlayStyleForContext(context))
        return { width, std::min(image, maximum) };
    double text = framesetterSizeOfAttributedString(infoStringForMultimedia(multimedia, context), width).height;
    double rule = shouldDisplayHorizontalRuleForContext(context) ? ruleSpacing : 0;
    double total = image + text + infoSpacing + rule;
    // With a picture of 200, a text of 40 and no rule the total is 246. A maximum of 300 gives
    // 246. A maximum of 230 gives 230, since 180 + 40 + 6 = 226 still fits. A maximum of 220 gives
    // 246 again, so the result can exceed what the caller offered.
    if (total <= maximum)
        return { width, total };
    // The image gives up at most a tenth of its height.
    if (0.9 * image + text + infoSpacing + rule <= maximum)
        return { width, maximum };
    return { width, total };
}

gfx::Size HVQMediaView::sizeThatFitsWithMultimediaWithoutImage(
    gfx::Size size, HVQMultimedia const& multimedia, int context)
{
    if (size.width == 0 || size.height == 0)
        return {};
    auto arrow = HVQNamedImages::multimediaInteractiveOverlayImage();
    // The text gets what remains beside the arrow: with a width of 320 and an arrow 22 wide, 320 -
    // 32 - 31 = 257. The no-image branch of layoutSubviews uses the same 10 and 31; if they
    // differed, the text would wrap differently from how it was measured. The height never falls
    // below 40.
    double a = (arrow ? arrow->size().width : 0) + 10;
    double text
        = framesetterSizeOfAttributedString(infoStringForMultimedia(multimedia, context), size.width - a - 31).height;
    return { size.width, std::max(text, 40.0) };
}

bool HVQMediaView::shouldUseOverlayStyleForContext(int context)
{
    // The contexts 1 to 10 are split between this list and the one in
    // infoStringShouldContainCaptionWithContext, with no number in both. A context added to one
    // must stay out of the other.
    return context == 3 || context == 6 || context == 7 || context == 8 || context == 10;
}

bool HVQMediaView::infoStringShouldContainCaptionWithContext(int context)
{
    return context == 1 || context == 2 || context == 4 || context == 5 || context == 9;
}

bool HVQMediaView::shouldDisplayHorizontalRuleForContext(int context) { return context == 0 || isOutOfRange(context); }

bool HVQMediaView::shouldUseThumbnailWithContext(int context) { return context == 6; }

gfx::Color HVQMediaView::textSpecOverlayColorWhite() { return gfx::Color::whiteColor(); }

gfx::Color HVQMediaView::captionTextColorForContext(int context)
{
    return shouldUseOverlayStyleForContext(context) ? textSpecOverlayColorWhite() : gfx::Color::white(102 / 255.0);
}

gfx::Color HVQMediaView::creditTextColorForContext(int context)
{
    return shouldUseOverlayStyleForContext(context) ? textSpecOverlayColorWhite() : gfx::Color::white(144 / 255.0);
}

gfx::Rect HVQMediaView::imageContainerViewFrameByWidth(bool byWidth, double value, HVQMultimedia const& multimedia, int)
{
    // An interactive has no size of its own: its promotional picture's stands in.
    auto layout = multimedia.layoutSize();
    // Only an interactive falls back to its picture's size; other items without a size end in the
    // zero rectangle below.
    if (!(layout.width > 0 && layout.height > 0) && dynamic_cast<HVQInteractive const*>(&multimedia))
        if (auto picture = multimedia.multimediaImage())
            layout = picture->layoutSize();
    double ratio = layout.height > 0 ? layout.width / layout.height : 0;
    // Written as a negated comparison so that NaN is caught along with zero and negative ratios.
    // This also keeps the divisions by the ratio below from dividing by zero.
    if (!(ratio > 0))
        return gfx::Rect::zero();
    // Never larger than the picture's own size.
    if (byWidth) {
        // For a picture of 600 by 400 the ratio is 1.5: a width of 320 gives 320 by 213, rounded
        // down from 213.33, while a width of 800 stays at 600 by 400.
        double width = std::min(layout.width, value);
        return { 0, 0, width, std::floor(width / ratio) };
    }
    // The same picture limited to a height of 200 becomes 300 by 200.
    double height = std::min(layout.height, value);
    return { 0, 0, std::floor(ratio * height), height };
}

gfx::Rect HVQMediaView::infoViewFrameWithWidth(double width, double y, HVQMultimedia const& multimedia, int context)
{
    auto info = infoStringForMultimedia(multimedia, context);
    if (shouldUseOverlayStyleForContext(context)) {
        // The 164 is the left inset of 144 plus 20 on the right: over a picture 600 wide the text
        // runs from 144 to 580. The y argument is not used for overlays.
        double textWidth = width - 164;
        return { 144, 15, textWidth, framesetterSizeOfAttributedString(info, textWidth).height };
    }
    double height = framesetterSizeOfAttributedString(info, width).height;
    // Without a picture there is nothing to keep a distance from, so y is taken as it is, without
    // the spacing added below.
    if (context == HVQMediaViewContextArticleNoImage)
        return { 40, y, width, height };
    return { 0, y + infoSpacing, width, height };
}

// MARK: Info text pieces

text::AttributedString HVQMediaView::attributedStringWithString(
    std::string_view string, std::string_view fontName, double fontSize, gfx::Color color)
{
    // Empty input gives a string of length 0, which the measuring, styling and typesetting methods
    // each check for and skip.
    if (string.empty())
        return {};
    text::Attributes attributes;
    // If the font cannot be loaded the attribute is left out; the text keeps its colour and is
    // still shown.
    if (auto font = HVQFontLoader::fontWithName(fontName, fontSize))
        attributes[std::string(text::attr::Font)] = text::AttributeValue(font);
    attributes[std::string(text::ct::ForegroundColor)] = text::AttributeValue(color);
    return text::AttributedString(string, attributes);
}

text::AttributedString HVQMediaView::attributedTitleWithMultimedia(HVQMultimedia const& multimedia, int context)
{
    return attributedStringWithString(
        multimedia.title(), "HVQQuelmont-Medium", imageOverlayHeadlineFontSize(), creditTextColorForContext(context));
}

text::AttributedString HVQMediaView::attributedKickerWithMultimedia(HVQMultimedia const& multimedia, int context)
{
    return attributedStringWithString(core::uppercased(multimedia.kicker()), "HVQBrassel-Bold",
        imageCaptionStrongFontSize(), captionTextColorForContext(context));
}

text::AttributedString HVQMediaView::attributedCreditWithMultimedia(HVQMultimedia const& multimedia, int context)
{
    if (multimedia.credit().empty())
        return {};
    return attributedStringWithString(core::uppercased(multimedia.credit()), "HVQBrassel-Medium", imageCreditFontSize(),
        creditTextColorForContext(context));
}

text::AttributedString HVQMediaView::attributedCaptionWithMultimedia(HVQMultimedia const& multimedia, int context)
{
    if (multimedia.caption().empty())
        return {};
    return attributedStringWithString(
        multimedia.caption() + " ", "HVQBrassel-Medium", imageCaptionFontSize(), captionTextColorForContext(context));
}

gfx::Size HVQMediaView::framesetterSizeOfAttributedString(text::AttributedString const& string, double width)
{
    if (string.length() == 0)
        return {};
    // Each thread has its own store of measured sizes, so measuring on several threads needs no
    // lock around it. The text and the width together identify a measurement.
    thread_local HVQMeasuredSizes measured;
    return measured.size({ &string }, { width }, [&] {
        gfx::Size size;
        // The block fills the local size by reference, so the result can be returned as soon as
        // the call comes back. The height limit of FLT_MAX lets the text grow as tall as the width
        // requires.
        HVQQueueManager::runCoreTextBlock([&] {
            text::ct::Framesetter framesetter(string);
            size = framesetter.suggestFrameSize({ 0, 0 }, {}, { width, FLT_MAX });
        });
        return size;
    });
}

void HVQMediaView::applyDefaultParagraphStyleToString(
    text::AttributedString& string, text::TextAlignment alignment, int context)
{
    if (string.length() == 0)
        return;
    text::ParagraphStyle style;
    style.setAlignment(alignment);
    style.setLineSpacing(context == HVQMediaViewContextArticleNoImage ? 0 : 0.5);
    style.setLineBreakMode(text::LineBreakMode::WordWrapping);
    style.setParagraphSpacing(0);
    // The range is fixed at this moment: text appended or inserted afterwards is not covered, so
    // callers finish the string before styling it.
    core::Range all { 0, string.length() };
    string.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), all);
    string.addAttribute(text::attr::Ligature, text::AttributeValue(0), all);
}

// MARK: Movies

void HVQMediaView::stopAnyPlayingMovies()
{
    // The notification carries no view and goes to whoever observes it, so callers can stop
    // playback without knowing which views exist. The two pausing methods below work in the same
    // way.
    core::NotificationCenter::defaultCenter().post(HVQMediaViewStopAnyPlayingMoviesNotification);
}

void HVQMediaView::pauseAnyPlayingMovies()
{
    core::NotificationCenter::defaultCenter().post(HVQMediaViewPauseAnyPlayingMoviesNotification);
}

void HVQMediaView::pauseAnyPlayingMoviesIfNotFullscreen()
{
    core::NotificationCenter::defaultCenter().post(HVQMediaViewPauseAnyPlayingMoviesIfNotFullscreenNotification);
}

// MARK: The view

HVQMediaView::~HVQMediaView() = default;

void HVQMediaView::didInit()
{
    // The order of the addSubview calls is the stacking order. Inside the container the picture
    // lies at the bottom, then play arrow, spinner and caption band, with the play and share
    // buttons on top. The overlay text is added to the view itself, after the container, so it
    // lies above the band and is not clipped with the picture.
    setBackgroundColor(gfx::Color::whiteColor());
    m_imageContainerView = core::make<ui::View>();
    m_imageContainerView->setClipsToBounds(true);
    m_imageContainerView->setBackgroundColor(gfx::Color::white(0.96));
    addSubview(m_imageContainerView);
    m_imageView = core::make<ui::AnimatedImageView>();
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The image view follows its container's size, which matters for the thumbnail context, where
    // layoutSubviews sets only the container's frame.
    m_imageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_imageContainerView->addSubview(m_imageView);

    m_playArrowView = core::make<ui::ImageView>(HVQNamedImages::multimediaSectionFrontPlayIcon());
    m_playArrowView->sizeToFit();
    m_playArrowView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin
        | ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    m_playArrowView->setHidden(true);
    m_imageContainerView->addSubview(m_playArrowView);

    m_activityIndicatorView = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    m_activityIndicatorView->setHidesWhenStopped(true);
    m_activityIndicatorView->sizeToFit();
    m_activityIndicatorView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin
        | ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleTopMargin
        | ui::AutoresizingFlexibleBottomMargin);
    m_imageContainerView->addSubview(m_activityIndicatorView);

    m_captionOverlayView = core::make<ui::View>();
    m_captionOverlayView->setBackgroundColor(gfx::Color::white(0, 0.45));
    m_imageContainerView->addSubview(m_captionOverlayView);
    m_infoViewOverlay = core::make<HVQMediaInfoView>();
    m_infoViewOverlay->setOpaque(false);
    addSubview(m_infoViewOverlay);

    m_infoView = core::make<HVQMediaInfoView>();
    m_infoView->setOpaque(false);
    addSubview(m_infoView);
    m_horizontalRule = core::make<HVQRuleView>();
    m_horizontalRule->setFrame({ 0, 0, 0, 1 });
    m_horizontalRule->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(m_horizontalRule);

    m_playArrowViewNoImage = core::make<ui::ImageView>(HVQNamedImages::multimediaInteractiveOverlayImage());
    m_playArrowViewNoImage->sizeToFit();
    m_playArrowViewNoImage->setHidden(true);
    addSubview(m_playArrowViewNoImage);

    m_playAndShareOverlayView = core::make<ui::View>();
    m_playAndShareOverlayView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_imageContainerView->addSubview(m_playAndShareOverlayView);
    m_videoPlayButton = core::make<ui::Button>(gfx::Rect { 0, 0, 44, 44 });
    m_videoPlayButton->setImage(HVQNamedImages::multimediaSectionFrontPlayIcon(), 0);
    m_playAndShareOverlayView->addSubview(m_videoPlayButton);
    m_videoShareButton = core::make<ui::Button>(gfx::Rect { 0, 0, 44, 44 });
    m_videoShareButton->setImage(HVQNamedImages::multimediaSectionFrontShareIcon(), 0);
    m_playAndShareOverlayView->addSubview(m_videoShareButton);

    // The view owns the recognizer and the recognizer owns this closure; a strong pointer here
    // would form a cycle that keeps the view alive for good.
    std::weak_ptr<HVQMediaView> weak = self();
    m_tapRecognizer = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto view = weak.lock(); view && recognizer.state() == ui::GestureRecognizerState::Ended)
            view->mediaViewWasTapped(recognizer);
    });
    addGestureRecognizer(m_tapRecognizer);
}

std::shared_ptr<HVQImage> HVQMediaView::displayedMultimedia() const
{
    return m_multimedia ? imageOf(*m_multimedia) : nullptr;
}

text::AttributedString HVQMediaView::infoString() const
{
    if (!m_multimedia)
        return {};
    // During a layout the text is needed more than once, by availableHeightForMedia and by
    // typesetInfoString, so it is built once and kept. Outside a layout it is built anew on each
    // call, so a stored text can never go stale.
    if (!m_inLayout)
        return infoStringForMultimedia(*m_multimedia, m_context);
    if (!m_infoOfLayout)
        m_infoOfLayout = infoStringForMultimedia(*m_multimedia, m_context);
    return *m_infoOfLayout;
}

HVQMediaInfoView* HVQMediaView::contextDependentInfoView() const
{
    // The pointer is borrowed; the view keeps ownership. Overlay contexts write into the text view
    // above the picture, the others into the one below it.
    return shouldUseOverlayStyleForContext(m_context) ? m_infoViewOverlay.get() : m_infoView.get();
}

gfx::Size HVQMediaView::sizeThatFits(gfx::Size size) const
{
    if (!m_multimedia)
        return {};
    return sizeThatFits(size, *m_multimedia, m_context);
}

void HVQMediaView::setFrame(gfx::Rect frame)
{
    // Each number is rounded down on its own to keep edges on whole points: x 10.6 and width 320.9
    // become 10 and 320, so the right edge moves from 331.5 to 330.
    ui::View::setFrame(
        { std::floor(frame.minX()), std::floor(frame.minY()), std::floor(frame.width()), std::floor(frame.height()) });
}

void HVQMediaView::performContextModifications()
{
    setVideoPlayAndShareOverlayViewHidden(true);
    if (shouldDisplayHorizontalRuleForContext(m_context) && m_horizontalRule)
        m_horizontalRule->setColor(gfx::Color::white(204 / 255.0));
    // The steps build on each other: this general split comes first, and the tests for single
    // contexts after it override parts of it. Moving them ahead would let this branch show the
    // overlay again.
    if (shouldUseOverlayStyleForContext(m_context)) {
        m_captionOverlayView->setHidden(false);
        m_infoViewOverlay->setHidden(false);
        m_infoView->setHidden(true);
        m_playArrowView->setHidden(true);
        if (m_horizontalRule)
            m_horizontalRule->setHidden(true);
    } else {
        m_captionOverlayView->setHidden(true);
        m_infoViewOverlay->setHidden(true);
    }
    // These contexts are overlays too, but show no text, so what the branch above made visible is
    // hidden again. Context 10 also gets back the play arrow that was hidden there.
    if (m_context == 6 || m_context == 8 || m_context == 10) {
        m_captionOverlayView->setHidden(true);
        m_infoViewOverlay->setHidden(true);
        m_infoView->setHidden(true);
        if (m_context == 10)
            m_playArrowView->setHidden(false);
    }
    if (m_context == 7 || m_context == 8) {
        // Loops over a copy, because removing a recognizer changes the view's own list. Afterwards
        // taps on this view no longer reach mediaViewWasTapped.
        for (auto const& recognizer : std::vector(gestureRecognizers()))
            removeGestureRecognizer(recognizer.get());
    }
    if (m_context == 3 || m_context == 6 || m_context == 7)
        m_activityIndicatorView->setActivityIndicatorViewStyle(ui::ActivityIndicatorStyle::White);
    if (m_context == HVQMediaViewContextArticleNoImage) {
        m_imageContainerView->setHidden(true);
        m_playArrowViewNoImage->setHidden(false);
    }
}

double HVQMediaView::availableHeightForMedia() const
{
    double height = frame().height();
    if (shouldUseOverlayStyleForContext(m_context))
        return std::floor(height);
    // In a view 300 high with a text of 40.5 and no rule, 300 - 46.5 = 253.5 leaves 253 for the
    // picture. The text is measured at the full view width, as infoViewFrameWithWidth does for
    // texts below a picture.
    double text = framesetterSizeOfAttributedString(infoString(), frame().width()).height;
    double rule = shouldDisplayHorizontalRuleForContext(m_context) ? ruleSpacing : 0;
    double extra = m_context == HVQMediaViewContextFrontMedia ? 2 : 0;
    // None when the text takes it all (an item without a picture in a view
    // rounded down): a negative height would push the text out of the view.
    return std::max(0.0, std::floor(height - (text + infoSpacing) - rule - extra));
}

double HVQMediaView::aspectRatio() const
{
    auto b = bounds();
    // A view without height reports 0 rather than dividing by zero.
    return b.height() > 0 ? b.width() / b.height() : 0;
}

void HVQMediaView::customizeInlineVideoButton(ui::Button& button)
{
    button.layer().setCornerRadius(3);
    button.layer().setBorderWidth(pixelHeight());
    button.layer().setBorderColor(gfx::Color::white(1, 0.65));
}

void HVQMediaView::resizeOverlayViewForInfoOverlayHeight(double height)
{
    auto band = m_captionOverlayView->frame();
    // For a text 50 high in a container 213 high the band is 80 high and starts at 133, flush with
    // the bottom edge. The band's position is in container coordinates, since it is a subview of
    // it.
    double bandHeight = std::floor(height + overlayBandPadding);
    double top = std::floor(m_imageContainerView->bounds().maxY() - (height + overlayBandPadding));
    m_captionOverlayView->setFrame({ band.minX(), top, band.width(), bandHeight });
    auto info = m_infoViewOverlay->frame();
    m_infoViewOverlay->setFrame({ info.minX(), info.minY(), info.width(), std::floor(height) });
}

void HVQMediaView::setPlayArrowViewHidden(bool hidden) { m_playArrowView->setHidden(hidden); }

void HVQMediaView::setVideoPlayAndShareOverlayViewHidden(bool hidden) { m_playAndShareOverlayView->setHidden(hidden); }

void HVQMediaView::typesetInfoString(HVQMediaInfoView& infoView) const
{
    auto info = infoString();
    std::shared_ptr<HVQTextFrame> frame;
    if (info.length() > 0) {
        HVQQueueManager::runCoreTextBlock([&] {
            HVQTypesetter typesetter(info);
            // Lines are broken for the view's current bounds, so the caller must set the text
            // view's frame first. An empty text skips this and passes a null frame, which clears
            // what was drawn before.
            frame = typesetter.textFrameWithRect(infoView.bounds());
        });
    }
    infoView.setTextFrame(std::move(frame), info.string());
}

void HVQMediaView::layoutSubviews()
{
    auto f = frame();
    // Without an area or an item there is nothing to place. Loading does not start either, since
    // it needs the width of the picture.
    if (f.width() == 0 || f.height() == 0 || !m_multimedia)
        return;
    m_inLayout = true;
    // The destructor ends the layout state on every way out, the early returns included. Without
    // it infoString would go on returning the text of this layout after the item had changed.
    struct EndOfLayout {
        HVQMediaView& view;
        ~EndOfLayout()
        {
            view.m_inLayout = false;
            view.m_infoOfLayout.reset();
        }
    } endOfLayout { *this };
    ui::View::layoutSubviews();

    if (m_context == HVQMediaViewContextThumbnail) {
        m_imageContainerView->setFrame(bounds());
        loadDisplayedImageIfNecessary();
        displayViewSizeForCrop(*m_imageView);
        return;
    }

    // Only text and arrow are placed here and no picture is loaded. The text's frame is set before
    // typesetting, which reads its bounds, and the arrow is then aligned with the top of the text.
    if (m_context == HVQMediaViewContextArticleNoImage) {
        double a = m_playArrowViewNoImage->frame().width() + 10;
        double textWidth = bounds().width() - a - 31;
        double text = framesetterSizeOfAttributedString(infoString(), textWidth).height;
        m_infoView->setFrame({ a, 0, textWidth, text });
        typesetInfoString(*m_infoView);
        auto arrow = m_playArrowViewNoImage->frame();
        m_playArrowViewNoImage->setFrame({ arrow.minX(), m_infoView->frame().minY(), arrow.width(), arrow.height() });
        if (m_horizontalRule && !shouldDisplayHorizontalRuleForContext(m_context)) {
            m_horizontalRule->removeFromSuperview();
            m_horizontalRule.reset();
        }
        m_infoView->setNeedsDisplay();
        return;
    }

    double width = f.width();
    double available = availableHeightForMedia();
    auto displayed = displayedMultimedia();
    gfx::Rect image
        = displayed ? imageContainerViewFrameByWidth(true, width, *displayed, m_context) : gfx::Rect::zero();
    gfx::Rect info;
    bool overlay = shouldUseOverlayStyleForContext(m_context);
    // Three cases follow. A picture that fits is centred: 300 by 200 in a width of 320 with 240
    // available lands at 10, 20. One that is too tall is scaled down by height on an overlay, and
    // otherwise cropped to the available height with the text right below.
    if (image.height() <= available) {
        image = { std::floor((width - image.width()) / 2), std::floor((available - image.height()) / 2), image.width(),
            image.height() };
        info = infoViewFrameWithWidth(overlay ? image.width() : width, image.maxY(), *m_multimedia, m_context);
        m_imageContainerView->setFrame(image);
    } else if (overlay) {
        // At a ratio of 1.5 and an available height of 200 the picture becomes 300 by 200 and, in
        // a view 320 wide, starts at x 10.
        auto byHeight = imageContainerViewFrameByWidth(false, available, *m_multimedia, m_context);
        m_imageContainerView->setFrame(
            { std::floor((width - byHeight.width()) / 2), byHeight.minY(), byHeight.width(), byHeight.height() });
        info = infoViewFrameWithWidth(m_imageContainerView->frame().width(), available, *m_multimedia, m_context);
    } else {
        // Cut to the available height.
        m_imageContainerView->setContentMode(ui::ContentMode::ScaleAspectFill);
        setClipsToBounds(true);
        m_imageContainerView->setFrame({ image.minX(), image.minY(), width, available });
        info = infoViewFrameWithWidth(width, m_imageContainerView->frame().height(), *m_multimedia, m_context);
    }
    m_imageView->setFrame(m_imageContainerView->bounds());
    // Bounds rather than frame, because spinner and arrow are subviews of the container: their
    // centres must not include its offset within the view.
    auto container = m_imageContainerView->bounds();
    m_activityIndicatorView->setCenter({ container.midX(), container.midY() });
    m_playArrowView->setCenter({ container.midX(), container.midY() });
    displayViewSizeForCrop(*m_imageView);

    if (m_context == HVQMediaViewContextArticle) {
        customizeInlineVideoButton(*m_videoPlayButton);
        customizeInlineVideoButton(*m_videoShareButton);
        // The buttons live in another view than the picture, so its lower edge is converted first.
        // With a play button 44 wide centred at 32, its right edge is at 54 and the share button's
        // centre at 86, which is why the play button is placed first.
        double y = m_imageView->convertRectToView(m_imageView->bounds(), m_playAndShareOverlayView.get()).maxY() - 32;
        m_videoPlayButton->setCenter({ 32, y });
        m_videoShareButton->setCenter({ m_videoPlayButton->frame().maxX() + 32, y });
    }

    if (m_horizontalRule) {
        if (shouldDisplayHorizontalRuleForContext(m_context)) {
            auto rule = m_horizontalRule->frame();
            // A rule 1 high starts 10 below the text and ends at 11, exactly the height that
            // sizeThatFits and availableHeightForMedia set aside for it.
            m_horizontalRule->setFrame(
                { 0, info.maxY() + ruleSpacing - rule.height(), width, std::max(rule.height(), 1.0) });
        } else {
            // The rule is gone for the rest of the view's life, since only didInit creates it.
            // That is why the other uses check the pointer first.
            m_horizontalRule->removeFromSuperview();
            m_horizontalRule.reset();
        }
    }

    auto* infoView = contextDependentInfoView();
    // The frame has to come before typesetting, which breaks lines for the bounds.
    infoView->setFrame(info);
    typesetInfoString(*infoView);
    // Runs only after the image view has its frame, because resizeAndDisplayImage scales the
    // picture to that width.
    loadDisplayedImageIfNecessary();
    resizeOverlayViewForInfoOverlayHeight(info.height());
    infoView->setNeedsDisplay();
}

void HVQMediaView::mediaViewWasTapped(ui::GestureRecognizer& sender)
{
    // The delegate is held weakly; once it is gone a tap has no effect.
    if (auto delegate = m_delegate.lock())
        delegate->mediaViewWasTapped(sender);
}

std::string HVQMediaView::description() const
{
    auto f = frame();
    // The caption is cut after 30 bytes to keep the line short; substr accepts a shorter or empty
    // caption.
    std::string caption = m_multimedia ? m_multimedia->caption().substr(0, 30) : std::string();
    // Doubled braces print as single ones, so a frame appears as {{0, 0}, {320, 200}}.
    return fmt::format("{}: {}; {{{{{}, {}}}, {{{}, {}}}}}; {}", className(), static_cast<void const*>(this), f.minX(),
        f.minY(), f.width(), f.height(), caption);
}

// MARK: Image loading

bool HVQMediaView::shouldShowLoadingBorder() const { return m_context != 3 && m_context != 7; }

void HVQMediaView::setPlaceholderBorderColor(std::optional<gfx::Color> color)
{
    // The colour is remembered for the next displayLoadingState and, while the picture is not
    // loaded, applied at once. Passing no colour leaves the present border as it is and brings
    // back the grey default at the next loading state.
    m_placeholderBorderColor = color;
    if (!m_loaded && color)
        m_imageContainerView->layer().setBorderColor(*color);
}

void HVQMediaView::loadDisplayedImageIfNecessary()
{
    // Each layout calls this method, so the flag is what keeps a shown picture from being loaded
    // again.
    if (m_context == HVQMediaViewContextArticleNoImage || m_loaded || !m_imageView)
        return;
    auto displayed = displayedMultimedia();
    if (displayed && displayed->isDownloaded()) {
        resizeAndDisplayImage();
        return;
    }
    if (HVQNetworkReachability::isOffline()) {
        // Offline, the placeholder is shown and the view waits for the network;
        // networkStatusChanged then calls this method again.
        displayedImageLoadingFailed();
        listenForReachabilityChanges();
        return;
    }
    displayLoadingState(true);
    if (!displayed)
        return;
    // The completion keeps the view alive, so a view that left the screen
    // still gets its picture.
    auto view = self();
    HVQMediaLoader::sharedLoader()->downloadImage(*displayed, [view](core::Error const* error) {
        // The error is copied because the block on the main queue may run after this callback has
        // returned, when the pointer need no longer be valid. The views are touched only in that
        // block, on the main thread.
        std::optional<core::Error> copy;
        if (error)
            copy = *error;
        core::DispatchQueue::main().async([view, copy] { view->displayedImageWasDownloaded(copy ? &*copy : nullptr); });
    });
}

void HVQMediaView::displayLoadingState(bool loading)
{
    if (loading) {
        // Starting and stopping must match: the spinner hides itself when stopped, so the other
        // branch needs no setHidden. The border is switched by its width alone; its colour stays
        // behind unseen.
        m_activityIndicatorView->startAnimating();
        m_activityIndicatorView->setHidden(false);
        if (shouldShowLoadingBorder()) {
            m_imageContainerView->layer().setBorderColor(
                m_placeholderBorderColor.value_or(gfx::Color::white(204 / 255.0)));
            m_imageContainerView->layer().setBorderWidth(1);
        }
    } else {
        m_activityIndicatorView->stopAnimating();
        m_imageContainerView->layer().setBorderWidth(0);
    }
}

void HVQMediaView::displayedImageWasDownloaded(core::Error const* error)
{
    // A completion that arrives after the picture has been shown is dropped, so neither a second
    // display nor a late error can replace it.
    if (m_loaded)
        return;
    if (error) {
        displayedImageLoadingFailed();
        return;
    }
    resizeAndDisplayImage();
    // With the picture at hand the network no longer matters, and giving up the observer ends the
    // notifications to this view.
    m_reachabilityObserver.reset();
}

void HVQMediaView::displayedImageLoadingFailed()
{
    // The placeholder is centred at its own size instead of being stretched over the container.
    m_imageView->setContentMode(ui::ContentMode::Center);
    m_imageView->setImage(HVQNamedImages::imageNamed("no_internet_image"));
    displayLoadingState(false);
}

void HVQMediaView::listenForReachabilityChanges()
{
    // One observer per view is enough, however often loading fails. The closure holds the view
    // weakly, since the view owns the observer and would otherwise keep itself alive through it.
    if (!m_reachabilityObserver) {
        std::weak_ptr<HVQMediaView> weak = self();
        m_reachabilityObserver = core::NotificationCenter::defaultCenter().addObserver(
            HVQReachabilityChangedNotification, nullptr, [weak](core::Notification const&) {
                if (auto view = weak.lock())
                    view->networkStatusChanged();
            });
    }
    HVQNetworkReachability::enableNetworkStatusNotifications();
}

void HVQMediaView::networkStatusChanged()
{
    // The notification also comes when the network is lost, and may come after the picture is
    // there; neither calls for a new load.
    if (!HVQNetworkReachability::isOnline() || m_loaded)
        return;
    m_imageView->setImage(nullptr);
    // The queued operation owns the view, so the reload still runs if the view is released
    // meanwhile. The spinner is started before the load, which stops it again once a picture is
    // shown.
    auto view = self();
    core::OperationQueue::mainQueue()->addOperation([view] {
        view->displayLoadingState(true);
        view->loadDisplayedImageIfNecessary();
    });
}

void HVQMediaView::resizeAndDisplayImage()
{
    // Set before the picture is on screen, so a layout during the background decoding does not
    // start the same work again.
    m_loaded = true;
    if (m_imageView->bounds().width() == 0)
        return;
    auto displayed = displayedMultimedia();
    if (!displayed || displayed->url().empty()) {
        displayLoadingState(false);
        return;
    }
    std::string path = HVQMediaLoader::sharedLoader()->pathForImageWithURLString(displayed->url());
    auto& cache = HVQImageCache::sharedImageCache();

    double width = m_imageView->bounds().width();
    std::string key = resizedKey(path, width);
    // The closure uses this without owning it. The blocks below that carry it to other threads
    // therefore also hold a strong pointer to the view, which must not be dropped from their
    // captures even though it looks unused.
    auto show = [this, displayed](std::shared_ptr<gfx::Image> const& image, bool animated) {
        // A failed load may have left the image view in centred mode for the placeholder, so the
        // filling mode is set again. A null image changes nothing else and just ends the loading
        // state.
        m_imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
        if (image) {
            setImage(m_imageView, image, animated ? 1 : 0);
            setupCropLabelWithText(*m_imageView, displayed->cropInformationForDisplay());
            displayViewSizeForCrop(*m_imageView);
            // Behind a picture with transparent parts the image view's own background would show,
            // so it is cleared.
            if (!::isOpaque(*image))
                m_imageView->setBackgroundColor(gfx::Color::clear());
        }
        displayLoadingState(false);
    };
    // A picture scaled for this width is a still one (an animated one is
    // never scaled): shown without reading its file to learn its kind.
    if (auto resized = cache.cachedImageForFilePath(key)) {
        show(resized, false);
        return;
    }
    if (displayed->isAnimatedGIF()) {
        // Every frame for its own delay, as often as the file loops.
        auto picture = decodedPictureForImage(*displayed);
        // The frames need an image view that can play them and a picture that decoded as an
        // animation; if either is lacking, the still picture is shown. With neither, the loading
        // state still ends.
        if (auto* animatedView = dynamic_cast<ui::AnimatedImageView*>(m_imageView.get());
            animatedView && picture.animatedImage)
            animatedView->setAnimatedImage(picture.animatedImage);
        else if (picture.image)
            m_imageView->setImage(picture.image);
        displayLoadingState(false);
        return;
    }

    // Decoding and scaling leave the main thread; the block keeps the view.
    auto view = self();
    auto item = displayed;
    // Width and scale are read here, on the main thread, and passed by value, so the background
    // block does not touch the screen or the views.
    double scale = ui::Screen::main().scale();
    core::DispatchQueue::global().async([view, item, path, key, width, scale, show] {
        std::shared_ptr<gfx::Image> resized;
        auto& cache = HVQImageCache::sharedImageCache();
        // The unscaled picture is taken from the cache if it is there, and decoded from the item's
        // data only otherwise. Missing data or a failed decode leaves it null.
        auto decoded = cache.cachedImageForFilePath(path);
        if (!decoded) {
            if (auto data = item->imageData()) {
                if (auto result = gfx::Image::decode(
                        std::string_view(reinterpret_cast<char const*>(data->data()), data->size()), scale))
                    decoded = *result;
            }
        }
        if (decoded) {
            auto size = proportionalSizeScaledToWidth(*decoded, width);
            resized = imageResizedToSize(*decoded, size, ::isOpaque(*decoded));
            // If scaling fails the decoded picture is used at its own size. It is cached under the
            // same key, so the next request for this width finds it and does not try to scale
            // again.
            if (!resized)
                resized = decoded;
            cache.cacheImage(resized, key);
        }
        // Runs after a failure too, with a null picture, because show is what stops the spinner.
        core::DispatchQueue::main().async([view, resized, show] { show(resized, true); });
    });
}
