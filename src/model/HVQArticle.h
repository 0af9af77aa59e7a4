#pragma once

#include "model/HVQMultimedia.h"
#include "model/HVQMultimediaTag.h"
#include "platform/core/Range.h"

class HVQImage;
class HVQInteractive;
class HVQSection;

// Where an article was saved from.
enum class HVQSavedFrom : unsigned {
    Unknown = 0,
    Local = 1,
    SectionFront = 2,
    SectionFrontCellFooter = 3,
    External = 4,
    NotificationAction = 5,
    Watch = 6,
};

enum class HVQHandoffSource : int {
    Unspecified = 0,
    Web = 1,
    iPadApp = 2,
    iPhoneApp = 3,
    Watch = 4,
    SpotlightSearch = 5
};

// A link in the tagline: its address and its range (UTF-16 units).
struct HVQTaglineAttribute {
    std::string href;
    core::Range range;
    bool operator==(HVQTaglineAttribute const&) const = default;
};

// A story or blog post. Articles are equal when their URLs are.
class HVQArticle : public HVQAsset, public HVQActivityItemProvider {
public:
    static constexpr std::string_view archiveName = "HVQArticle";

    HVQArticle() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // Equal to an article of the same non-empty URL, and always to itself.
    bool isEqual(HVQModelObject const& other) const override;
    std::size_t hash() const override { return urlHash(); }

