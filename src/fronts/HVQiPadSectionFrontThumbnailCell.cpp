/*
 * Fills, measures and lays out an article cell whose text runs around a small square thumbnail.
 * Setting an article first settles the picture, which comes from disk at once or through a
 * download, then hands the article to the base cell and builds the two strings that the thumbnail
 * view draws. The static helpers that pick the fields and decide whether the thumbnail takes up
 * space serve both the measuring of a future cell and the layout of a live one, so a change to
 * them changes both. Text is laid out before media, because the picture takes its frame from the
 * thumbnail view.
 */
#include "fronts/HVQiPadSectionFrontThumbnailCell.h"

#include "data/HVQMediaLoader.h"
#include "foundation/ViewAdditions.h"
#include "fronts/HVQFrontImages.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"

HVQFieldList const& HVQiPadSectionFrontThumbnailCell::contentFields()
{
    // Callers pass the address of this list on, so it has to outlive the call. The lower string is
    // built from these fields; the upper string passes the list as an extra last argument beside
    // the cell's own fields.
    static HVQFieldList const fields { "byline", "timestamp", "summary" };
    return fields;
}

bool HVQiPadSectionFrontThumbnailCell::shouldLayoutThumbnail(HVQMultimedia const* media)
{
    if (!media)
        return false;
    // Online, the square is reserved even before the picture has arrived. Offline, no download
    // would fill it, so only a picture already on disk gets the room.
    if (!HVQNetworkReachability::isOffline())
        return true;
    return media->isDownloaded();
}

bool HVQiPadSectionFrontThumbnailCell::shouldLayoutThumbnailForArticle(HVQArticle const& article)
{
    // Measuring has no cell to ask, so the thumbnail is taken from the article, as setArticle does
    // for a live cell.
    return shouldLayoutThumbnail(article.promotionalMediaSquareThumbnail().get());
}

std::optional<text::AttributedString> HVQiPadSectionFrontThumbnailCell::upperAttributedStringForArticle(
    HVQArticle const* article, HVQSection const* section, HVQFieldList const* fields,
    HVQCustomAttributes const* customAttributes)
{
    if (!article)
        return std::nullopt;
    return attributedStringForArticle(*article, section, fields, customAttributes, contentFields());
}

std::optional<text::AttributedString> HVQiPadSectionFrontThumbnailCell::lowerAttributedStringForArticle(
    HVQArticle const* article, HVQSection const* section, HVQCustomAttributes const* customAttributes)
{
    if (!article)
        return std::nullopt;
    return attributedStringForArticle(*article, section, &contentFields(), customAttributes);
}

double HVQiPadSectionFrontThumbnailCell::contentWidthWithWidth(double width, gfx::EdgeInsets insets)
{
    // A width of 300 with insets of 10 on the left and 20 on the right leaves 270.
    return width - insets.left - insets.right;
}

gfx::Size HVQiPadSectionFrontThumbnailCell::sizeWithArticle(HVQArticle const& article, HVQSection const* section,
    HVQFieldList const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type)
{
    auto upper = sharedAttributedStringForArticle(article, section, fields, attributes, contentFields());
    auto lower = sharedAttributedStringForArticle(article, section, &contentFields(), attributes);
    // An empty size means no thumbnail. layoutSummaryLabelView passes the same two sizes, which
    // keeps the measured cell in step with the drawn one.
    gfx::Size thumbnail
        = shouldLayoutThumbnailForArticle(article) ? gfx::Size { thumbnailSide, thumbnailSide } : gfx::Size {};
    // The insets came in by value, so the caller's stay as they were. A left inset of 10 becomes
    // 42 here.
    if (type == 1)
        insets.left += numberedSectionLeftInset;
    return HVQThumbnailSummaryView::sizeWithUpperString(*upper, *lower, insets, thumbnail, width);
}

void HVQiPadSectionFrontThumbnailCell::didInit()
{
    HVQiPadSectionFrontCell::didInit();
    m_thumbnailView = core::make<HVQThumbnailSummaryView>(bounds());
    m_thumbnailView->setBackgroundColor(gfx::Color::whiteColor());
    contentView().addSubview(m_thumbnailView);
    // The base's own text view stays empty: this cell draws its text around
    // the thumbnail instead.
    labelView()->setHidden(true);
}

std::shared_ptr<ui::ImageView> const& HVQiPadSectionFrontThumbnailCell::imageView()
{
    // Made on first use and added on top of the content view's present subviews, so once didInit
    // has run the picture lies above the thumbnail view's text.
    if (!m_imageView) {
        m_imageView = core::make<ui::ImageView>(gfx::Rect {});
        contentView().addSubview(m_imageView);
    }
    return m_imageView;
}

