/*
 * Holds one section or blog in memory: its identity, ranks and flags, the articles and media of
 * its feed, and the package, carousel and groups for its front. The unique feed name ties these
 * together: equality, hash and the kind tests read it, and articles are given it as they are
 * stored, so it should be set before the content. Setters and add methods fill the stored sets,
 * while the list methods return new vectors for display, search and swiping. Some getters can
 * answer with test content in place of what was stored.
 */
#pragma once

#include "model/HVQArticle.h"
#include "model/HVQContentGroup.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQPackage.h"
#include "model/HVQSectionGroup.h"
#include "model/HVQSectionMetadata.h"
#include "model/HVQSlideshow.h"

#include "platform/core/NotificationCenter.h"

// Fixed feed names.
inline constexpr std::string_view HVQTopNewsFeedName = "homepage";
// Top news goes by one feed name per edition, so a test for top news in general has to accept this
// name as well as HVQTopNewsFeedName.
inline constexpr std::string_view HVQInternationalTopNewsFeedName = "global-home";
inline constexpr std::string_view HVQSavedSectionFeedName = "reading-list";
inline constexpr std::string_view HVQRecentlyViewedSectionFeedName = "hvq-history";
// Feed names are compared with == and so letter for letter: a section named "MostEmailed" would
// fail isMostEmailed(). Changing one of these values also turns its kind test off for sections
// archived under the old name.
inline constexpr std::string_view HVQMostEmailedFeedName = "mostemailed";
inline constexpr std::string_view HVQVideoSectionFeedName = "video.latestvideo";
inline constexpr std::string_view HVQPhotoSectionFeedName = "feeds.slideshows";
inline constexpr std::string_view HVQOpinionSectionFeedName = "feeds.specialopinion";
inline constexpr std::string_view HVQUSBusinessFeedName = "business";
inline constexpr std::string_view HVQMagazineFeedName = "magazine";
// The politics section has a title of its own in the international edition.
inline constexpr std::string_view HVQPoliticsFeedName = "politics";
inline constexpr std::string_view HVQInternationalPoliticsTitle = "U.S. Politics";

// The badge of a blog without a picture of its own.
inline constexpr std::string_view HVQBlogsBadgeImageName = "blogs";

inline constexpr std::string_view HVQSynthesizedPackageUpdated = "HVQSynthesizedPackageUpdated";
inline constexpr std::string_view HVQDefaultsInteractiveTestingEnabled = "HVQDefaultsInteractiveTestingEnabled";
inline constexpr std::string_view HVQDefaultsInteractiveTestingURL = "HVQDefaultsInteractiveTestingURL";
// The test page used when no testing URL is stored.
inline constexpr std::string_view HVQDefaultInteractiveTestingPage
    = "https://staging.hovaquin.example/interactives/live-results-test.html";

// A section (or blog) of the app with its contents. Sections are equal when
// they are of the same class and have the same unique feed name.
class HVQSection : public HVQModelObject {
public:
    // The class's name in archives. A subclass with an archive name of its own has to override
    // archiveClassName() too, or it would answer with this one.
    static constexpr std::string_view archiveName = "HVQSection";

    HVQSection();
    // A section configured from a section-info dictionary.
    explicit HVQSection(core::Value const& dictionary);
    // A section cannot be copied, and since these two are declared, no move is generated either.
    // It stays at one address for life and is handed around by pointer or reference, which suits
    // an object that keeps an observer token.
    HVQSection(HVQSection const&) = delete;
    HVQSection& operator=(HVQSection const&) = delete;
    virtual void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    bool isEqual(HVQModelObject const& other) const override;
    // Hashes the feed name and leaves the class out. Equal sections share a feed name, so their
    // hashes agree as hash containers require. A section and a subclass object both named
    // "business" also get the same hash, which is allowed, because isEqual() still tells them
    // apart.
    std::size_t hash() const override { return std::hash<std::string>()(m_uniqueFeedName); }