    // 0 article, 1 blog post, none for a synthesized article.
    std::optional<std::int64_t> type() const { return m_type; }
    void setType(std::optional<std::int64_t> value) { m_type = value; }
    std::string headline() const override { return m_headline; }
    void setHeadline(std::string value) { m_headline = std::move(value); }
    std::string const& subHeadline() const { return m_subHeadline; }
    void setSubHeadline(std::string value) { m_subHeadline = std::move(value); }
    std::string const& SEOHeadline() const { return m_SEOHeadline; }
    void setSEOHeadline(std::string value) { m_SEOHeadline = std::move(value); }
    std::string const& summary() const { return m_summary; }
    void setSummary(std::string value) { m_summary = std::move(value); }
    std::string const& byline() const { return m_byline; }
    void setByline(std::string value) { m_byline = std::move(value); }
    std::string const& kicker() const { return m_kicker; }
    void setKicker(std::string value) { m_kicker = std::move(value); }
    std::string const& columnistKicker() const { return m_columnistKicker; }
    void setColumnistKicker(std::string value) { m_columnistKicker = std::move(value); }
    std::string const& tagline() const { return m_tagline; }
    void setTagline(std::string value) { m_tagline = std::move(value); }
    std::string const& fullBleedDisplayStyle() const { return m_fullBleedDisplayStyle; }
    void setFullBleedDisplayStyle(std::string value) { m_fullBleedDisplayStyle = std::move(value); }
    std::vector<HVQTaglineAttribute> const& taglineAttributes() const { return m_taglineAttributes; }
    void setTaglineAttributes(std::vector<HVQTaglineAttribute> value) { m_taglineAttributes = std::move(value); }
    std::vector<std::string> const& authorNames() const { return m_authorNames; }
    void setAuthorNames(std::vector<std::string> value) { m_authorNames = std::move(value); }
    std::string const& body() const { return m_body; }
    void setBody(std::string value) { m_body = std::move(value); }
    // The styled-body helper of the text subsystem, archived with the article.
    std::shared_ptr<core::Coding> const& coreTextHelper() const { return m_coreTextHelper; }
    void setCoreTextHelper(std::shared_ptr<core::Coding> value) { m_coreTextHelper = std::move(value); }
    bool isBodySynthesizedFromSummary() const { return m_isBodySynthesizedFromSummary; }
    void setIsBodySynthesizedFromSummary(bool value) { m_isBodySynthesizedFromSummary = value; }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& multimediaTags() const { return m_multimediaTags; }
    void setMultimediaTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value)
    {
        m_multimediaTags = std::move(value);
    }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& adTags() const { return m_adTags; }
    void setAdTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value) { m_adTags = std::move(value); }
    bool isInteractive() const { return m_isInteractive; }
    void setIsInteractive(bool value) { m_isInteractive = value; }
    bool isLiveBlog() const { return m_isLiveBlog; }
    void setIsLiveBlog(bool value) { m_isLiveBlog = value; }
    bool commentsEnabled() const { return m_commentsEnabled; }
    void setCommentsEnabled(bool value) { m_commentsEnabled = value; }
    // A number holding a boolean; none reads NO.
    std::optional<bool> adsDisabled() const { return m_adsDisabled; }
    void setAdsDisabled(std::optional<bool> value) { m_adsDisabled = value; }
    std::optional<bool> showUpdateTime() const { return m_showUpdateTime; }
    void setShowUpdateTime(std::optional<bool> value) { m_showUpdateTime = value; }
    std::optional<core::Date> pubDate() const { return m_pubDate; }
    void setPubDate(std::optional<core::Date> value) { m_pubDate = value; }
    std::optional<core::Date> lastUpdated() const { return m_lastUpdated; }
    void setLastUpdated(std::optional<core::Date> value)
    {
        m_lastUpdated = value;
        m_shortTimestamp.reset();
    }
    std::string const& uniqueFeedName() const { return m_uniqueFeedName; }
    void setUniqueFeedName(std::string value) { m_uniqueFeedName = std::move(value); }
    std::string const& taxonomySectionName() const { return m_taxonomySectionName; }
    void setTaxonomySectionName(std::string value) { m_taxonomySectionName = std::move(value); }
    std::string const& taxonomySubsectionName() const { return m_taxonomySubsectionName; }
    void setTaxonomySubsectionName(std::string value) { m_taxonomySubsectionName = std::move(value); }
    std::string const& sectionNameForStyle() const { return m_sectionNameForStyle; }
    void setSectionNameForStyle(std::string value) { m_sectionNameForStyle = std::move(value); }
    std::string const& tinyShareURLString() const { return m_tinyShareURLString; }
    void setTinyShareURLString(std::string value) { m_tinyShareURLString = std::move(value); }
    std::string const& keywords() const { return m_keywords; }
    void setKeywords(std::string value) { m_keywords = std::move(value); }
    core::Value const& dfpKeywords() const { return m_dfpKeywords; }
    void setDfpKeywords(core::Value const& value) { m_dfpKeywords = value.detached(); }
    std::string const& slug() const { return m_slug; }
    void setSlug(std::string value) { m_slug = std::move(value); }
    core::Value const& kruxProperties() const { return m_kruxProperties; }
    void setKruxProperties(core::Value const& value) { m_kruxProperties = value.detached(); }
    std::int64_t rank() const override { return m_rank; }
    void setRank(std::int64_t value) { m_rank = value; }
    std::optional<double> searchRank() const { return m_searchRank; }
    void setSearchRank(std::optional<double> value) { m_searchRank = value; }
    // Seconds since 1970.
    std::int64_t savedDateInteger() const { return m_savedDateInteger; }
    void setSavedDateInteger(std::int64_t value) { m_savedDateInteger = value; }
    unsigned savedFrom() const { return m_savedFrom; }
    void setSavedFrom(unsigned value) { m_savedFrom = value; }
    static std::string_view stringForSavedFrom(unsigned savedFrom);
    int handoffSource() const { return m_handoffSource; }
    void setHandoffSource(int value) { m_handoffSource = value; }
    bool hasActiveBreakingNewsAlert() const { return m_hasActiveBreakingNewsAlert; }
    void setHasActiveBreakingNewsAlert(bool value) { m_hasActiveBreakingNewsAlert = value; }
    std::string const& selectedQuoteToShare() const { return m_selectedQuoteToShare; }
    void setSelectedQuoteToShare(std::string value) { m_selectedQuoteToShare = std::move(value); }
    std::shared_ptr<HVQImage> const& authorImage() const { return m_authorImage; }
    void setAuthorImage(std::shared_ptr<HVQImage> value) { m_authorImage = std::move(value); }
    std::shared_ptr<HVQImage> const& promotionalMediaLargeImage() const { return m_promotionalMediaLargeImage; }
    void setPromotionalMediaLargeImage(std::shared_ptr<HVQImage> value)
    {
        m_promotionalMediaLargeImage = std::move(value);
    }

    std::vector<std::shared_ptr<HVQMultimedia>> const& multimedia() const { return m_multimedia; }
    void setMultimedia(std::vector<std::shared_ptr<HVQMultimedia>> value)
    {
        m_multimedia = model_set::unique(std::move(value));
    }
    std::vector<std::shared_ptr<HVQInteractive>> const& interactives() const { return m_interactives; }
    void setInteractives(std::vector<std::shared_ptr<HVQInteractive>> value);
    void addMultimedia(std::shared_ptr<HVQMultimedia> item) { model_set::add(m_multimedia, std::move(item)); }
    void addInteractive(std::shared_ptr<HVQInteractive> item);

    std::optional<std::int64_t> topAssetID() const { return m_topAssetID; }
    void setTopAssetID(std::optional<std::int64_t> value) { m_topAssetID = value; }
    // Arrays of asset ids, null when the feed gave none.
    core::Value const& placedAssetsIDs() const { return m_placedAssetsIDs; }
    core::Value const& embeddedAssetsIDs() const { return m_embeddedAssetsIDs; }
    core::Value const& relatedAssetsIDs() const { return m_relatedAssetsIDs; }
    // From the feed's placement dictionary ("top", "placed", "embedded", "related").
    void storeAssetIDsByPlacement(core::Value const& placement);

    bool isBlog() const { return m_type == 1; }
    bool isColumn() const { return !m_columnistKicker.empty(); }
    std::string kickerForSection() const;
    bool kickerForSectionContainsContributorString() const;
    std::optional<std::string> kickerForArticle() const;
    std::optional<std::string> liveKicker() const;
    bool isMagazineArticle() const { return m_sectionNameForStyle == "magazine"; }
    bool isOpinionArticle() const { return m_sectionNameForStyle == "opinion"; }
    bool contentIsReady() const { return !m_body.empty(); }
    bool hasFullText() const { return contentIsReady() && !m_isBodySynthesizedFromSummary; }
    // Updated less than six hours ago, and the feed asks to show it.
    bool shouldShowTimestampOnSectionFronts() const;

    // lastUpdated as a short time, made once and kept.
    std::string shortTimestamp() const;
    // How long ago the article changed, for bylines and cells.
    std::string lastUpdatedDisplayString() const;

    // The breaking-news alert showing this article, if any.
    std::shared_ptr<void> alertForArticle() const;
    // Sharing: the headline as text and the share URL.
    std::vector<ui::ActivityItem> activityItems() const override;
    // Assign to contact, save to camera roll, print and add to reading list;
    // AirDrop too while an alert shows an article without an address.
    std::vector<std::string> excludedActivityTypes() const override;
    // The share sheet's completion: logs the chosen activity, the share URL,
    // the section title, the source and whether the share went through.
    ShareCompletionHandler analyticsHandlerForSectionTitle(
        std::string sectionTitle, std::optional<std::string> source) const override;
    // The selected quote, then the share URL (not for AirDrop) with the
    // square thumbnail.
    std::vector<ui::ActivityItem> shareQuoteActivityItems() const;

    bool isRead() const;
    void setRead(bool value) const;
    bool isDismissed() const;
    void setDismissed(bool value) const;
    // The data manager's section of the article's feed name.
    std::shared_ptr<HVQSection> section() const;

    std::string liveURL() const;
    std::string const& shareURL() const { return m_tinyShareURLString.empty() ? url() : m_tinyShareURLString; }
    std::string const& analyticsURL() const { return canonicalURLString().empty() ? url() : canonicalURLString(); }

    std::vector<std::shared_ptr<HVQMultimedia>> multimediaSortedByRank() const;
    std::shared_ptr<HVQMultimedia> topMultimediaFromFeed() const;
    std::shared_ptr<HVQMultimedia> topMultimedia() const { return topMultimediaFromFeed(); }
    std::vector<std::shared_ptr<HVQMultimedia>> placedMultimedia() const;
    std::vector<std::shared_ptr<HVQMultimedia>> embeddedMultimedia() const;
    std::vector<std::shared_ptr<HVQMultimedia>> relatedMultimedia() const;
    std::vector<std::shared_ptr<HVQMultimedia>> sprinkleMultimedia() const;
    std::vector<std::shared_ptr<HVQMultimedia>> richMultimedia() const;
    static constexpr int paragraphStride() { return 3; }

