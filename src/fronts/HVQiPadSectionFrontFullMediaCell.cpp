/*
 * Measures, fills and lays out two kinds of article cell for a front: one with a media block above
 * the text, one with text at the left and a picture at the right. In both, setArticle leads to
 * setMultimedia, which drops the old media view and builds a new one, and layoutMedia later fits
 * that view to the current bounds. Measuring and drawing share the same frame functions, so a
 * change to one moves both. In the full-width cell layoutText reads the media view's frame, so the
 * media has to be laid out first, and a news video gets its view only through
 * setVideoViewController.
 */
#include "fronts/HVQiPadSectionFrontFullMediaCell.h"

#include "fronts/HVQFrontConstants.h"

#include "media/ImageViewCropDisplay.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "video/HVQNewsVideoMediaView.h"
#include "video/HVQVideoViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands for an open height when media is measured at a fixed width.
constexpr double unlimited = std::numeric_limits<double>::max();
// Added to the left inset when a cell is measured with type 1: an inset of 16 becomes 48.
constexpr double numberGutter = 32;

void showCropLabel(HVQMediaView& view, HVQMultimedia const& item)
{
    if (view.imageView())
        setupCropLabelWithText(*view.imageView(), item.cropInformationForDisplay());
}

}

// --- Full media

std::shared_ptr<HVQMultimedia> HVQiPadSectionFrontFullMediaCell::multimediaFromArticle(HVQArticle const& article)
{
    return article.promotionalMedia();
}

gfx::Rect HVQiPadSectionFrontFullMediaCell::frameForMedia(
    HVQMultimedia const& media, gfx::EdgeInsets insets, double maxWidth)
{
    // With a maxWidth of 700 and side insets of 16 the media is 668 wide and starts at x 16. The
    // bottom inset plays no part, so maxY() is the top inset plus the media's height.
    double width = maxWidth - insets.left - insets.right;
    // Whole points, as the media view keeps its frame, so the measured media
    // block is the one drawn.
    double height = std::floor(HVQMediaView::sizeThatFits({ width, unlimited }, media, mediaContext).height);
    return { insets.left, insets.top, std::floor(width), height };
}

gfx::Size HVQiPadSectionFrontFullMediaCell::sizeWithArticle(HVQArticle const& article, HVQSection const* section,
    HVQFieldList const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type)
{
    auto size = HVQiPadSectionFrontCell::sizeWithArticle(article, section, fields, attributes, insets, width, type);
    // A static call, so it binds to this class's function even when reached through a subclass,
    // while drawing goes through the virtual multimediaForArticle. Both must pick the same media,
    // or the measured height will not fit what is drawn.
    auto media = multimediaFromArticle(article);
    if (!media)
        return size;
    gfx::EdgeInsets mediaInsets = insets;
    if (type == 1)
        mediaInsets.left += numberGutter;
    // maxY() brings the top inset along: a top inset of 16 and media 375 high add 391 to the
    // text's height.
    size.height += frameForMedia(*media, mediaInsets, width).maxY();
    return size;
}

void HVQiPadSectionFrontFullMediaCell::setArticle(std::shared_ptr<HVQArticle> article)
{
    // The base call comes first because the next line reads the article back through article(). A
    // null article clears the media too.
    HVQiPadSectionFrontCell::setArticle(article);
    setMultimedia(this->article() ? multimediaForArticle(*this->article()) : nullptr);
}

void HVQiPadSectionFrontFullMediaCell::removeMediaView()
{
    // m_multimedia stays as it is, so a video's view can be taken away and rebuilt while the cell
    // still knows which video it shows.
    if (m_mediaView)
        m_mediaView->removeFromSuperview();
    m_mediaView.reset();
}

void HVQiPadSectionFrontFullMediaCell::installMediaView(std::shared_ptr<HVQMediaView> view)
{
    // m_multimedia must be set before a view is passed in, since the crop label is read from it. A
    // null view leaves the cell without a media view.
    m_mediaView = std::move(view);
    if (!m_mediaView)
        return;
    m_mediaView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(m_mediaView);
    showCropLabel(*m_mediaView, *m_multimedia);
}

void HVQiPadSectionFrontFullMediaCell::setMultimedia(std::shared_ptr<HVQMultimedia> multimedia)
{
    // Compares pointers, so setting the same object again keeps the present view, while an equal
    // but separate object rebuilds it.
    if (multimedia == m_multimedia)
        return;
    removeMediaView();
    m_multimedia = std::move(multimedia);
    // A news video stops here because its view wraps the player's view, which arrives later.
    // m_multimedia is already stored, so layoutText can keep room for it.
    if (!m_multimedia || std::dynamic_pointer_cast<HVQNewsVideo>(m_multimedia))
        return;
    auto view = HVQMediaView::mediaViewWithMultimedia(
        m_multimedia, frameForMedia(*m_multimedia, treatmentLayoutInsets(), bounds().width()), mediaContext);
    if (!view)
        return;
    // A picture opens the article like the text; richer media answer their own taps.
    if (std::dynamic_pointer_cast<HVQImage>(m_multimedia))
        view->setUserInteractionEnabled(false);
    else
        view->setDelegate(std::dynamic_pointer_cast<HVQMediaViewDelegate>(shared_from_this()));
    installMediaView(std::move(view));
}

