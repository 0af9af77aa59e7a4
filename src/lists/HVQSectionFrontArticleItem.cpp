/*
 * Fills section list rows from an article or a video by copying the model's texts and picture into
 * the base item once, at construction. The model is kept beside those copies, and read state,
 * asset id and sharing are answered through it at each call. Both kinds accept a null model, which
 * leaves the copied fields at their defaults. The video row also overrides image size and height,
 * so that layout measures the picture in the shape it is shown.
 */
#include "lists/HVQSectionFrontArticleItem.h"

#include "foundation/DeviceAdditions.h"
#include "lists/HVQTableViewCell.h"
#include "lists/HVQTableViewVideoCell.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "saved/HVQRecentlyViewedSection.h"

#include "platform/core/Strings.h"
#include "platform/ui/Screen.h"

HVQSectionFrontArticleItem::HVQSectionFrontArticleItem(std::shared_ptr<HVQArticle> article)
{
    // This is the only place where the fields are copied, so a later setArticle() changes what
    // isRead() and assetID() answer but leaves the first article's title, summary and picture.
    if (article) {
        setImage(isiPhone6PlusSize() ? article->promotionalMediaWideThumbnail()
                                     : article->promotionalMediaSquareThumbnail());
        setSubtitle(article->subHeadline());
        setTitle(article->headline());
        setSummary(article->summary());
        setKickerText(article->kicker());
        setBylineText(article->byline());
        setLastUpdatedDate(article->lastUpdated());
    }
    // Moved last, because the copying above still reads through the parameter.
    m_article = std::move(article);
}

std::string HVQSectionFrontArticleItem::kickerForSectionText() const
{
    return m_article ? core::uppercased(m_article->kickerForSection()) : std::string();
}

bool HVQSectionFrontArticleItem::showBylineText() const
{
    // The null test must stand before the calls through m_article. The byline tested is the item's
    // own copy, not the article's.
    return m_canShowBylineText && m_article && m_article->columnistKicker().empty()
        && m_article->kickerForSectionContainsContributorString() && !bylineText().empty();
}

bool HVQSectionFrontArticleItem::isInteractive() const { return m_article && m_article->isInteractive(); }

bool HVQSectionFrontArticleItem::thumbnailIsValidForCellStyle(std::int64_t style) const
{
    gfx::Size thumbnail = HVQTableViewCell::thumbnailSizeForStyle(style);
    double scale = ui::Screen::main().scale();
    auto size = imageSize();
    auto width = static_cast<float>(size.width), height = static_cast<float>(size.height);
    // The picture fails only when both sides fall short of the thumbnail in pixels. For a 100 by
    // 100 thumbnail at scale 2, 150 by 150 fails, 300 by 150 passes, and a missing picture, 0 by
    // 0, fails.
    return !(width < thumbnail.width * scale && height < thumbnail.height * scale);
}

bool HVQSectionFrontArticleItem::isRead() const { return m_article && m_article->isRead(); }

std::shared_ptr<HVQModelObject> HVQSectionFrontArticleItem::activityItemProvider() const { return m_article; }

std::optional<std::int64_t> HVQSectionFrontArticleItem::assetID() const
{
    return m_article ? m_article->assetID() : std::nullopt;
}

HVQSectionFrontVideoItem::HVQSectionFrontVideoItem(std::shared_ptr<HVQNewsVideo> video)
    : m_video(std::move(video))
{
    if (!m_video)
        return;
    setKickerText(HVQNewsVideo::defaultKicker());
    setTitle(m_video->title());
    setCreditText(m_video->credit());
    setSummary(m_video->caption());
    m_videoURLString = m_video->url();
    m_multimediaImage = m_video->multimediaImage();
    m_topFeedImage = m_video->multimediaImage();
    if (m_multimediaImage)
        m_multimediaImageCredit = m_multimediaImage->credit();
    // Geometry 1 takes the square picture even on the large phone, in agreement with imageSize(),
    // which reports such a video as square.
    setImage(isiPhone6PlusSize() && m_video->geometry() != 1 ? m_video->promotionalMediaWideThumbnail()
                                                             : m_video->promotionalMediaSquareThumbnail());
}

bool HVQSectionFrontVideoItem::isRead() const
{
    return m_video && HVQRecentlyViewedSection::multimediaIsRead(*m_video);
}

void HVQSectionFrontVideoItem::setRead(bool value)
{
    if (value)
        HVQRecentlyViewedSection::markMultimediaAsRead(m_video);
    else
        HVQRecentlyViewedSection::markMultimediaAsUnread(m_video);
}

gfx::Size HVQSectionFrontVideoItem::imageSize() const
{
    gfx::Size size = HVQSectionFrontItem::imageSize();
    // A 360-degree video's picture is shown square, as wide as it is.
    if (m_video && m_video->geometry() == 1 && image())
        return { size.width, size.width };
    return size;
}

// Shares the base's cached height but skips its choice between grouped and plain measuring. The
// value is kept until uncacheCellHeight() puts -1 back.
float HVQSectionFrontVideoItem::cellHeightForStyle(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width)
{
    // Measured by the video row in every style: it counts the kicker line everywhere.
    if (cellHeight() == -1)
        setCellHeight(HVQTableViewVideoCell::heightForSectionFrontItem(*this, style, groupType, groupStatus, width));
    return cellHeight();
}

void HVQSectionFrontVideoItem::setDisplaysLargerTopImage(bool value)
{
    HVQSectionFrontItem::setDisplaysLargerTopImage(value);
    // The kicker is replaced, not hidden: turning the larger image off puts back the default
    // kicker, even where another one had been set before.
    if (value)
        setKickerText(std::nullopt);
    else
        setKickerText(HVQNewsVideo::defaultKicker());
}

std::shared_ptr<HVQModelObject> HVQSectionFrontVideoItem::activityItemProvider() const { return m_video; }

std::optional<std::int64_t> HVQSectionFrontVideoItem::assetID() const
{
    return m_video ? m_video->assetID() : std::nullopt;
}