    void configureWithDictionary(core::Value const& dictionary);
    core::Value metadataDictionary() const;

    std::string const& uniqueFeedName() const { return m_uniqueFeedName; }
    // Takes effect at once on equality, hash and kind tests, so a section must not be renamed
    // while it is a key in a hash container. Articles already held are not touched here; they keep
    // the feed name they were given earlier, which is why the name comes before setArticleSet().
    void setUniqueFeedName(std::string value) { m_uniqueFeedName = std::move(value); }
    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::string const& currentUniqueID() const { return m_currentUniqueID; }
    void setCurrentUniqueID(std::string value) { m_currentUniqueID = std::move(value); }
    // An empty rank means that none was given and differs from rank 0. Comparing two of these
    // optionals with < puts the empty one first, ahead of rank 0 and even of negative ranks, so a
    // sort that wants unranked sections last has to check for the empty case itself.
    std::optional<std::int64_t> hvqRank() const { return m_hvqRank; }
    void setHvqRank(std::optional<std::int64_t> value) { m_hvqRank = value; }
    std::optional<std::int64_t> userRank() const { return m_userRank; }
    void setUserRank(std::optional<std::int64_t> value) { m_userRank = value; }
    std::optional<std::int64_t> topSectionRank() const { return m_topSectionRank; }
    void setTopSectionRank(std::optional<std::int64_t> value) { m_topSectionRank = value; }
    bool userSelected() const { return m_userSelected; }
    void setUserSelected(bool value) { m_userSelected = value; }
    bool isInTopSections() const { return m_inTopSections; }
    void setInTopSections(bool value) { m_inTopSections = value; }
    bool isInternational() const { return m_international; }
    void setInternational(bool value) { m_international = value; }
    bool sectionIsBlog() const { return m_sectionIsBlog; }
    void setSectionIsBlog(bool value) { m_sectionIsBlog = value; }
    bool isPremierSection() const { return m_isPremierSection; }
    void setIsPremierSection(bool value) { m_isPremierSection = value; }
    std::string const& USFeedName() const { return m_USFeedName; }
    void setUSFeedName(std::string value) { m_USFeedName = std::move(value); }
    std::string const& sectionStyleString() const { return m_sectionStyleString; }
    void setSectionStyleString(std::string value) { m_sectionStyleString = std::move(value); }
    std::string const& badge() const { return m_badge; }
    void setBadge(std::string value) { m_badge = std::move(value); }
    std::string const& feedPath() const { return m_feedPath; }
    void setFeedPath(std::string value) { m_feedPath = std::move(value); }
    bool shouldShowBlogs() const { return m_shouldShowBlogs; }
    void setShouldShowBlogs(bool value) { m_shouldShowBlogs = value; }
    core::Value const& kruxProperties() const { return m_kruxProperties; }
    // Keeps the result of detached() and not the value passed in, unlike the plain setters around
    // it.
    void setKruxProperties(core::Value const& value) { m_kruxProperties = value.detached(); }
    std::vector<std::string> const& blogUniqueFeedNames() const { return m_blogUniqueFeedNames; }
    void setBlogUniqueFeedNames(std::vector<std::string> value) { m_blogUniqueFeedNames = std::move(value); }
    bool isHiddenInManagedList() const { return m_hiddenInManagedList; }
    void setHiddenInManagedList(bool value) { m_hiddenInManagedList = value; }
    std::string const& taxonomySectionName() const { return m_taxonomySectionName; }
    void setTaxonomySectionName(std::string value) { m_taxonomySectionName = std::move(value); }
    std::string const& taxonomySubsectionName() const { return m_taxonomySubsectionName; }
    void setTaxonomySubsectionName(std::string value) { m_taxonomySubsectionName = std::move(value); }
    std::string const& parentSectionName() const { return m_parentSectionName; }
    void setParentSectionName(std::string value) { m_parentSectionName = std::move(value); }
    bool isSearchSection() const { return m_isSearchSection; }
    void setIsSearchSection(bool value) { m_isSearchSection = value; }