void HVQiPadSectionFrontFullMediaCell::setVideoViewController(std::shared_ptr<HVQVideoViewController> controller)
{
    // Stored before the check for a video, so the controller is kept even while the cell shows
    // other media, whose view is then left alone. For a video, a null controller takes the
    // player's view out of the cell.
    m_videoViewController = std::move(controller);
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(m_multimedia);
    if (!video)
        return;
    removeMediaView();
    if (!m_videoViewController)
        return;
    installMediaView(HVQNewsVideoMediaView::make(video,
        frameForMedia(*video, treatmentLayoutInsets(), bounds().width()), m_videoViewController->view(), mediaContext));
}

void HVQiPadSectionFrontFullMediaCell::layoutMedia()
{
    if (!m_mediaView || !m_mediaView->multimedia())
        return;
    // The crop call below follows this one so that it works on the new frame.
    m_mediaView->setFrame(frameForMedia(*m_mediaView->multimedia(), treatmentLayoutInsets(), bounds().width()));
    if (m_mediaView->imageView())
        displayViewSizeForCrop(*m_mediaView->imageView());
}

void HVQiPadSectionFrontFullMediaCell::layoutText()
{
    HVQiPadSectionFrontCell::layoutText();
    // A video's block is kept while its player is not there yet, as the
    // measured size keeps it, so the text never moves up into it.
    double top = m_mediaView ? m_mediaView->frame().maxY()
        : m_multimedia       ? frameForMedia(*m_multimedia, treatmentLayoutInsets(), bounds().width()).maxY()
                             : 0;
    // Only the top and height are replaced; x and width stay as the base class laid them out. With
    // bounds 600 high and media ending at 391 the text gets 209 points, and never less than 0.
    auto frame = labelView()->frame();
    labelView()->setFrame({ frame.minX(), top, frame.width(), std::max(0.0, bounds().height() - top) });
}

void HVQiPadSectionFrontFullMediaCell::touchesBegan(ui::TouchSet const& touches, ui::Event* event)
{
    // One touch inside the media's frame is enough. The answer is stored before the base call, so
    // a highlight set during that call already reads the new value.
    m_mediaSelected = m_mediaView && std::any_of(touches.begin(), touches.end(), [this](auto const& touch) {
        return m_mediaView->frame().contains(touch->locationInView(this));
    });
    HVQiPadSectionFrontCell::touchesBegan(touches, event);
}

void HVQiPadSectionFrontFullMediaCell::setHighlighted(bool highlighted)
{
    HVQiPadSectionFrontCell::setHighlighted(highlighted);
    std::vector<ui::View*> text { labelView().get() };
    if (numberLabel())
        text.push_back(numberLabel().get());
    // Every part goes back to its resting alpha first, so one that is not dimmed this time does
    // not keep a pressed value.
    setAlpha(HVQSectionFrontUnhighlightedAlpha);
    for (auto* view : text)
        view->setAlpha(HVQSectionFrontUnhighlightedAlpha);
    if (m_mediaView)
        m_mediaView->setAlpha(HVQSectionFrontUnhighlightedAlpha);

    // Without rich media the picture and the text dim together. With rich media only the touched
    // part dims, as the two lead to different places.
    bool rich = m_multimedia && m_multimedia->isRich();
    bool dimMedia = !rich || m_mediaSelected;
    bool dimText = !rich || !m_mediaSelected;
    auto apply = [this, text, dimMedia, dimText](bool pressed) {
        if (dimMedia && m_mediaView)
            m_mediaView->setAlpha(pressed ? HVQSectionFrontHighlightedAlpha : HVQSectionFrontUnhighlightedAlpha);
        if (dimText)
            for (auto* view : text)
                view->setAlpha(pressed ? HVQSectionFrontTextHighlightedAlpha : HVQSectionFrontUnhighlightedAlpha);
    };
    if (highlighted) {
        apply(true);
        return;
    }
    // Pressed values first, so the release animates back from them.
    apply(true);
    ui::View::animate(HVQSectionFrontHighlightAnimationDuration, [apply] { apply(false); });
}

void HVQiPadSectionFrontFullMediaCell::interactiveMediaViewWasTapped(HVQMediaView& mediaView)
{
    // This callback and the two below end in the same delegate call; without a delegate the tap is
    // dropped.
    if (auto delegate = richMediaDelegate())
        delegate->richMediaViewWasTapped(mediaView);
}

