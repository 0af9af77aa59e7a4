/*
 * Extends a section collection with a type, a banner flag and separate media for spanning and for
 * covers. The type is kept as an int and drives the kind checks and device support, while the
 * media pointers may each be null. Loading default-constructs the object and then calls
 * initWithCoder.
 */
#pragma once

#include "model/HVQSectionCollection.h"

// The class compares m_type with the bare numbers, so these values must stay in step with
// isLedePackage, isPhotoPackage, isCoverImagePackage and isSupportedType.
enum class HVQPackageType : int { Unknown = -1, Lede = 0, PhotoSpot = 1, CoverImage = 2 };

class HVQPackage : public HVQSectionCollection {
public:
    static constexpr std::string_view archiveName = "HVQPackage";

    HVQPackage() = default;
    explicit HVQPackage(int type)
        : m_type(type)
    {
    }
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    bool hasBannerHeadline() const { return m_hasBannerHeadline; }
    void setHasBannerHeadline(bool value) { m_hasBannerHeadline = value; }
    std::shared_ptr<HVQMultimedia> const& spanMultimedia() const { return m_spanMultimedia; }
    void setSpanMultimedia(std::shared_ptr<HVQMultimedia> value) { m_spanMultimedia = std::move(value); }
    std::shared_ptr<HVQMultimedia> const& portraitCoverMultimedia() const { return m_portraitCoverMultimedia; }
    void setPortraitCoverMultimedia(std::shared_ptr<HVQMultimedia> value)
    {
        m_portraitCoverMultimedia = std::move(value);
    }
    std::shared_ptr<HVQMultimedia> const& landscapeCoverMultimedia() const { return m_landscapeCoverMultimedia; }
    void setLandscapeCoverMultimedia(std::shared_ptr<HVQMultimedia> value)
    {
        m_landscapeCoverMultimedia = std::move(value);
    }

    std::shared_ptr<HVQMultimedia> sectionFrontMedia() const override;
    bool isPackage() const override { return true; }
    // An untouched package counts as a lede package, since m_type starts at 0.
    bool isLedePackage() const { return m_type == 0; }
    bool isPhotoPackage() const { return m_type == 1; }
    bool isCoverImagePackage() const { return m_type == 2; }
    // Phones show lede packages only, tablets lede and photo-spot ones.
    bool isSupportedType() const;
    // Says whether the package can be shown on the current device, so the same package may be
    // valid on a phone and not on a tablet.
    bool isValid() const;
    std::shared_ptr<HVQArticle> ledeStory() const;
    std::optional<std::string> bannerHeadline() const;
    // Orientations 1 and 2 are portrait.
    std::shared_ptr<HVQMultimedia> coverMultimediaForOrientation(int orientation) const;

private:
    int m_type = 0;
    bool m_hasBannerHeadline = false;
    std::shared_ptr<HVQMultimedia> m_spanMultimedia;
    std::shared_ptr<HVQMultimedia> m_portraitCoverMultimedia;
    std::shared_ptr<HVQMultimedia> m_landscapeCoverMultimedia;
};
