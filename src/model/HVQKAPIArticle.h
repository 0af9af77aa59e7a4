#pragma once

#include "model/HVQArticle.h"
#include "model/HVQKAPIInteractive.h"

// An article as the content API gives it.
class HVQKAPIArticle : public HVQKAPIAsset {
public:
    std::optional<std::int64_t> type() const { return m_type; }
    void setType(std::optional<std::int64_t> value) { m_type = value; }
    std::string const& headline() const { return m_headline; }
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
    std::vector<std::string> const& authorNames() const { return m_authorNames; }
    void setAuthorNames(std::vector<std::string> value) { m_authorNames = std::move(value); }
    std::shared_ptr<HVQKAPIImage> const& authorImage() const { return m_authorImage; }
    void setAuthorImage(std::shared_ptr<HVQKAPIImage> value) { m_authorImage = std::move(value); }
    std::string const& slug() const { return m_slug; }
    void setSlug(std::string value) { m_slug = std::move(value); }
    bool commentsEnabled() const { return m_commentsEnabled; }
    void setCommentsEnabled(bool value) { m_commentsEnabled = value; }
    std::optional<bool> adsDisabled() const { return m_adsDisabled; }
    void setAdsDisabled(std::optional<bool> value) { m_adsDisabled = value; }
    std::optional<bool> showUpdateTime() const { return m_showUpdateTime; }
    void setShowUpdateTime(std::optional<bool> value) { m_showUpdateTime = value; }
    std::optional<core::Date> pubDate() const { return m_pubDate; }
    void setPubDate(std::optional<core::Date> value) { m_pubDate = value; }
    std::optional<core::Date> lastUpdated() const { return m_lastUpdated; }
    void setLastUpdated(std::optional<core::Date> value) { m_lastUpdated = value; }
    std::string const& tinyShareURLString() const { return m_tinyShareURLString; }
    void setTinyShareURLString(std::string value) { m_tinyShareURLString = std::move(value); }
    std::string const& keywords() const { return m_keywords; }
    void setKeywords(std::string value) { m_keywords = std::move(value); }
    void setRank(std::int64_t value) { m_rank = value; }
    core::Value const& dfpKeywords() const { return m_dfpKeywords; }
    void setDfpKeywords(core::Value value) { m_dfpKeywords = std::move(value); }
    core::Value const& kruxProperties() const { return m_kruxProperties; }
    void setKruxProperties(core::Value value) { m_kruxProperties = std::move(value); }
    std::string const& uniqueFeedName() const { return m_uniqueFeedName; }
    void setUniqueFeedName(std::string value) { m_uniqueFeedName = std::move(value); }
    std::string const& taxonomySectionName() const { return m_taxonomySectionName; }
    void setTaxonomySectionName(std::string value) { m_taxonomySectionName = std::move(value); }
    std::string const& taxonomySubsectionName() const { return m_taxonomySubsectionName; }
    void setTaxonomySubsectionName(std::string value) { m_taxonomySubsectionName = std::move(value); }
    std::string const& sectionNameForStyle() const { return m_sectionNameForStyle; }
    void setSectionNameForStyle(std::string value) { m_sectionNameForStyle = std::move(value); }
    std::string const& fullBleedDisplayStyle() const { return m_fullBleedDisplayStyle; }
    void setFullBleedDisplayStyle(std::string value) { m_fullBleedDisplayStyle = std::move(value); }
    std::string const& tagline() const { return m_tagline; }
    void setTagline(std::string value) { m_tagline = std::move(value); }
    std::vector<HVQTaglineAttribute> const& taglineAttributes() const { return m_taglineAttributes; }
    void setTaglineAttributes(std::vector<HVQTaglineAttribute> value) { m_taglineAttributes = std::move(value); }
    std::string const& body() const { return m_body; }
    void setBody(std::string value) { m_body = std::move(value); }
    std::shared_ptr<core::Coding> const& coreTextHelper() const { return m_coreTextHelper; }
    void setCoreTextHelper(std::shared_ptr<core::Coding> value) { m_coreTextHelper = std::move(value); }
    std::shared_ptr<void> const& textFormatContainer() const { return m_textFormatContainer; }
    void setTextFormatContainer(std::shared_ptr<void> value) { m_textFormatContainer = std::move(value); }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& multimediaTags() const { return m_multimediaTags; }
    void setMultimediaTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value)
    {
        m_multimediaTags = std::move(value);
    }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& adTags() const { return m_adTags; }
    void setAdTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value) { m_adTags = std::move(value); }
    bool isLiveBlog() const { return m_isLiveBlog; }
    void setIsLiveBlog(bool value) { m_isLiveBlog = value; }
    bool isInteractive() const { return m_isInteractive; }
    void setIsInteractive(bool value) { m_isInteractive = value; }
    bool isBodySynthesizedFromSummary() const { return m_isBodySynthesizedFromSummary; }
    void setIsBodySynthesizedFromSummary(bool value) { m_isBodySynthesizedFromSummary = value; }
    std::shared_ptr<HVQKAPIMultimedia> const& promotionalMedia() const { return m_promotionalMedia; }
    void setPromotionalMedia(std::shared_ptr<HVQKAPIMultimedia> value) { m_promotionalMedia = std::move(value); }
    core::Value const& storeAssetIDPlacementDictionary() const { return m_storeAssetIDPlacementDictionary; }
    void setStoreAssetIDPlacementDictionary(core::Value value) { m_storeAssetIDPlacementDictionary = std::move(value); }

    int KAPIAssetType() const override { return 0; }
    std::int64_t rank() const override { return m_rank; }
    std::vector<std::shared_ptr<HVQKAPIMultimedia>> const& multimedia() const { return m_multimedia; }
    std::vector<std::shared_ptr<HVQKAPIInteractive>> const& interactives() const { return m_interactives; }
    void addMultimedia(std::shared_ptr<HVQKAPIMultimedia> item) { kapi_set::add(m_multimedia, std::move(item)); }
    void addInteractive(std::shared_ptr<HVQKAPIInteractive> item) { kapi_set::add(m_interactives, std::move(item)); }
    // A tag whose asset id is numerically equal to assetID.
    bool containsMultimediaTagForAssetID(std::int64_t assetID) const;