    // These sets are vectors, so the type does not rule out duplicates. The getters return a
    // reference to the section's own storage, in stored order. A caller that changes the section
    // while walking such a reference can be left with dead iterators; it should copy the vector
    // first, or use a method that returns a new one.
    std::vector<std::shared_ptr<HVQMultimedia>> const& multimediaSet() const { return m_multimediaSet; }
    void setMultimediaSet(std::vector<std::shared_ptr<HVQMultimedia>> value);
    std::vector<std::shared_ptr<HVQArticle>> const& articleSet() const { return m_articleSet; }
    // Stores the set and gives every article the section's feed name.
    void setArticleSet(std::vector<std::shared_ptr<HVQArticle>> value);
    std::vector<std::shared_ptr<HVQNewsVideo>> const& videoSet() const { return m_videoSet; }
    void setVideoSet(std::vector<std::shared_ptr<HVQNewsVideo>> value);
    std::vector<std::shared_ptr<HVQInteractive>> const& interactiveSet() const { return m_interactiveSet; }
    void setInteractiveSet(std::vector<std::shared_ptr<HVQInteractive>> value);
    std::vector<std::shared_ptr<HVQSlideshow>> const& slideshowSet() const { return m_slideshowSet; }
    void setSlideshowSet(std::vector<std::shared_ptr<HVQSlideshow>> value);

    std::vector<std::shared_ptr<HVQSectionGroup>> const& sectionGroups() const { return m_sectionGroups; }
    void setSectionGroups(std::vector<std::shared_ptr<HVQSectionGroup>> value) { m_sectionGroups = std::move(value); }
    // The feed's package, or with package testing on the kept synthesized one.
    std::shared_ptr<HVQPackage> package() const;
    // Replaces the feed's package and leaves m_synthesizedPackage alone. With package testing on,
    // package() can therefore return something other than the value just set, which is also why it
    // returns a pointer by value and not a reference to m_package.
    void setPackage(std::shared_ptr<HVQPackage> value) { m_package = std::move(value); }
    std::shared_ptr<HVQContentGroup> const& carouselGroup() const { return m_carouselGroup; }
    void setCarouselGroup(std::shared_ptr<HVQContentGroup> value) { m_carouselGroup = std::move(value); }
    std::shared_ptr<HVQContentWhatYouMissedGroup> const& whatYouMissedGroup() const { return m_whatYouMissedGroup; }
    void setWhatYouMissedGroup(std::shared_ptr<HVQContentWhatYouMissedGroup> value)
    {
        m_whatYouMissedGroup = std::move(value);
    }
    // The feed's live results, or outside store builds a test interactive.
    std::shared_ptr<HVQLiveResultsInteractive> liveResultsInteractive() const;
    // Stores the feed's value only; the getter may still answer with a test interactive, so
    // reading back does not prove what was set.
    void setLiveResultsInteractive(std::shared_ptr<HVQLiveResultsInteractive> value)
    {
        m_liveResultsInteractive = std::move(value);
    }
    std::shared_ptr<HVQLiveResultsInteractive> fakeInteractive() const;
    // The ad subsystem's paid-post ad (its HVQPaidPostAd), placed among the
    // front's items; kept in memory only.
    std::shared_ptr<HVQModelObject> const& paidPostAd() const { return m_paidPostAd; }
    // Held by its base type, so this header does not depend on the ad subsystem. Code that needs
    // the ad's own members has to cast down and handle a null pointer when no ad is set.
    void setPaidPostAd(std::shared_ptr<HVQModelObject> value) { m_paidPostAd = std::move(value); }

