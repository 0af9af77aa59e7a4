/*
 * Collects what the content API says about one article before it is translated. Strings, author
 * names, tagline attributes and tags live together in one shared texts block, while flags, dates,
 * rank and media are plain members. Getters for the block's fields read it or, when there is none,
 * a static empty one; setters go through mutableTexts(). Media and interactives are kept in two
 * separate lists that grow one item at a time.
 */
#pragma once

#include "model/HVQArticle.h"
#include "model/HVQKAPIInteractive.h"

// An article as the content API gives it.
class HVQKAPIArticle : public HVQKAPIAsset {
public:
    // Its texts and tags: none until one is set; the translation shares them.
    std::shared_ptr<HVQArticle::Texts const> const& texts() const { return m_texts.share(); }

    // The optional tells a type that was not given from a type of 0. It is unrelated to
    // KAPIAssetType(), which is fixed for the class.
    std::optional<std::int64_t> type() const { return m_type; }
    void setType(std::optional<std::int64_t> value) { m_type = value; }
    // Reading does not create a texts block: with none set this is a reference to an empty string.
    // Such a reference stays tied to the static empty texts, so fetch it again after a setter has
    // run. The same holds for the other getters that use textsOrNone().
    std::string const& headline() const { return textsOrNone().headline; }
    // Even an empty value goes through mutableTexts(), so setting one still touches the block.
    void setHeadline(std::string value) { mutableTexts().headline = std::move(value); }
    std::string const& subHeadline() const { return textsOrNone().subHeadline; }
    void setSubHeadline(std::string value) { mutableTexts().subHeadline = std::move(value); }
    std::string const& SEOHeadline() const { return textsOrNone().SEOHeadline; }
    void setSEOHeadline(std::string value) { mutableTexts().SEOHeadline = std::move(value); }
    std::string const& summary() const { return textsOrNone().summary; }
    void setSummary(std::string value) { mutableTexts().summary = std::move(value); }
    std::string const& byline() const { return textsOrNone().byline; }
    void setByline(std::string value) { mutableTexts().byline = std::move(value); }
    std::string const& kicker() const { return textsOrNone().kicker; }
    void setKicker(std::string value) { mutableTexts().kicker = std::move(value); }
    std::string const& columnistKicker() const { return textsOrNone().columnistKicker; }
    void setColumnistKicker(std::string value) { mutableTexts().columnistKicker = std::move(value); }
    std::vector<std::string> const& authorNames() const { return textsOrNone().authorNames; }
    void setAuthorNames(std::vector<std::string> value) { mutableTexts().authorNames = std::move(value); }
    // Kept outside the texts block, so whoever shares texts() does not get the author's picture
    // with it.
    std::shared_ptr<HVQKAPIImage> const& authorImage() const { return m_authorImage; }
    void setAuthorImage(std::shared_ptr<HVQKAPIImage> value) { m_authorImage = std::move(value); }
    std::string const& slug() const { return textsOrNone().slug; }
    void setSlug(std::string value) { mutableTexts().slug = std::move(value); }
    bool commentsEnabled() const { return m_commentsEnabled; }
    void setCommentsEnabled(bool value) { m_commentsEnabled = value; }
    // Three states: true, false and not stated. Testing the optional itself only tells whether a
    // value was given; an explicit false also passes that test.
    std::optional<bool> adsDisabled() const { return m_adsDisabled; }
    void setAdsDisabled(std::optional<bool> value) { m_adsDisabled = value; }
    std::optional<bool> showUpdateTime() const { return m_showUpdateTime; }
    void setShowUpdateTime(std::optional<bool> value) { m_showUpdateTime = value; }
    // Both dates are optional and independent: setting one does not fill in the other, and no
    // order between them is checked.
    std::optional<core::Date> pubDate() const { return m_pubDate; }
    void setPubDate(std::optional<core::Date> value) { m_pubDate = value; }
    std::optional<core::Date> lastUpdated() const { return m_lastUpdated; }
    void setLastUpdated(std::optional<core::Date> value) { m_lastUpdated = value; }
    std::string const& tinyShareURLString() const { return textsOrNone().tinyShareURLString; }
    void setTinyShareURLString(std::string value) { mutableTexts().tinyShareURLString = std::move(value); }
    std::string const& keywords() const { return textsOrNone().keywords; }
    void setKeywords(std::string value) { mutableTexts().keywords = std::move(value); }
    // The matching getter is the rank() override further down.
    void setRank(std::int64_t value) { m_rank = value; }
    // An untyped value, so a reader has to check its kind before use.
    core::Value const& dfpKeywords() const { return m_dfpKeywords; }
    void setDfpKeywords(core::Value value) { m_dfpKeywords = std::move(value); }
    core::Value const& kruxProperties() const { return m_kruxProperties; }
    void setKruxProperties(core::Value value) { m_kruxProperties = std::move(value); }
    std::string const& uniqueFeedName() const { return textsOrNone().uniqueFeedName; }
    void setUniqueFeedName(std::string value) { mutableTexts().uniqueFeedName = std::move(value); }
    std::string const& taxonomySectionName() const { return textsOrNone().taxonomySectionName; }
    void setTaxonomySectionName(std::string value) { mutableTexts().taxonomySectionName = std::move(value); }
    std::string const& taxonomySubsectionName() const { return textsOrNone().taxonomySubsectionName; }
    void setTaxonomySubsectionName(std::string value) { mutableTexts().taxonomySubsectionName = std::move(value); }
    std::string const& sectionNameForStyle() const { return textsOrNone().sectionNameForStyle; }
    void setSectionNameForStyle(std::string value) { mutableTexts().sectionNameForStyle = std::move(value); }
    std::string const& fullBleedDisplayStyle() const { return textsOrNone().fullBleedDisplayStyle; }
    void setFullBleedDisplayStyle(std::string value) { mutableTexts().fullBleedDisplayStyle = std::move(value); }
    std::string const& tagline() const { return textsOrNone().tagline; }
    void setTagline(std::string value) { mutableTexts().tagline = std::move(value); }
    std::vector<HVQTaglineAttribute> const& taglineAttributes() const { return textsOrNone().taglineAttributes; }
    void setTaglineAttributes(std::vector<HVQTaglineAttribute> value)
    {
        mutableTexts().taglineAttributes = std::move(value);
    }
    std::string const& body() const { return textsOrNone().body; }
    void setBody(std::string value) { mutableTexts().body = std::move(value); }
    // Held only through the coding interface; a user that needs the concrete helper has to cast.
    std::shared_ptr<core::Coding> const& coreTextHelper() const { return m_coreTextHelper; }
    void setCoreTextHelper(std::shared_ptr<core::Coding> value) { m_coreTextHelper = std::move(value); }
    // The pointer has lost its type but keeps the deleter it was created with, so a container made
    // from a typed pointer is still destroyed correctly. A reader must know the real type to cast
    // it back.
    std::shared_ptr<void> const& textFormatContainer() const { return m_textFormatContainer; }
    void setTextFormatContainer(std::shared_ptr<void> value) { m_textFormatContainer = std::move(value); }
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& multimediaTags() const
    {
        return textsOrNone().multimediaTags;
    }
    // Replaces the whole list. Null entries are not filtered out here, so code that walks the tags
    // has to test each one, as containsMultimediaTagForAssetID() does.
    void setMultimediaTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value)
    {
        mutableTexts().multimediaTags = std::move(value);
    }
    // Kept apart from the multimedia tags, so a lookup by asset ID does not search these.
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& adTags() const { return textsOrNone().adTags; }
    void setAdTags(std::vector<std::shared_ptr<HVQMultimediaTag>> value) { mutableTexts().adTags = std::move(value); }
    bool isLiveBlog() const { return m_isLiveBlog; }
    void setIsLiveBlog(bool value) { m_isLiveBlog = value; }
    bool isInteractive() const { return m_isInteractive; }
    void setIsInteractive(bool value) { m_isInteractive = value; }
    // Set from outside: changing the body or the summary does not update this flag.
    bool isBodySynthesizedFromSummary() const { return m_isBodySynthesizedFromSummary; }
    void setIsBodySynthesizedFromSummary(bool value) { m_isBodySynthesizedFromSummary = value; }
    // Separate from multimedia(): setting it does not add the item to that list.
    std::shared_ptr<HVQKAPIMultimedia> const& promotionalMedia() const { return m_promotionalMedia; }
    void setPromotionalMedia(std::shared_ptr<HVQKAPIMultimedia> value) { m_promotionalMedia = std::move(value); }
    // The ids of the media of the article's regions, none until they are read.
    struct AssetIDPlacement {
        // IDs only, not the media objects, so an ID may be listed here without a matching item in
        // multimedia().
        std::vector<std::int64_t> top;
        std::vector<std::int64_t> embedded;
        std::vector<std::int64_t> placed;
    };
    std::optional<AssetIDPlacement> const& assetIDPlacement() const { return m_assetIDPlacement; }
    // Takes a plain placement, so none cannot be restored through it. A placement of three empty
    // lists still counts as read and exports as a dictionary of three empty arrays, not as null.
    void setAssetIDPlacement(AssetIDPlacement value) { m_assetIDPlacement = std::move(value); }
    // The same as a dictionary of "top", "embedded" and "placed" id arrays;
    // null when none were read.
    core::Value storeAssetIDPlacementDictionary() const;

    int KAPIAssetType() const override { return 0; }
    std::int64_t rank() const override { return m_rank; }
    // Read-only view; items enter through addMultimedia() and addInteractive(), and the class
    // offers no way to take one out.
    std::vector<std::shared_ptr<HVQKAPIMultimedia>> const& multimedia() const { return m_multimedia; }
    std::vector<std::shared_ptr<HVQKAPIInteractive>> const& interactives() const { return m_interactives; }
    // Goes through kapi_set instead of appending directly, so how items are compared and placed is
    // decided there for both lists.
    void addMultimedia(std::shared_ptr<HVQKAPIMultimedia> item) { kapi_set::add(m_multimedia, std::move(item)); }
    // An interactive added here goes into its own list only and does not show up in multimedia().
    void addInteractive(std::shared_ptr<HVQKAPIInteractive> item) { kapi_set::add(m_interactives, std::move(item)); }
    // A tag whose asset id is numerically equal to assetID.
    bool containsMultimediaTagForAssetID(std::int64_t assetID) const;

