#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

enum class CollectionElementCategory : int { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

inline constexpr char const* CollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr char const* CollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

// Where one element goes. Subclasses add their own fields and override
// copy() and isEqual() so the collection view can hand them on intact.
class CollectionViewLayoutAttributes {
public:
    CollectionViewLayoutAttributes() = default;
    virtual ~CollectionViewLayoutAttributes() = default;

    static std::shared_ptr<CollectionViewLayoutAttributes> forCell(IndexPath indexPath);
    static std::shared_ptr<CollectionViewLayoutAttributes> forSupplementaryView(std::string kind, IndexPath indexPath);

    virtual std::shared_ptr<CollectionViewLayoutAttributes> copy() const
    {
        return std::make_shared<CollectionViewLayoutAttributes>(*this);
    }
    virtual bool isEqual(CollectionViewLayoutAttributes const& other) const;

    gfx::Rect frame;
    IndexPath indexPath;
    CollectionElementCategory category = CollectionElementCategory::Cell;
    // Empty for cells.
    std::string representedElementKind;
    long zIndex = 0;
    double alpha = 1;
    gfx::AffineTransform transform;
    bool hidden = false;

    gfx::Point center() const { return { frame.midX(), frame.midY() }; }
    gfx::Size size() const { return frame.size; }
};

using LayoutAttributesList = std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>;

enum class CollectionUpdateAction : int { Insert = 0, Delete = 1, Reload = 2, Move = 3, None = 4 };

// One change of a batch, as the layout hears it before the new layout.
struct CollectionViewUpdateItem {
    CollectionUpdateAction updateAction = CollectionUpdateAction::None;
    // item -1 for a whole section.
    IndexPath indexPathBeforeUpdate { -1, -1 };
    IndexPath indexPathAfterUpdate { -1, -1 };
};

// The layout's questions; the base lays out nothing. A layout may be
// prepared with no collection view (then it knows no items).
class CollectionViewLayout {
public:
    CollectionViewLayout() = default;
    virtual ~CollectionViewLayout() = default;
    CollectionViewLayout(CollectionViewLayout const&) = delete;
    CollectionViewLayout& operator=(CollectionViewLayout const&) = delete;

    CollectionView* collectionView() const { return m_collectionView; }

    virtual void prepareLayout() { }
    virtual gfx::Size collectionViewContentSize() const { return {}; }
    // In the layout's own order; the collection view configures cells in it.
    virtual LayoutAttributesList layoutAttributesForElementsInRect(gfx::Rect rect) const;
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath) const;
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        std::string const& kind, IndexPath) const;
    virtual bool shouldInvalidateLayoutForBoundsChange(gfx::Rect) const { return false; }
    // The next layout pass prepares the layout again.
    virtual void invalidateLayout();
    bool isValid() const { return m_valid; }

    virtual gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed, gfx::Point /*velocity*/) const
    {
        return proposed;
    }

    // --- Batch updates. Null from the appearing/disappearing questions
    // means the default: the element fades in at its new place, or out at
    // its old one.
    virtual void prepareForCollectionViewUpdates(std::vector<CollectionViewUpdateItem> const&) { }
    virtual void finalizeCollectionViewUpdates() { }
    virtual std::shared_ptr<CollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(
        IndexPath) const
    {
        return nullptr;
    }
    virtual std::shared_ptr<CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(
        IndexPath) const
    {
        return nullptr;
    }
    virtual std::shared_ptr<CollectionViewLayoutAttributes>
    initialLayoutAttributesForAppearingSupplementaryElementOfKind(std::string const&, IndexPath) const
    {
        return nullptr;
    }
    virtual std::shared_ptr<CollectionViewLayoutAttributes>
    finalLayoutAttributesForDisappearingSupplementaryElementOfKind(std::string const&, IndexPath) const
    {
        return nullptr;
    }

    // --- The collection view's side
    void setCollectionView(CollectionView* view) { m_collectionView = view; }
    // Prepares when invalid.
    void prepareIfNeeded();

private:
    CollectionView* m_collectionView = nullptr;
    bool m_valid = false;
};

enum class CollectionViewScrollDirection : int { Vertical = 0, Horizontal = 1 };

// Items in lines: along the width when scrolling vertically (lines go
// down), along the height when scrolling horizontally. Items of a full line
// are spread to its ends, the last line keeps the minimum spacing; each
// item is centred across its line. Sizes come from the flow delegate of
// the collection view when it answers.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    CollectionViewFlowLayout() = default;

    gfx::Size itemSize() const { return m_itemSize; }
    void setItemSize(gfx::Size size);
    double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    gfx::EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(gfx::EdgeInsets inset);
    gfx::Size headerReferenceSize() const { return m_headerSize; }
    void setHeaderReferenceSize(gfx::Size size);
    gfx::Size footerReferenceSize() const { return m_footerSize; }
    void setFooterReferenceSize(gfx::Size size);
    CollectionViewScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(CollectionViewScrollDirection direction);

    void prepareLayout() override;
    gfx::Size collectionViewContentSize() const override { return m_contentSize; }
    LayoutAttributesList layoutAttributesForElementsInRect(gfx::Rect rect) const override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath) const override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        std::string const& kind, IndexPath) const override;
    bool shouldInvalidateLayoutForBoundsChange(gfx::Rect newBounds) const override;

private:
    struct Section {
        gfx::Rect frame; // header to footer
        std::shared_ptr<CollectionViewLayoutAttributes> header;
        std::shared_ptr<CollectionViewLayoutAttributes> footer;
        LayoutAttributesList items;
        // Lines in order, across the scrolling axis; they never overlap.
        struct Line {
            double start;
            double end;
            std::size_t first;
            std::size_t count;
        };
        std::vector<Line> lines;
    };

    gfx::Size m_itemSize { 50, 50 };
    double m_lineSpacing = 10;
    double m_interitemSpacing = 10;
    gfx::EdgeInsets m_sectionInset;
    gfx::Size m_headerSize;
    gfx::Size m_footerSize;
    CollectionViewScrollDirection m_direction = CollectionViewScrollDirection::Vertical;

    std::vector<Section> m_sections;
    gfx::Size m_contentSize;
    gfx::Size m_preparedBoundsSize;
};

}