    // Kind tests by feed name.
    static std::string_view topNewsFeedNameForCurrentEdition();
    bool isTopNews() const;
    // Asks about the current edition only. The name is looked up on each call, so the answer can
    // change with the edition while the section stays the same, and should not be cached.
    bool isTopNewsForCurrentEdition() const { return m_uniqueFeedName == topNewsFeedNameForCurrentEdition(); }
    bool isSavedSection() const { return m_uniqueFeedName == HVQSavedSectionFeedName; }
    bool isRecentlyViewedSection() const { return m_uniqueFeedName == HVQRecentlyViewedSectionFeedName; }
    // These two sections are filled from what the reader did and not from an editor's front, and
    // canSynthesizeCollection() leaves both out.
    bool isRecentlyViewedOrSavedSection() const { return isSavedSection() || isRecentlyViewedSection(); }
    bool isMostEmailed() const { return m_uniqueFeedName == HVQMostEmailedFeedName; }
    bool isNumberedSection() const { return isMostEmailed(); }
    bool isVideoSection() const { return m_uniqueFeedName == HVQVideoSectionFeedName; }
    bool isPhotoSection() const { return m_uniqueFeedName == HVQPhotoSectionFeedName; }
    bool isMultimediaSection() const { return isVideoSection() || isPhotoSection(); }
    bool isOpinionSection() const { return m_uniqueFeedName == HVQOpinionSectionFeedName; }
    bool isUSBusinessSection() const { return m_uniqueFeedName == HVQUSBusinessFeedName; }
    bool isMagazineSection() const { return m_uniqueFeedName == HVQMagazineFeedName; }
    // Reads the flag and not the feed name, unlike its neighbours: a section counts as a blog only
    // once setSectionIsBlog(true) was called or the flag was otherwise loaded.
    bool isBlog() const { return m_sectionIsBlog; }
    // Rules out three feeds by name and accepts the rest. For example, "reading-list" gives false
    // through isSavedSection(), while "business" matches none of the three tests and gives true. A
    // new list-like feed is accepted until it is added here.
    bool canSynthesizeCollection() const { return !isMostEmailed() && !isSavedSection() && !isRecentlyViewedSection(); }
    // Videos go on the fronts of the phone only.
    bool canDisplaySectionFrontVideos() const;
    bool hasContent() const;
    // Worked out from the style's name on each call, so a change through setSectionStyleString()
    // shows at once and there is no second field to keep in step.
    unsigned sectionStyle() const { return HVQSectionMetadata::styleForName(m_sectionStyleString); }

    // Display order (rank; the saved section newest saved first; the search
    // section by search rank).
    virtual std::vector<std::shared_ptr<HVQArticle>> articles() const;
    std::size_t sortedIndexOfArticle(HVQArticle const& article) const;
    std::vector<std::shared_ptr<HVQAsset>> articlesAndOtherAssets() const;
    std::vector<std::shared_ptr<HVQAsset>> articlesAndOtherAssetsIfOnline() const;
    // Virtual like articles(), so a subclass can supply its own list. The sets themselves are
    // private, and a subclass has to reach them through the public accessors.
    virtual std::vector<std::shared_ptr<HVQMultimedia>> multimedia() const;
    std::vector<std::shared_ptr<HVQAsset>> sectionFrontItems() const;
    std::vector<std::shared_ptr<HVQMultimedia>> sectionFrontDisplayMultimedia() const;
    // The package's articles, then the section's own; no URL twice.
    std::vector<std::shared_ptr<HVQArticle>> articlesWithPackageArticlesExcludingInteractives(
        bool excludeInteractives) const;
    std::vector<std::shared_ptr<HVQArticle>> articlesForSwiping() const;
    // The excluded articles are passed in by the caller, so that a list can leave out what is
    // already shown elsewhere.
    std::vector<std::shared_ptr<HVQArticle>> unreadArticlesInSection(std::size_t count,
        std::vector<std::shared_ptr<HVQArticle>> const& excludedArticles, bool excludesInteractives) const;
    std::vector<std::shared_ptr<HVQArticle>> searchArticles() const;
    // Search rank ascending, publication date descending, rank ascending.
    static bool searchOrder(HVQArticle const& a, HVQArticle const& b);
    std::vector<std::shared_ptr<HVQArticle>> articlesWithURL(std::string const& url) const;

