#pragma once

#include "model/HVQMultimedia.h"
#include "model/HVQMultimediaTag.h"
#include "platform/core/Range.h"

#include <span>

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

    // The article's texts and tags. A content-API article's translation
    // takes them whole (the two then share them until one is changed); none
    // until one is set.
    struct Texts {
        std::string headline;
        std::string subHeadline;
        std::string SEOHeadline;
        std::string summary;
        std::string byline;
        std::string kicker;
        std::string columnistKicker;
        std::string tagline;
        std::string fullBleedDisplayStyle;
        std::vector<HVQTaglineAttribute> taglineAttributes;
        std::vector<std::string> authorNames;
        std::string body;
        std::vector<std::shared_ptr<HVQMultimediaTag>> multimediaTags;
        std::vector<std::shared_ptr<HVQMultimediaTag>> adTags;
        std::string uniqueFeedName;
        std::string taxonomySectionName;
        std::string taxonomySubsectionName;
        std::string sectionNameForStyle;
        std::string tinyShareURLString;
        std::string keywords;
        std::string slug;
    };
    std::shared_ptr<Texts const> const& texts() const { return m_texts.share(); }
    void setTexts(std::shared_ptr<Texts const> value)
    {
        if (value)
            m_texts.adopt(std::move(value));
    }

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
    std::string headline() const override { return textsOrNone().headline; }
    void setHeadline(std::string value) { setText(&Texts::headline, std::move(value)); }
    std::string const& subHeadline() const { return textsOrNone().subHeadline; }
    void setSubHeadline(std::string value) { setText(&Texts::subHeadline, std::move(value)); }
    std::string const& SEOHeadline() const { return textsOrNone().SEOHeadline; }
    void setSEOHeadline(std::string value) { setText(&Texts::SEOHeadline, std::move(value)); }
    std::string const& summary() const { return textsOrNone().summary; }
    void setSummary(std::string value) { setText(&Texts::summary, std::move(value)); }
    std::string const& byline() const { return textsOrNone().byline; }
    void setByline(std::string value) { setText(&Texts::byline, std::move(value)); }
    std::string const& kicker() const { return textsOrNone().kicker; }
    void setKicker(std::string value) { setText(&Texts::kicker, std::move(value)); }
    std::string const& columnistKicker() const { return textsOrNone().columnistKicker; }
    void setColumnistKicker(std::string value) { setText(&Texts::columnistKicker, std::move(value)); }
    std::string const& tagline() const { return textsOrNone().tagline; }
    void setTagline(std::string value) { setText(&Texts::tagline, std::move(value)); }
    std::string const& fullBleedDisplayStyle() const { return textsOrNone().fullBleedDisplayStyle; }
    void setFullBleedDisplayStyle(std::string value) { setText(&Texts::fullBleedDisplayStyle, std::move(value)); }
    std::vector<HVQTaglineAttribute> const& taglineAttributes() const { return textsOrNone().taglineAttributes; }
    void setTaglineAttributes(std::vector<HVQTaglineAttribute> value)
    {
        setText(&Texts::taglineAttributes, std::move(value));
    }
    std::vector<std::string> const& authorNames() const { return textsOrNone().authorNames; }
    void setAuthorNames(std::vector<std::string> value) { setText(&Texts::authorNames, std::move(value)); }
    std::string const& body() const { return textsOrNone().body; }
    void setBody(std::string value) { setText(&Texts::body, std::move(value)); }
    // The styled-body helper of the text subsystem, archived with the article.
    std::shared_ptr<core::Coding> const& coreTextHelper() const { return m_coreTextHelper; }
    void setCoreTextHelper(std::shared_ptr<core::Coding> value) { m_coreTextHelper = std::move(value); }
    bool isBodySynthesizedFromSummary() const { return m_isBodySynthesizedFromSummary; }
    void setIsBodySynthesizedFromSummary(bool value) { m_isBodySynthesizedFromSummary = value; }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& multimediaTags() const
    {
        return textsOrNone().multimediaTags;
    }
    void setMultimediaTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value)
    {
        setText(&Texts::multimediaTags, std::move(value));
    }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& adTags() const { return textsOrNone().adTags; }
    void setAdTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value) { setText(&Texts::adTags, std::move(value)); }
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
    std::string const& uniqueFeedName() const { return textsOrNone().uniqueFeedName; }
    void setUniqueFeedName(std::string value) { setText(&Texts::uniqueFeedName, std::move(value)); }
    std::string const& taxonomySectionName() const { return textsOrNone().taxonomySectionName; }
    void setTaxonomySectionName(std::string value) { setText(&Texts::taxonomySectionName, std::move(value)); }
    std::string const& taxonomySubsectionName() const { return textsOrNone().taxonomySubsectionName; }
    void setTaxonomySubsectionName(std::string value) { setText(&Texts::taxonomySubsectionName, std::move(value)); }
    std::string const& sectionNameForStyle() const { return textsOrNone().sectionNameForStyle; }
    void setSectionNameForStyle(std::string value) { setText(&Texts::sectionNameForStyle, std::move(value)); }
    std::string const& tinyShareURLString() const { return textsOrNone().tinyShareURLString; }
    void setTinyShareURLString(std::string value) { setText(&Texts::tinyShareURLString, std::move(value)); }
    std::string const& keywords() const { return textsOrNone().keywords; }
    void setKeywords(std::string value) { setText(&Texts::keywords, std::move(value)); }
    core::Value const& dfpKeywords() const { return m_dfpKeywords; }
    void setDfpKeywords(core::Value const& value) { m_dfpKeywords = value.detached(); }
    std::string const& slug() const { return textsOrNone().slug; }
    void setSlug(std::string value) { setText(&Texts::slug, std::move(value)); }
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
    // The same from id lists read already (no "related" list).
    void storeAssetIDsByPlacement(std::span<std::int64_t const> top, std::span<std::int64_t const> embedded,
        std::span<std::int64_t const> placed);
    // Ids as a placement list holds them: an array of numbers.
    static core::Value arrayOfIDs(std::span<std::int64_t const> ids);

    bool isBlog() const { return m_type == 1; }
    bool isColumn() const { return !columnistKicker().empty(); }
    std::string kickerForSection() const;
    bool kickerForSectionContainsContributorString() const;
    std::optional<std::string> kickerForArticle() const;
    std::optional<std::string> liveKicker() const;
    bool isMagazineArticle() const { return sectionNameForStyle() == "magazine"; }
    bool isOpinionArticle() const { return sectionNameForStyle() == "opinion"; }
    bool contentIsReady() const { return !body().empty(); }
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
    std::string const& shareURL() const { return tinyShareURLString().empty() ? url() : tinyShareURLString(); }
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
    static Texts const& noTexts();
    Texts const& textsOrNone() const { return m_texts ? *m_texts : noTexts(); }
    Texts& mutableTexts() { return m_texts.write(); }
    // A text set to what it holds leaves the block shared: a section gives
    // every article its feed name, mostly the one it has.
    template<typename Field> void setText(Field Texts::*field, Field value)
    {
        if (textsOrNone().*field != value)
            mutableTexts().*field = std::move(value);
    }

    // Made on the first write; a translated article shares its source's.
    HVQSharedBlock<Texts> m_texts;

    std::optional<std::int64_t> m_type;
    std::shared_ptr<core::Coding> m_coreTextHelper;
    bool m_isBodySynthesizedFromSummary = false;
    bool m_isInteractive = false;
    bool m_isLiveBlog = false;
    bool m_commentsEnabled = false;
    std::optional<bool> m_adsDisabled;
    std::optional<bool> m_showUpdateTime;
    std::optional<core::Date> m_pubDate;
    std::optional<core::Date> m_lastUpdated;
    mutable std::optional<std::string> m_shortTimestamp; // a memo, not archived
    core::Value m_dfpKeywords;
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