private:
    std::vector<std::shared_ptr<HVQKAPIMultimedia>> m_multimedia;
    std::vector<std::shared_ptr<HVQKAPIInteractive>> m_interactives;
    std::optional<std::int64_t> m_type;
    std::string m_headline;
    std::string m_subHeadline;
    std::string m_SEOHeadline;
    std::string m_summary;
    std::string m_byline;
    std::string m_kicker;
    std::string m_columnistKicker;
    std::vector<std::string> m_authorNames;
    std::shared_ptr<HVQKAPIImage> m_authorImage;
    std::string m_slug;
    bool m_commentsEnabled = false;
    std::optional<bool> m_adsDisabled;
    std::optional<bool> m_showUpdateTime;
    std::optional<core::Date> m_pubDate;
    std::optional<core::Date> m_lastUpdated;
    std::string m_tinyShareURLString;
    std::string m_keywords;
    std::int64_t m_rank = 0;
    core::Value m_dfpKeywords;
    core::Value m_kruxProperties;
    std::string m_uniqueFeedName;
    std::string m_taxonomySectionName;
    std::string m_taxonomySubsectionName;
    std::string m_sectionNameForStyle;
    std::string m_fullBleedDisplayStyle;
    std::string m_tagline;
    std::vector<HVQTaglineAttribute> m_taglineAttributes;
    std::string m_body;
    std::shared_ptr<core::Coding> m_coreTextHelper;
    std::shared_ptr<void> m_textFormatContainer;
    std::vector<std::shared_ptr<HVQMultimediaTag>> m_multimediaTags;
    std::vector<std::shared_ptr<HVQMultimediaTag>> m_adTags;
    bool m_isLiveBlog = false;
    bool m_isInteractive = false;
    bool m_isBodySynthesizedFromSummary = false;
    std::shared_ptr<HVQKAPIMultimedia> m_promotionalMedia;
    core::Value m_storeAssetIDPlacementDictionary;
};