void HVQiPadSectionFrontFullMediaCell::beginSlideshowWithMediaView(HVQMediaView& mediaView)
{
    if (auto delegate = richMediaDelegate())
        delegate->richMediaViewWasTapped(mediaView);
}

void HVQiPadSectionFrontFullMediaCell::beginVideoPlaybackWithMediaView(HVQMediaView& mediaView)
{
    if (auto delegate = richMediaDelegate())
        delegate->richMediaViewWasTapped(mediaView);
}

std::shared_ptr<HVQMultimedia> HVQiPadSectionFrontFixedAspectFullMediaCell::multimediaFromArticle(
    HVQArticle const& article)
{
    // Hides the base class's static function rather than overriding it; this class's
    // multimediaForArticle is what brings it into setArticle.
    return article.promotionalMedia();
}

// --- Split

gfx::Rect HVQiPadSplitImageCell::mediaViewFrameForImage(
    HVQMultimedia const* image, double width, gfx::EdgeInsets insets)
{
    // At a width of 700 the picture runs from 360 to 690, leaving 10 points at the right edge and
    // 20 after the text column, which ends at 340. A null image gives a height of 0.
    double x = width * 0.5 + 10;
    double w = width - x - 10;
    double h = image ? std::ceil(HVQMediaView::sizeThatFits({ w, unlimited }, *image, mediaContext).height) : 0;
    return { x, insets.top, w, h };
}

gfx::Size HVQiPadSplitImageCell::sizeWithArticle(HVQArticle const& article, HVQSection const* section,
    HVQFieldList const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type)
{
    // The cell draws its text inside the rank's gutter in numbered sections.
    gfx::EdgeInsets textInsets = insets;
    if (type == 1)
        textInsets.left += numberGutter;
    auto string = sharedAttributedStringForArticle(article, section, fields, attributes);
    auto text = HVQTextKitLabelView::sizeWithAttributedString(*string, textInsets, {}, textLayoutWidthForWidth(width));
    auto media = article.promotionalMedia();
    auto image = media ? media->multimediaImage() : nullptr;
    // The plain insets serve here, since the picture's column depends on the width alone.
    double imageHeight = image ? mediaViewFrameForImage(image.get(), width, insets).height() : 0;
    return { width * 0.5 - insets.left - insets.right - 10,
        std::max(text.height, insets.top + insets.bottom + imageHeight) };
}

void HVQiPadSplitImageCell::setArticle(std::shared_ptr<HVQArticle> article)
{
    // The media is read before the article is moved into the base call.
    setMultimedia(article ? article->promotionalMedia() : nullptr);
    HVQiPadSectionFrontCell::setArticle(std::move(article));
}

void HVQiPadSplitImageCell::setMultimedia(std::shared_ptr<HVQMultimedia> multimedia)
{
    // Equal media keeps both the present view and the object it was built from.
    if (multimedia && m_multimedia && (multimedia == m_multimedia || multimedia->isEqual(*m_multimedia)))
        return;
    if (!multimedia && !m_multimedia)
        return;
    if (m_mediaView)
        m_mediaView->removeFromSuperview();
    m_mediaView.reset();
    m_multimedia = std::move(multimedia);
    if (!m_multimedia)
        return;
    auto image = m_multimedia->multimediaImage();
    m_mediaView = HVQMediaView::mediaViewWithMultimedia(
        m_multimedia, mediaViewFrameForImage(image.get(), bounds().width(), treatmentLayoutInsets()), mediaContext);
    if (!m_mediaView)
        return;
    if (!m_multimedia->isRich())
        m_mediaView->setUserInteractionEnabled(false);
    contentView().addSubview(m_mediaView);
    showCropLabel(*m_mediaView, *m_multimedia);
}

void HVQiPadSplitImageCell::layoutText()
{
    // The label keeps its origin and takes the measured size; a missing string is measured as an
    // empty one.
    auto insets = treatmentLayoutInsets();
    auto origin = labelView()->frame().origin;
    auto const& string = attributedString();
    auto size = HVQTextKitLabelView::sizeWithAttributedString(
        string.value_or(text::AttributedString()), insets, {}, textLayoutWidth());
    labelView()->setFrame({ origin, size });
    labelView()->setInsets(insets);
    labelView()->setNeedsDisplay();
}

void HVQiPadSplitImageCell::layoutMedia()
{
    if (!m_mediaView || !m_multimedia)
        return;
    auto image = m_multimedia->multimediaImage();
    m_mediaView->setFrame(mediaViewFrameForImage(image.get(), bounds().width(), treatmentLayoutInsets()));
    if (m_mediaView->imageView())
        displayViewSizeForCrop(*m_mediaView->imageView());
}