private:
    std::vector<std::shared_ptr<HVQMultimedia>> sortedMultimediaWithoutThumbnails() const;
    std::vector<std::shared_ptr<HVQMultimedia>> multimediaListed(core::Value const& ids) const;

    std::optional<std::int64_t> m_type;
    std::string m_headline;
    std::string m_subHeadline;
    std::string m_SEOHeadline;
    std::string m_summary;
    std::string m_byline;
    std::string m_kicker;
    std::string m_columnistKicker;
    std::string m_tagline;
    std::string m_fullBleedDisplayStyle;
    std::vector<HVQTaglineAttribute> m_taglineAttributes;
    std::vector<std::string> m_authorNames;
    std::string m_body;
    std::shared_ptr<core::Coding> m_coreTextHelper;
    bool m_isBodySynthesizedFromSummary = false;
    std::vector<std::shared_ptr<HVQMultimediaTag>> m_multimediaTags;
    std::vector<std::shared_ptr<HVQMultimediaTag>> m_adTags;
    bool m_isInteractive = false;
    bool m_isLiveBlog = false;
    bool m_commentsEnabled = false;
    std::optional<bool> m_adsDisabled;
    std::optional<bool> m_showUpdateTime;
    std::optional<core::Date> m_pubDate;
    std::optional<core::Date> m_lastUpdated;
    mutable std::optional<std::string> m_shortTimestamp; // a memo, not archived
    std::string m_uniqueFeedName;
    std::string m_taxonomySectionName;
    std::string m_taxonomySubsectionName;
    std::string m_sectionNameForStyle;
    std::string m_tinyShareURLString;
    std::string m_keywords;
    core::Value m_dfpKeywords;
    std::string m_slug;
    core::Value m_kruxProperties;
    std::int64_t m_rank = 0;
    std::optional<double> m_searchRank;
    std::int64_t m_savedDateInteger = 0;
    unsigned m_savedFrom = 0;
    // In memory only: where a Handoff came from, the alert state and the
    // quote picked for sharing belong to this run of the app.
    int m_handoffSource = 0;
    bool m_hasActiveBreakingNewsAlert = false;
    std::string m_selectedQuoteToShare;
    std::shared_ptr<HVQImage> m_authorImage;
    std::shared_ptr<HVQImage> m_promotionalMediaLargeImage;
    std::vector<std::shared_ptr<HVQMultimedia>> m_multimedia;
    std::vector<std::shared_ptr<HVQInteractive>> m_interactives;
    std::optional<std::int64_t> m_topAssetID;
    core::Value m_placedAssetsIDs;
    core::Value m_embeddedAssetsIDs;
    core::Value m_relatedAssetsIDs;
};
