#pragma once

#include "foundation/HVQActivityItemProvider.h"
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
class HVQMultimedia : public HVQAsset, public HVQActivityItemProvider {
public:
    static constexpr std::string_view archiveName = "HVQMultimedia";

    // The item's texts. Items made from the renditions of one picture share
    // one set until one of them is changed.
    struct Texts {
        std::string title;
        std::string caption;
        std::string credit;
        std::string kicker;
        std::string tinyShareURL;
        std::string parentSectionName;
        std::string lowBitrateURLString;
        std::string highBitrateURLString;
    };

    HVQMultimedia() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& title() const { return textsOrNone().title; }
    void setTitle(std::string value) { mutableTexts().title = std::move(value); }
    std::string const& caption() const { return textsOrNone().caption; }
    void setCaption(std::string value) { mutableTexts().caption = std::move(value); }
    std::string const& credit() const { return textsOrNone().credit; }
    void setCredit(std::string value) { mutableTexts().credit = std::move(value); }
    std::string const& kicker() const { return textsOrNone().kicker; }
    void setKicker(std::string value) { mutableTexts().kicker = std::move(value); }
    std::string const& tinyShareURL() const { return textsOrNone().tinyShareURL; }
    void setTinyShareURL(std::string value) { mutableTexts().tinyShareURL = std::move(value); }
    std::string const& parentSectionName() const { return textsOrNone().parentSectionName; }
    void setParentSectionName(std::string value) { mutableTexts().parentSectionName = std::move(value); }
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
    std::string const& lowBitrateURLString() const { return textsOrNone().lowBitrateURLString; }
    void setLowBitrateURLString(std::string value) { mutableTexts().lowBitrateURLString = std::move(value); }
    std::string const& highBitrateURLString() const { return textsOrNone().highBitrateURLString; }
    void setHighBitrateURLString(std::string value) { mutableTexts().highBitrateURLString = std::move(value); }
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

    std::string headline() const override { return textsOrNone().title; }
    std::string const& shareURL() const
    {
        return textsOrNone().tinyShareURL.empty() ? url() : textsOrNone().tinyShareURL;
    }
    std::string const& analyticsURL() const { return canonicalURLString().empty() ? url() : canonicalURLString(); }

    // Sharing: the headline as text and the share URL.
    std::vector<ui::ActivityItem> activityItems() const override;
    std::vector<std::string> excludedActivityTypes() const override;
    // Logs the share like an article's, with the item's share URL.
    ShareCompletionHandler analyticsHandlerForSectionTitle(
        std::string sectionTitle, std::optional<std::string> source) const override;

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

    // For translators that give several items the same texts; none until
    // one is set.
    std::shared_ptr<Texts const> const& texts() const { return m_texts.share(); }
    void setTexts(std::shared_ptr<Texts const> value)
    {
        if (value)
            m_texts.adopt(std::move(value));
    }

protected:
    void encodeMultimediaWithCoder(core::KeyedArchiver&) const;
    void initMultimediaWithCoder(core::KeyedUnarchiver&);

private:
    static Texts const& noTexts();
    Texts const& textsOrNone() const { return m_texts ? *m_texts : noTexts(); }
    Texts& mutableTexts() { return m_texts.write(); }

    // Made on the first write, as many items take a shared set instead.
    HVQSharedBlock<Texts> m_texts;
    std::optional<bool> m_isThumbnail;
    std::int64_t m_rank = 0;
    unsigned m_displaySize = 0;
    std::string m_crop;
    bool m_adsDisabled = false;
    core::Value m_kruxProperties;
    std::vector<std::weak_ptr<HVQSection>> m_sections;
    std::vector<std::weak_ptr<HVQArticle>> m_articles;
    std::weak_ptr<HVQArticle> m_article;
    // A memo, not archived; asked from background queues too.
    mutable std::atomic<bool> m_downloaded { false };
};
