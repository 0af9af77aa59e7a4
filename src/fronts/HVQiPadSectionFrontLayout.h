/*
 * Declares the layout object that turns a list of sections into collection view geometry, and the
 * interface through which its owner feeds it. The delegate supplies sections, orientation and
 * per-section choices; the template methods name or return a compositor for a section; the member
 * lists hold attributes, items and the total size. The platform's questions and the lookups are
 * const, so they cannot run prepareLayout themselves and depend on a pass having filled those
 * members. Code that changes an input must therefore see to invalidation itself.
 */
#pragma once

#include "fronts/HVQSectionFrontViewCompositor.h"

#include "platform/ui/CollectionView.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class HVQArticle;
class HVQDataDrivenCollectionViewCompositor;
class HVQImage;
class HVQMultimedia;
class HVQSection;
class HVQSectionCollection;
// Declared ahead of its definition because the delegate interface below takes the layout by
// reference, while the layout in turn holds a pointer to that delegate.
class HVQiPadSectionFrontLayout;

// These are string_view constants, but the layout's supplementary view lookup takes a std::string
// const&. There is no implicit conversion between the two, so callers must build a std::string
// from the constant.
inline constexpr std::string_view HVQSectionBannerSupplementaryViewKind = "HVQSectionBannerSupplementaryViewKind";
inline constexpr std::string_view HVQCollectionElementKindMarketsBannerView
    = "HVQCollectionElementKindMarketsBannerView";
inline constexpr std::string_view HVQReusableMarketsBannerViewIdentifier = "HVQReusableMarketsBannerViewIdentifier";
inline constexpr std::string_view HVQCollectionElementKindWhatYouMissedView
    = "HVQCollectionElementKindWhatYouMissedView";
inline constexpr std::string_view HVQReusableWhatYouMissedViewIdentifier = "HVQReusableWhatYouMissedViewIdentifier";
inline constexpr std::string_view HVQiPadSectionFrontBackgroundDecorationViewKind
    = "HVQiPadSectionFrontBackgroundDecorationViewKind";

inline constexpr double HVQSectionBannerHeight = 30;
inline constexpr double HVQMarketsBannerHeight = 90;
inline constexpr double HVQWhatYouMissedStripHeight = 360;
inline constexpr double HVQSectionFooterHeight = 80;
// The "+ Add More Sections" view that ends the front.
inline constexpr std::string_view HVQCollectionElementKindAddSections = "HVQCollectionElementKindAddSections";
inline constexpr std::string_view HVQAddSectionsViewIdentifier = "addSectionsView";
inline constexpr double HVQAddSectionsViewHeight = 88;

// What the front layout asks of its owner.
class HVQiPadSectionFrontLayoutDelegate : public ui::CollectionViewDelegate {
public:
    // The list comes back by value, so later edits to the owner's own vector do not reach a copy
    // already taken. The sections themselves are shared, so changes inside one are visible to both
    // sides.
    virtual std::vector<std::shared_ptr<HVQSection>> sectionsForLayout(HVQiPadSectionFrontLayout& layout) = 0;
    virtual ui::InterfaceOrientation interfaceOrientation() const = 0;
    virtual bool sectionIsExpanded(HVQSection const& section) const = 0;
    virtual bool sectionIsPermanentlyExpanded(HVQSection const& section) const = 0;
    virtual bool shouldShowWhatYouMissedContent() const = 0;
    // Defaults to true, so an owner that does not override it permits the half-page ad for every
    // section; the footer question below defaults to false and has to be opted into.
    virtual bool shouldShowHalfPageAdForSection(HVQSection const&) const { return true; }
    virtual bool layoutShouldIncludeAddMoreSectionsFooter() const { return false; }
    // Whether the article pager lies over the front: the layout then keeps the orientation it had.
    virtual bool isArticleOpened() const { return false; }
};