private:
    static HVQArticle::Texts const& noTexts();
    // The test has to come before the dereference, as a new article has no block.
    HVQArticle::Texts const& textsOrNone() const { return m_texts ? *m_texts : noTexts(); }
    // Every texts setter uses this one entry to the block. Use it for writing only; a getter that
    // called it would ask for a writable block just to read.
    HVQArticle::Texts& mutableTexts() { return m_texts.write(); }

    // Shared as a whole through texts(), so a field added to the block travels with it, while a
    // member added to this class has to be carried over separately.
    HVQSharedBlock<HVQArticle::Texts> m_texts;
    std::vector<std::shared_ptr<HVQKAPIMultimedia>> m_multimedia;
    std::vector<std::shared_ptr<HVQKAPIInteractive>> m_interactives;
    std::optional<std::int64_t> m_type;
    std::shared_ptr<HVQKAPIImage> m_authorImage;
    bool m_commentsEnabled = false;
    std::optional<bool> m_adsDisabled;
    std::optional<bool> m_showUpdateTime;
    std::optional<core::Date> m_pubDate;
    std::optional<core::Date> m_lastUpdated;
    // Stays 0 until setRank() is called, so a missing rank and a rank of 0 look the same.
    std::int64_t m_rank = 0;
    core::Value m_dfpKeywords;
    core::Value m_kruxProperties;
    std::shared_ptr<core::Coding> m_coreTextHelper;
    std::shared_ptr<void> m_textFormatContainer;
    bool m_isLiveBlog = false;
    bool m_isInteractive = false;
    bool m_isBodySynthesizedFromSummary = false;
    std::shared_ptr<HVQKAPIMultimedia> m_promotionalMedia;
    // Plain lists, not a dictionary: dropping a section frees them without
    // any walk of nested values.
    std::optional<AssetIDPlacement> m_assetIDPlacement;
};
