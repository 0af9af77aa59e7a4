#pragma once

#include "model/HVQAsset.h"
#include "platform/text/AttributedString.h"

#include <atomic>

class HVQArticle;
class HVQSection;

struct HVQLayoutSize {
    double width = 0;
    double height = 0;
    bool operator==(HVQLayoutSize const&) const = default;
};

// Display sizes of the feed's "display_size".
enum class HVQDisplaySize : unsigned { Standard = 0, Large = 1, Jumbo = 2, FullBleed = 3 };

// A media item of a feed. Media items are equal only to themselves.
class HVQMultimedia : public HVQAsset {
public:
    static constexpr std::string_view archiveName = "HVQMultimedia";

    HVQMultimedia() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::string const& caption() const { return m_caption; }
    void setCaption(std::string value) { m_caption = std::move(value); }
    std::string const& credit() const { return m_credit; }
    void setCredit(std::string value) { m_credit = std::move(value); }
    std::string const& kicker() const { return m_kicker; }
    void setKicker(std::string value) { m_kicker = std::move(value); }
    std::string const& tinyShareURL() const { return m_tinyShareURL; }
    void setTinyShareURL(std::string value) { m_tinyShareURL = std::move(value); }
    std::string const& parentSectionName() const { return m_parentSectionName; }
    void setParentSectionName(std::string value) { m_parentSectionName = std::move(value); }
    std::optional<bool> isThumbnail() const { return m_isThumbnail; }
    void setIsThumbnail(std::optional<bool> value) { m_isThumbnail = value; }
    std::int64_t rank() const override { return m_rank; }
    void setRank(std::int64_t value) { m_rank = value; }
    unsigned displaySize() const { return m_displaySize; }
    void setDisplaySize(unsigned value) { m_displaySize = value; }
    std::string const& crop() const { return m_crop; }
    void setCrop(std::string value) { m_crop = std::move(value); }
    bool adsDisabled() const { return m_adsDisabled; }
    void setAdsDisabled(bool value) { m_adsDisabled = value; }
    std::string const& lowBitrateURLString() const { return m_lowBitrateURLString; }
    void setLowBitrateURLString(std::string value) { m_lowBitrateURLString = std::move(value); }
    std::string const& highBitrateURLString() const { return m_highBitrateURLString; }
    void setHighBitrateURLString(std::string value) { m_highBitrateURLString = std::move(value); }
    core::Value const& kruxProperties() const { return m_kruxProperties; }
    void setKruxProperties(core::Value const& value) { m_kruxProperties = value.detached(); }

    // The sections and articles that show the item. They own it, so it
    // holds them weakly.
    std::vector<std::shared_ptr<HVQSection>> sections() const { return model_set::lock(m_sections); }
    void setSections(std::vector<std::shared_ptr<HVQSection>> const& value);
    std::vector<std::shared_ptr<HVQArticle>> articles() const { return model_set::lock(m_articles); }
    void setArticles(std::vector<std::shared_ptr<HVQArticle>> const& value);
    // The owning article, held weakly as it owns the item.
    virtual std::shared_ptr<HVQArticle> article() const { return m_article.lock(); }
    virtual void setArticle(std::shared_ptr<HVQArticle> const& value) { m_article = value; }

    std::string headline() const override { return m_title; }
    std::string const& shareURL() const { return m_tinyShareURL.empty() ? url() : m_tinyShareURL; }
    std::string const& analyticsURL() const { return canonicalURLString().empty() ? url() : canonicalURLString(); }

    // The still image that pictures the item.
    virtual std::shared_ptr<HVQImage> multimediaImage() const { return nullptr; }
    virtual HVQLayoutSize layoutSize() const { return {}; }
    double aspectRatio() const;
    virtual bool isTall() const { return false; }
    virtual bool isValidArticleTopMultimedia() const { return false; }
    virtual bool isRich() const { return false; }
    virtual bool canBeHero() const { return !isTall(); }
    virtual bool isValidSpanMultimedia() const { return multimediaImage() && canBeHero(); }
    virtual std::string cropInformationForDisplay() const { return {}; }
    virtual std::string displayCredit() const;
    virtual std::string captionIntro() const { return {}; }
    // Intro and caption in the caption fonts, then the credit.
    text::AttributedString attributedCaptionAndCredit() const;
    // The URL for the bit rate that suits the connection.
    std::optional<std::string> bestBitrateURL() const;

    // Whether the picture is on disk or in the image cache; a YES is kept.
    bool isDownloaded() const;
    void setDownloaded(bool value) const { m_downloaded = value; }

protected:
    void encodeMultimediaWithCoder(core::KeyedArchiver&) const;
    void initMultimediaWithCoder(core::KeyedUnarchiver&);

private:
    std::string m_title;
    std::string m_caption;
    std::string m_credit;
    std::string m_kicker;
    std::string m_tinyShareURL;
    std::string m_parentSectionName;
    std::optional<bool> m_isThumbnail;
    std::int64_t m_rank = 0;
    unsigned m_displaySize = 0;
    std::string m_crop;
    bool m_adsDisabled = false;
    std::string m_lowBitrateURLString;
    std::string m_highBitrateURLString;
    core::Value m_kruxProperties;
    std::vector<std::weak_ptr<HVQSection>> m_sections;
    std::vector<std::weak_ptr<HVQArticle>> m_articles;
    std::weak_ptr<HVQArticle> m_article;
    // A memo, not archived; asked from background queues too.
    mutable std::atomic<bool> m_downloaded { false };
};