// The tablet front's collection layout: every section stacked, each laid
// out by its compositor, computed in one pass and cached until invalidated.
class HVQiPadSectionFrontLayout : public ui::CollectionViewLayout {
public:
    HVQiPadSectionFrontLayout() = default;

    // The collection view's delegate when it is one, else the stored one.
    std::shared_ptr<HVQiPadSectionFrontLayoutDelegate> delegate() const;
    // Held weakly so the layout does not keep its owner alive. Storing an empty weak_ptr clears
    // it.
    void setDelegate(std::weak_ptr<HVQiPadSectionFrontLayoutDelegate> value) { m_delegate = std::move(value); }

    // The list accessors return references to the live members, not snapshots. Copy a list that
    // must survive a change to the layout's state.
    std::vector<std::shared_ptr<HVQSection>> const& sections() const { return m_sections; }
    std::vector<HVQFrontItems> const& layoutArray() const { return m_layoutArray; }
    std::vector<HVQCollectionViewAttributesList> const& nestedAttributes() const { return m_nestedAttributes; }
    HVQCollectionViewAttributesList const& layoutAttributes() const { return m_layoutAttributes; }
    HVQCollectionViewAttributesList const& headerAttributes() const { return m_headerAttributes; }
    HVQCollectionViewAttributesList const& footerAttributes() const { return m_footerAttributes; }
    gfx::Size contentSize() const { return m_contentSize; }
    gfx::EdgeInsets edgeInsets() const { return m_edgeInsets; }
    ui::InterfaceOrientation laidOutInterfaceOrientation() const { return m_laidOutInterfaceOrientation; }
    std::shared_ptr<HVQModelObject> const& appRatingPromo() const { return m_appRatingPromo; }
    // Only stores the object. It neither invalidates nor recomputes, so a cached pass stays as it
    // was until the caller invalidates the layout.
    void setAppRatingPromo(std::shared_ptr<HVQModelObject> value) { m_appRatingPromo = std::move(value); }
    std::string const& debugLayoutIdentifier() const { return m_debugLayoutIdentifier; }
    void setDebugLayoutIdentifier(std::string value) { m_debugLayoutIdentifier = std::move(value); }
    // Whether the cache holds a pass.
    bool hasLayout() const { return m_prepared; }