    std::string titleForCurrentEdition() const;
    std::string sectionFrontTitle() const;
    std::string analyticsTitle() const;
    // The bundle image name of the section's badge.
    std::string badgeImageName() const;

    // Ignores nil; replaces an article of the same URL and gives it the
    // section's feed name.
    void addArticle(std::shared_ptr<HVQArticle> const& article);
    // Articles are shared and not copied, so the feed name an article gets on being added is seen
    // by everyone else who holds it.
    void addArticlesInSet(std::vector<std::shared_ptr<HVQArticle>> const& articles);
    void removeArticle(HVQArticle const& article);
    void removeArticlesWithURL(std::string const& url);
    // Empties the article set and nothing else: articles in the package, the carousel or the
    // groups stay, as do the other media sets.
    void removeAllArticles() { m_articleSet.clear(); }
    void addInteractive(std::shared_ptr<HVQInteractive> const& interactive);
    void addVideo(std::shared_ptr<HVQNewsVideo> const& video);
    void addSlideshow(std::shared_ptr<HVQSlideshow> const& slideshow);
    void addMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia);
    // Removes the package's items from the other sets.
    void adjustArticlesAndOtherAssetsForPackage();

    void handleSynthesizedPackageChangedNotification();

protected:
    // The non-virtual halves of archiving. A subclass calls them from its own overrides to store
    // and load the fields below, which are private to this class, and then adds its own.
    void encodeSectionWithCoder(core::KeyedArchiver&) const;
    void initSectionWithCoder(core::KeyedUnarchiver&);

private:
    bool acceptsTestingPackage() const;
    void observeSynthesizedPackage();

    std::string m_uniqueFeedName;
    std::string m_title;
    std::string m_currentUniqueID;
    std::optional<std::int64_t> m_hvqRank;
    std::optional<std::int64_t> m_userRank;
    std::optional<std::int64_t> m_topSectionRank;
    // The flags need these initial values: a bool member without one would start out indeterminate
    // in any constructor that does not set it.
    bool m_userSelected = false;
    bool m_inTopSections = false;
    bool m_international = false;
    bool m_sectionIsBlog = false;
    bool m_isPremierSection = false;
    std::string m_USFeedName;
    std::string m_sectionStyleString;
    std::string m_badge;
    std::string m_feedPath;
    bool m_shouldShowBlogs = false;
    core::Value m_kruxProperties;
    std::vector<std::string> m_blogUniqueFeedNames;
    bool m_hiddenInManagedList = false;
    std::string m_taxonomySectionName;
    std::string m_taxonomySubsectionName;
    std::string m_parentSectionName;
    bool m_isSearchSection = false;
    std::vector<std::shared_ptr<HVQMultimedia>> m_multimediaSet;
    std::vector<std::shared_ptr<HVQArticle>> m_articleSet;
    std::vector<std::shared_ptr<HVQNewsVideo>> m_videoSet;
    std::vector<std::shared_ptr<HVQInteractive>> m_interactiveSet;
    std::vector<std::shared_ptr<HVQSlideshow>> m_slideshowSet;
    std::vector<std::shared_ptr<HVQSectionGroup>> m_sectionGroups;
    std::shared_ptr<HVQPackage> m_package;
    std::shared_ptr<HVQContentGroup> m_carouselGroup;
    std::shared_ptr<HVQContentWhatYouMissedGroup> m_whatYouMissedGroup;
    std::shared_ptr<HVQLiveResultsInteractive> m_liveResultsInteractive;
    std::shared_ptr<HVQModelObject> m_paidPostAd;
    // Not archived: made again when asked.
    mutable std::shared_ptr<HVQPackage> m_synthesizedPackage;
    // Declared last and so destroyed first, before the sets and packages above. Keep it at the end
    // when adding fields.
    core::ObserverToken m_synthesizedPackageObserver;
};
