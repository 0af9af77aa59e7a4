/*
 * Holds one section's feed in memory: feed-level settings written through plain setters, and typed
 * lists of articles, videos, interactives and slide shows that are filled through the add methods.
 * The metadata is given at construction, has no setter, and supplies the unique feed name. The
 * groups, the package and the live results sit beside the lists as separate members, so setting
 * one of them leaves the lists as they are.
 */
#pragma once

#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIContentGroup.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQKAPIPackage.h"
#include "model/HVQKAPISectionGroup.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQSectionMetadata.h"

// A section feed as the content API gives it, with its section-list entry.
class HVQKAPISection {
public:
    // Marked explicit so that a bare metadata pointer never turns into a section silently.
    explicit HVQKAPISection(std::shared_ptr<HVQSectionMetadata> metadata);

    // The const covers the pointer and not the object behind it: the metadata is shared and can
    // still be changed through this.
    std::shared_ptr<HVQSectionMetadata> const& metadata() const { return m_metadata; }

    std::string const& badge() const { return m_badge; }
    void setBadge(std::string value) { m_badge = std::move(value); }
    std::string const& feedPath() const { return m_feedPath; }
    void setFeedPath(std::string value) { m_feedPath = std::move(value); }
    bool shouldShowBlogs() const { return m_shouldShowBlogs; }
    void setShouldShowBlogs(bool value) { m_shouldShowBlogs = value; }
    core::Value const& kruxProperties() const { return m_kruxProperties; }
    void setKruxProperties(core::Value value) { m_kruxProperties = std::move(value); }
    std::vector<std::string> const& blogUniqueFeedNames() const { return m_blogUniqueFeedNames; }
    void setBlogUniqueFeedNames(std::vector<std::string> value) { m_blogUniqueFeedNames = std::move(value); }
    bool isHiddenInManagedList() const { return m_hiddenInManagedList; }
    void setHiddenInManagedList(bool value) { m_hiddenInManagedList = value; }
    std::string const& taxonomySectionName() const { return m_taxonomySectionName; }
    void setTaxonomySectionName(std::string value) { m_taxonomySectionName = std::move(value); }
    std::string const& taxonomySubsectionName() const { return m_taxonomySubsectionName; }
    void setTaxonomySubsectionName(std::string value) { m_taxonomySubsectionName = std::move(value); }
    // Refers to the member itself, so it is valid only while the section lives, and
    // setSectionGroups replaces what it shows. Copy the vector to keep the groups longer.
    std::vector<std::shared_ptr<HVQKAPISectionGroup>> const& sectionGroups() const { return m_sectionGroups; }
    void setSectionGroups(std::vector<std::shared_ptr<HVQKAPISectionGroup>> value)
    {
        m_sectionGroups = std::move(value);
    }
    std::shared_ptr<HVQKAPIPackage> const& package() const { return m_package; }
    // Only stores the pointer. Adjusting the lists for a package is a separate call,
    // adjustArticlesAndOtherAssetsForPackage.
    void setPackage(std::shared_ptr<HVQKAPIPackage> value) { m_package = std::move(value); }
    std::shared_ptr<HVQKAPIContentGroup> const& carouselGroup() const { return m_carouselGroup; }
    void setCarouselGroup(std::shared_ptr<HVQKAPIContentGroup> value) { m_carouselGroup = std::move(value); }
    std::shared_ptr<HVQKAPIContentGroup> const& whatYouMissedGroup() const { return m_whatYouMissedGroup; }
    void setWhatYouMissedGroup(std::shared_ptr<HVQKAPIContentGroup> value) { m_whatYouMissedGroup = std::move(value); }
    // Null until set, as are the package, the carousel group and the what-you-missed group; test
    // before use.
    std::shared_ptr<HVQKAPIInteractive> const& liveResultsInteractive() const { return m_liveResultsInteractive; }
    void setLiveResultsInteractive(std::shared_ptr<HVQKAPIInteractive> value)
    {
        m_liveResultsInteractive = std::move(value);
    }

    // Unlike the getters below, this hands out the list for changing in place, so it cannot be
    // called on a const section. There is no add method for this list.
    std::vector<std::shared_ptr<HVQKAPIMultimedia>>& multimediaSet() { return m_multimediaSet; }
    // This getter and the three after it give a view of the live vector and not a copy. Adding to
    // a list can move its storage, so take a copy before a loop that also adds.
    std::vector<std::shared_ptr<HVQKAPIArticle>> const& articleSet() const { return m_articleSet; }
    std::vector<std::shared_ptr<HVQKAPINewsVideo>> const& videoSet() const { return m_videoSet; }
    std::vector<std::shared_ptr<HVQKAPIInteractive>> const& interactiveSet() const { return m_interactiveSet; }
    std::vector<std::shared_ptr<HVQKAPISlideshow>> const& slideshowSet() const { return m_slideshowSet; }

    // Returned by value because the fallback is a temporary: with null metadata the name is an
    // empty string, and a reference to it would dangle.
    std::string uniqueFeedName() const { return m_metadata ? m_metadata->uniqueFeedName() : std::string(); }
    // Videos go on the fronts of the phone only.
    bool canDisplaySectionFrontVideos() const;
    // Ignores nil; replaces articles of the same URL, giving the new one the section's feed name.
    void addArticle(std::shared_ptr<HVQKAPIArticle> const& article);
    void addVideo(std::shared_ptr<HVQKAPINewsVideo> const& video);
    void addInteractive(std::shared_ptr<HVQKAPIInteractive> const& interactive);
    void addSlideshow(std::shared_ptr<HVQKAPISlideshow> const& slideshow);
    // The vector is the caller's own, so reordering or trimming it leaves the section alone; the
    // articles in it are held by shared pointer.
    std::vector<std::shared_ptr<HVQKAPIArticle>> articles() const;
    // The element type is the common base, which lets one list mix articles with other kinds.
    std::vector<std::shared_ptr<HVQKAPIAsset>> articlesAndOtherAssets() const;
    // Returns nothing and is not const: its effect is on the section itself.
    void adjustArticlesAndOtherAssetsForPackage();

private:
    std::shared_ptr<HVQSectionMetadata> m_metadata;
    std::string m_badge;
    std::string m_feedPath;
    // Starts false, so a feed that never sets the flag reads the same as one that sets it to
    // false.
    bool m_shouldShowBlogs = false;
    core::Value m_kruxProperties;
    std::vector<std::string> m_blogUniqueFeedNames;
    bool m_hiddenInManagedList = false;
    std::string m_taxonomySectionName;
    std::string m_taxonomySubsectionName;
    std::vector<std::shared_ptr<HVQKAPISectionGroup>> m_sectionGroups;
    std::shared_ptr<HVQKAPIPackage> m_package;
    std::shared_ptr<HVQKAPIContentGroup> m_carouselGroup;
    std::shared_ptr<HVQKAPIContentGroup> m_whatYouMissedGroup;
    std::shared_ptr<HVQKAPIInteractive> m_liveResultsInteractive;
    // Entries are held by base type and may differ in kind: HVQKAPISlideshow, for one, derives
    // from HVQKAPIMultimedia and tells itself apart through kind().
    std::vector<std::shared_ptr<HVQKAPIMultimedia>> m_multimediaSet;
    std::vector<std::shared_ptr<HVQKAPIArticle>> m_articleSet;
    std::vector<std::shared_ptr<HVQKAPINewsVideo>> m_videoSet;
    std::vector<std::shared_ptr<HVQKAPIInteractive>> m_interactiveSet;
    std::vector<std::shared_ptr<HVQKAPISlideshow>> m_slideshowSet;
};