    // --- The platform's questions
    void prepareLayout() override;
    void invalidateLayout() override;
    // Refuses for every new bounds, so scrolling does not discard the cached pass. A change of
    // width gets the same answer, so it needs an explicit invalidation to take effect.
    bool shouldInvalidateLayoutForBoundsChange(gfx::Rect) const override { return false; }
    // Reads the stored size without computing anything, so the answer is only as current as the
    // last write to m_contentSize.
    gfx::Size collectionViewContentSize() const override { return m_contentSize; }
    ui::LayoutAttributesList layoutAttributesForElementsInRect(gfx::Rect rect) const override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        ui::IndexPath indexPath) const override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        std::string const& kind, ui::IndexPath indexPath) const override;

    // --- Queries
    std::shared_ptr<HVQCollectionViewAttributes> attributesWithCategory(
        ui::CollectionElementCategory category, ui::IndexPath indexPath, std::string_view identifier = {}) const;
    // Counts the entries of m_layoutArray, not m_sections: with three entries there the answer is
    // 3, whatever the other list holds. The cast gives the signed type that the index parameters
    // use.
    long numberOfSections() const { return static_cast<long>(m_layoutArray.size()); }
    std::shared_ptr<HVQSection> sectionAtIndex(long index) const;
    long numberOfItemsInSection(long index) const;
    std::shared_ptr<HVQModelObject> objectAtIndexPath(ui::IndexPath indexPath) const;
    double maxYForSection(long index) const;
    bool sectionHasBannerAd(HVQSection const& section, long index) const;
    HVQCollectionViewAttributesList platterTopMultimediaAttributes() const;
    static std::shared_ptr<HVQImage> imageFromAttributes(HVQCollectionViewAttributes const& attributes);
    std::vector<std::shared_ptr<HVQImage>> downloadableImages() const;
    double layoutWidth() const;
    double layoutHeight() const;

    // --- Steps of the pass
    HVQFrontItems sectionLayoutArrayFromSection(std::shared_ptr<HVQSection> const& section) const;
    bool sectionHasFooter(HVQSection const& section) const;
    static bool sectionHeaderIsOverlaidForSection(HVQSection const& section);
    // Mind the argument order, which is x, width, y. All three are doubles, so a swap still
    // compiles: a banner at x 0 and y 90 with width 768 is passed as (section, 0, 768, 90).
    static std::shared_ptr<HVQCollectionViewAttributes> layoutAttributesForBannerInSection(
        long section, double x, double width, double y);
    bool isArticleOpened() const;
    void preCacheDownloadedThumbnails() const;

    // --- Template choice
    std::shared_ptr<HVQSectionFrontViewCompositor> compositorForSection(std::shared_ptr<HVQSection> const& section);
    // Not const, like compositorForSection, so const steps such as sectionLayoutArrayFromSection
    // cannot call either on this layout.
    std::shared_ptr<HVQDataDrivenCollectionViewCompositor> dataDrivenCompositorForSection(
        std::shared_ptr<HVQSection> const& section);
    // The section is a required reference, while the collection is a pointer and so can be null.
    std::string defaultLayoutIdentifierForSection(
        HVQSection const& section, HVQSectionCollection const* collection) const;
    std::string layoutIdentifierForCollection(HVQSectionCollection const& package, HVQSection const& section) const;
    std::string softNewsLayoutIdentifier() const;
    std::string hardNewsLayoutIdentifier() const;
    std::string mostEmailedLayoutIdentifierForMultimedia(HVQMultimedia const* multimedia) const;
    static std::shared_ptr<HVQArticle> ledeArticleInSection(HVQSection const& section);
    static bool sectionNeedsOffLedeSectionCollection(HVQSection const& section);
    static std::shared_ptr<HVQSectionCollection> manufacturedCollectionForSection(HVQSection const& section);
    static std::shared_ptr<HVQSectionCollection> offLedeManufacturedSectionCollectionForSection(
        HVQSection const& section, std::size_t numberOfItems);
    static std::shared_ptr<HVQArticle> firstArticleWithSectionFrontMediaFromSectionFrontItems(
        std::vector<std::shared_ptr<HVQModelObject>> const& items, std::size_t maxIndex);

private:
    ui::InterfaceOrientation orientation() const;
    // Takes views but returns an owned string, so the result stays valid after the arguments'
    // storage is gone.
    std::string byOrientation(std::string_view portrait, std::string_view landscape) const;

    std::weak_ptr<HVQiPadSectionFrontLayoutDelegate> m_delegate;
    // Shared ownership keeps these sections alive even if the owner drops them after handing them
    // over.
    std::vector<std::shared_ptr<HVQSection>> m_sections;
    std::vector<HVQFrontItems> m_layoutArray;
    std::vector<HVQCollectionViewAttributesList> m_nestedAttributes;
    HVQCollectionViewAttributesList m_layoutAttributes;
    HVQCollectionViewAttributesList m_headerAttributes;
    HVQCollectionViewAttributesList m_footerAttributes;
    gfx::Size m_contentSize;
    gfx::EdgeInsets m_edgeInsets;
    // Starts as Unknown, so a layout that has not recorded an orientation can be told from one
    // laid out in portrait or landscape.
    ui::InterfaceOrientation m_laidOutInterfaceOrientation = ui::InterfaceOrientation::Unknown;
    std::shared_ptr<HVQModelObject> m_appRatingPromo;
    std::string m_debugLayoutIdentifier;
    // Kept apart from the lists because emptiness is ambiguous: numberOfSections() is 0 both
    // before a pass and for a front with no sections. hasLayout() reports this flag instead.
    bool m_prepared = false;
};