void HVQiPadSectionFrontThumbnailCell::setArticle(std::shared_ptr<HVQArticle> article)
{
    // The thumbnail is read before the article is moved into the base class on the next line.
    setThumbnail(article ? article->promotionalMediaSquareThumbnail() : nullptr);
    HVQiPadSectionFrontCell::setArticle(std::move(article));
    // Runs after the base has taken the article, since the strings are built from article().
    reloadThumbnailStrings();
}

void HVQiPadSectionFrontThumbnailCell::reloadThumbnailStrings()
{
    m_thumbnailView->setUpperAttributedString(
        upperAttributedStringForArticle(article().get(), section(), fieldList(), customAttributeList()));
    m_thumbnailView->setLowerAttributedString(
        lowerAttributedStringForArticle(article().get(), section(), customAttributeList()));
    m_thumbnailView->setNeedsDisplay();
}

void HVQiPadSectionFrontThumbnailCell::showThumbnailImage(int animationStyle)
{
    if (!m_thumbnail)
        return;
    if (m_thumbnail->isAnimatedGIF()) {
        // A GIF decodes with its frames; its first frame is the poster. The
        // cache keeps a GIF's path for its animation, so it is not asked.
        auto data = m_thumbnail->imageData();
        if (!data)
            return;
        auto image = gfx::Image::decode(std::span<std::uint8_t const>(data->data(), data->size()), 2);
        if (image)
            setImage(imageView(), *image, animationStyle);
        return;
    }
    // The picture the layout decoded ahead, or decoded now and kept for
    // the next cell that shows it.
    if (auto image = imageForItem(*m_thumbnail, 2))
        setImage(imageView(), image, animationStyle);
}

void HVQiPadSectionFrontThumbnailCell::setThumbnail(std::shared_ptr<HVQImage> thumbnail)
{
    // Setting the same thumbnail again keeps the picture on show. A different one clears the old
    // picture at once, so it does not stand beside the new article during the download.
    if (thumbnail != m_thumbnail) {
        m_thumbnail = std::move(thumbnail);
        imageView()->setImage(nullptr);
    }
    if (!m_thumbnail)
        return;
    if (m_thumbnail->isDownloaded())
        showThumbnailImage(0);
    else
        downloadImage(m_thumbnail);
}

void HVQiPadSectionFrontThumbnailCell::downloadImage(std::shared_ptr<HVQImage> const& media)
{
    if (!media)
        return;
    // The download may outlast the cell, so its callback must not keep the cell alive.
    auto weakSelf = std::weak_ptr(std::static_pointer_cast<HVQiPadSectionFrontThumbnailCell>(shared_from_this()));
    HVQMediaLoader::sharedLoader()->downloadImage(*media, [weakSelf](core::Error const* error) {
        if (auto self = weakSelf.lock())
            self->handleThumbnailDownloaded(error);
    });
}

void HVQiPadSectionFrontThumbnailCell::handleThumbnailDownloaded(core::Error const* error)
{
    // A reused cell whose new thumbnail is not on disk yet shows nothing.
    if (error || !m_thumbnail || !m_thumbnail->isDownloaded())
        return;
    showThumbnailImage(1);
}

double HVQiPadSectionFrontThumbnailCell::contentWidth() const
{
    return contentWidthWithWidth(bounds().size.width, treatmentLayoutInsets());
}

void HVQiPadSectionFrontThumbnailCell::prepareForReuse()
{
    HVQiPadSectionFrontCell::prepareForReuse();
    // Both the thumbnail and its picture are cleared: if the next article has none, setThumbnail
    // sees null equal to null and leaves the image view alone.
    m_thumbnail = nullptr;
    imageView()->setImage(nullptr);
    imageView()->setFrame({});
}

void HVQiPadSectionFrontThumbnailCell::layoutSubviews()
{
    HVQiPadSectionFrontCell::layoutSubviews();
    // Gives the thumbnail view its bounds, insets and thumbnail size first; layoutMedia then reads
    // the thumbnail frame that follows from them.
    layoutSummaryLabelView();
    layoutMedia();
}

void HVQiPadSectionFrontThumbnailCell::layoutText() { layoutSummaryLabelView(); }

void HVQiPadSectionFrontThumbnailCell::layoutSummaryLabelView()
{
    m_thumbnailView->setFrame(bounds());
    m_thumbnailView->setInsets(treatmentLayoutInsets());
    m_thumbnailView->setTopBottomSeparation(upperLowerSeparation);
    m_thumbnailView->setThumbnailSize(
        shouldLayoutThumbnail(m_thumbnail.get()) ? gfx::Size { thumbnailSide, thumbnailSide } : gfx::Size {});
    m_thumbnailView->setNeedsDisplay();
}

void HVQiPadSectionFrontThumbnailCell::layoutMedia()
{
    // Before didInit has made the thumbnail view there is no frame to copy.
    if (!m_thumbnailView)
        return;
    if (shouldLayoutThumbnail(m_thumbnail.get()))
        imageView()->setFrame(m_thumbnailView->thumbnailFrame());
    else
        imageView()->setFrame({});
}
