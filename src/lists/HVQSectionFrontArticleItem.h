#pragma once

#include "lists/HVQSectionFrontItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HVQArticle;
class HVQNewsVideo;

// Row items that show one asset and name it by its asset id.
class HVQSectionFrontAssetItem {
public:
    virtual ~HVQSectionFrontAssetItem() = default;
    virtual std::optional<std::int64_t> assetID() const = 0;
};

// The row item of one article, filled from it.
class HVQSectionFrontArticleItem : public HVQSectionFrontItem, public HVQSectionFrontAssetItem {
public:
    explicit HVQSectionFrontArticleItem(std::shared_ptr<HVQArticle> article = nullptr);

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    void setArticle(std::shared_ptr<HVQArticle> article) { m_article = std::move(article); }
    bool canShowBylineText() const { return m_canShowBylineText; }
    void setCanShowBylineText(bool value) { m_canShowBylineText = value; }
    // The columnist kicker when there is one, else the kicker, upper-cased.
    std::string kickerForSectionText() const;
    // With permission, only for a contributor's piece with a byline and no columnist kicker.
    bool showBylineText() const;
    bool isInteractive() const;
    // Whether the image can serve as the style's thumbnail.
    bool thumbnailIsValidForCellStyle(std::int64_t style) const;

    // From the article's read state; the stored flag is not consulted.
    bool isRead() const override;
    std::shared_ptr<HVQModelObject> activityItemProvider() const override;
    std::optional<std::int64_t> assetID() const override;

private:
    std::shared_ptr<HVQArticle> m_article;
    bool m_canShowBylineText = false;
};

// The row item of one video. A 360-degree video shows its picture square:
// the item keeps that as its own image size, leaving the shared image as
// the feed gave it.
class HVQSectionFrontVideoItem : public HVQSectionFrontItem, public HVQSectionFrontAssetItem {
public:
    explicit HVQSectionFrontVideoItem(std::shared_ptr<HVQNewsVideo> video);

    std::shared_ptr<HVQNewsVideo> const& video() const { return m_video; }
    std::string const& videoURLString() const { return m_videoURLString; }
    std::shared_ptr<HVQImage> const& multimediaImage() const { return m_multimediaImage; }
    std::shared_ptr<HVQImage> const& topFeedImage() const { return m_topFeedImage; }
    std::string const& multimediaImageCredit() const { return m_multimediaImageCredit; }
    std::string const& publicationDateString() const { return m_publicationDateString; }
    void setPublicationDateString(std::string value) { m_publicationDateString = std::move(value); }

    gfx::Size imageSize() const override;
    // Watched or not, as the recently viewed records keep it across launches;
    // the base flag is not used.
    bool isRead() const override;
    void setRead(bool value) override;
    void setDisplaysLargerTopImage(bool value) override;
    std::shared_ptr<HVQModelObject> activityItemProvider() const override;
    std::optional<std::int64_t> assetID() const override;
    using HVQSectionFrontItem::cellHeightForStyle;
    float cellHeightForStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width) override;

private:
    std::shared_ptr<HVQNewsVideo> m_video;
    std::string m_videoURLString;
    std::shared_ptr<HVQImage> m_multimediaImage;
    std::shared_ptr<HVQImage> m_topFeedImage;
    std::string m_multimediaImageCredit;
    std::string m_publicationDateString;
};
