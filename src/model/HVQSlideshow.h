/*
 * Models a media item made of a set of pictures, with an introduction and a thumbnail for sharing.
 * Slides enter through set operations that keep them unique, and a sorted copy is produced when
 * rank order is needed. The overridden media queries let code that handles general multimedia
 * treat a slideshow like a single picture.
 */
#pragma once

#include "model/HVQImage.h"

class HVQSlideshow : public HVQMultimedia {
public:
    static constexpr std::string_view archiveName = "HVQSlideshow";

    HVQSlideshow() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& introduction() const { return m_introduction; }
    void setIntroduction(std::string value) { m_introduction = std::move(value); }
    // The order here is that of storage; use slidesSortedByRank() when rank matters. The reference
    // follows later changes to the slides.
    std::vector<std::shared_ptr<HVQImage>> const& slides() const { return m_slides; }
    void setSlides(std::vector<std::shared_ptr<HVQImage>> value) { m_slides = model_set::unique(std::move(value)); }
    // Goes through the set helper rather than push_back, which would bypass the uniqueness that
    // setSlides() establishes.
    void addSlide(std::shared_ptr<HVQImage> slide) { model_set::add(m_slides, std::move(slide)); }
    std::shared_ptr<HVQImage> const& shareThumbnail() const { return m_shareThumbnail; }
    void setShareThumbnail(std::shared_ptr<HVQImage> value) { m_shareThumbnail = std::move(value); }

    // Returns a new vector that shares the pictures: sorting leaves the stored order alone, but a
    // change to a picture is seen through both.
    std::vector<std::shared_ptr<HVQImage>> slidesSortedByRank(bool ascending) const;

    // The promotional 3:2 picture, else the first landscape slide, else the
    // first slide by rank.
    std::shared_ptr<HVQImage> multimediaImage() const override;
    HVQLayoutSize layoutSize() const override;
    bool isTall() const override;
    bool isValidArticleTopMultimedia() const override;
    bool canBeHero() const override;
    bool isRich() const override { return true; }
    std::string cropInformationForDisplay() const override;
    std::string captionIntro() const override;
    // Computed from the slides at each call, with no cached result to refresh. The promotional
    // image and share thumbnail are not considered.
    bool allSlidesDownloaded() const;

private:
    std::string m_introduction;
    std::vector<std::shared_ptr<HVQImage>> m_slides;
    std::shared_ptr<HVQImage> m_shareThumbnail;
};
