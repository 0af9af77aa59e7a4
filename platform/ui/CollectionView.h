/*
 * Declares a scrolling view that shows a data source's items as cells placed by a separate layout
 * object, together with the cell, source and delegate types it works through. The source supplies
 * counts and views, the layout supplies attributes, and a layout pass turns both into the visible
 * set, keyed by category, kind and index path. Views are built by factories registered under an
 * identifier, so registration has to come before the first dequeue of that identifier. Changes
 * arrive either as a lazy full reload or as a batch of update items.
 */
#pragma once

#include "platform/core/Make.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/ContentTouchHighlight.h"
#include "platform/ui/ReusableViews.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace ui {

// A view the collection view places by layout attributes and reuses by
// identifier. prepareForReuse runs when it is taken from the pool again.
class CollectionReusableView : public View {
public:
    using View::View;

    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    virtual void prepareForReuse() { }
    // Frame, alpha, transform, hidden and z-index are applied before this.
    virtual void applyLayoutAttributes(CollectionViewLayoutAttributes const&) { }
    // The attributes last applied.
    std::shared_ptr<CollectionViewLayoutAttributes> const& layoutAttributes() const { return m_attributes; }
    void setLayoutAttributes(std::shared_ptr<CollectionViewLayoutAttributes> attributes);

private:
    std::string m_reuseIdentifier;
    // Null until attributes are first set. Shared rather than copied, so a change made to the
    // object through another pointer is seen here too.
    std::shared_ptr<CollectionViewLayoutAttributes> m_attributes;
};

// A cell: content goes into contentView; the selected background shows
// while highlighted or selected.
class CollectionViewCell : public CollectionReusableView {
public:
    using CollectionReusableView::CollectionReusableView;
    // The inherited constructors leave m_contentView null, and contentView() dereferences it
    // without a check, so the content view must exist before anything asks for it.
    void didInit();

    View& contentView() const { return *m_contentView; }
    std::shared_ptr<View> const& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> const& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return m_selected; }
    // m_selected is private and has no other setter, so an override must call this version or
    // isSelected() keeps its old value. The same holds for setHighlighted and m_highlighted.
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;

private:
    // Both flags feed one result: the selected background shows when either is set, so ending a
    // highlight on a selected cell must leave it visible.
    void updateBackgrounds();
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};

// A source has to supply item counts and cells; the other two methods have defaults, giving one
// section and no supplementary views.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView&, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, IndexPath) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView&, std::string const& /*kind*/, IndexPath)
    {
        return nullptr;
    }
};

// Extends the scroll view's delegate so that one object can serve both roles. The should...
// questions default to true and the notifications to nothing, so an implementer overrides just
// what it needs.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(CollectionView&, IndexPath) { return true; }
    virtual void didHighlightItemAtIndexPath(CollectionView&, IndexPath) { }
    virtual void didUnhighlightItemAtIndexPath(CollectionView&, IndexPath) { }
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, IndexPath) { }
    virtual bool shouldDeselectItemAtIndexPath(CollectionView&, IndexPath) { return true; }
    virtual void didDeselectItemAtIndexPath(CollectionView&, IndexPath) { }
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, IndexPath) { }
    virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, IndexPath) { }
    virtual void willDisplaySupplementaryView(CollectionView&, CollectionReusableView&, std::string const&, IndexPath)
    {
    }
    virtual void didEndDisplayingSupplementaryView(
        CollectionView&, CollectionReusableView&, std::string const&, IndexPath)
    {
    }
};

// What a flow layout asks the collection view's delegate; nullopt keeps the layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    // An optional holding a zero size is still an answer, distinct from nullopt. The collection
    // view stores its delegate as the base type, so code holding that pointer has to downcast to
    // reach these methods.
    virtual std::optional<gfx::Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, IndexPath)
    {
        return std::nullopt;
    }
    virtual std::optional<gfx::EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<gfx::Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<gfx::Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewLayout&, long)
    {
        return std::nullopt;
    }
};

// Bit flags, so a vertical and a horizontal choice can be combined: Top | Left is 1 | 8 = 9.
// Combining unscoped enumerators yields a plain unsigned, which is why the scrolling and selecting
// methods take unsigned instead of this type.
enum CollectionViewScrollPosition : unsigned {
    CollectionViewScrollPositionNone = 0,
    CollectionViewScrollPositionTop = 1 << 0,
    CollectionViewScrollPositionCenteredVertically = 1 << 1,
    CollectionViewScrollPositionBottom = 1 << 2,
    CollectionViewScrollPositionLeft = 1 << 3,
    CollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    CollectionViewScrollPositionRight = 1 << 5,
};

// Cells and supplementary views placed by a layout, made by the data
// source from reused views. reloadData is lazy: the views change at the
// next layout pass. The visible set follows the bounds at every layout
// pass (scrolling marks the view for layout); views that leave it are
// hidden and pooled by identifier.
class CollectionView : public ScrollView {
public:
    // The layout must not be null: collectionViewLayout() returns a reference by dereferencing the
    // stored pointer.
    CollectionView(gfx::Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    CollectionViewLayout& collectionViewLayout() const { return *m_layout; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    // Stores the reference and nothing more; a source swapped in after the first load needs a
    // reloadData call before the views follow it.
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    // Null when no source is set or it has been destroyed. Keep the returned pointer for the
    // length of a call into the source, since the view itself holds just a weak reference.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return m_delegate.lock(); }

    // --- Registration and reuse
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(CellFactory factory, std::string const& identifier);
    template<typename T> void registerCellClass(std::string const& identifier)
    {
        // T is made without arguments and must derive from CollectionViewCell, because the result
        // has to convert to the factory's return type.
        registerCell([] { return core::make<T>(); }, identifier);
    }
    // An identifier is scoped to its kind, so the same identifier registered under two kinds names
    // two separate pools.
    void registerSupplementaryView(ViewFactory factory, std::string const& kind, std::string const& identifier);
    template<typename T> void registerSupplementaryViewClass(std::string const& kind, std::string const& identifier)
    {
        registerSupplementaryView([] { return core::make<T>(); }, kind, identifier);
    }
    // Null (with a log line) for an identifier never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(std::string const& identifier, IndexPath indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(
        std::string const& kind, std::string const& identifier, IndexPath indexPath);

    // --- Data
    void reloadData();
    long numberOfSections() const;
    long numberOfItemsInSection(long section) const;

    // --- Visible views
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForCell(CollectionViewCell const& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point point) const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(
        std::string const& kind, IndexPath indexPath) const;
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViewsOfKind(std::string const& kind) const;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath indexPath);
    void scrollToItemAtIndexPath(IndexPath indexPath, unsigned position, bool animated);

    // --- Selection (programmatic changes call no delegate)
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    // Changes the flag alone. Turning it off with three items selected leaves all three in
    // m_selected.
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    // A copy in IndexPath order, not in the order of selection, so callers may deselect while
    // looping over it.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return { m_selected.begin(), m_selected.end() }; }
    void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated, unsigned position);
    void deselectItemAtIndexPath(IndexPath indexPath, bool animated);

    // --- Batch updates: the changes inside updates are checked against the
    // data source's new counts; a batch that does not add up reloads
    // instead (the platform throws). Cells move to their new attributes in
    // one animation; completion(finished) runs after it.
    void performBatchUpdates(std::function<void()> const& updates, std::function<void(bool)> completion = {});
    // A section of 5 items with 2 inserted and 1 deleted in a batch adds up when the source then
    // reports 5 + 2 - 1 = 6, so the source's data has to change along with these calls.
    void insertItemsAtIndexPaths(std::vector<IndexPath> const& indexPaths);
    void deleteItemsAtIndexPaths(std::vector<IndexPath> const& indexPaths);
    void reloadItemsAtIndexPaths(std::vector<IndexPath> const& indexPaths);
    void moveItemAtIndexPath(IndexPath from, IndexPath to);
    void insertSections(std::vector<long> const& sections);
    void deleteSections(std::vector<long> const& sections);

    void layoutSubviews() override;
    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;

    // The pause before a touched cell highlights while the touch may still become a drag.
    static constexpr double contentTouchDelay = ContentTouchHighlight::delay;

protected:
    void contentOffsetDidChange() override;
    void contentDragDidBegin() override;
    void boundsSizeDidChange(gfx::Size oldSize) override;

private:
    struct ElementKey {
        CollectionElementCategory category;
        std::string kind;
        IndexPath indexPath;
        // Compares in member order: category, then kind, then index path. Entries of one category
        // are therefore adjacent in m_visible, and two kinds at the same index path stay separate
        // entries. Reordering the members changes the map's iteration order.
        auto operator<=>(ElementKey const&) const = default;
    };
    // The view is held by its base type; cell calls need a downcast, and the key's category tells
    // whether one applies.
    struct Visible {
        std::shared_ptr<CollectionReusableView> view;
        std::shared_ptr<CollectionViewLayoutAttributes> attributes;
    };
    struct Batch {
        std::vector<CollectionViewUpdateItem> items;
    };

    void reloadNow();
    void readCounts();
    void updateVisibleViews();
    void orderByZIndex();
    void addReusableSubview(std::shared_ptr<CollectionReusableView> const& view);
    std::shared_ptr<CollectionReusableView> makeView(CollectionViewLayoutAttributes const& attributes);
    void apply(CollectionReusableView& view, std::shared_ptr<CollectionViewLayoutAttributes> const& attributes);
    void retire(ElementKey const& key, Visible& visible);
    void enqueue(std::shared_ptr<CollectionReusableView> const& view);
    void record(CollectionViewUpdateItem item);
    // Where each old section and item of a batch goes; defined with applyBatch.
    struct BatchMapping;
    // Incomplete here, which is enough to declare functions that return or take it by value; the
    // full definition must come before those functions are defined or called.
    struct BatchAnimation;
    // Takes the batch by value, so its list stays independent of m_batch. The completion may be
    // empty, as performBatchUpdates defaults it, and calling an empty std::function throws, so it
    // must be tested first.
    void applyBatch(Batch batch, std::function<void(bool)> completion);
    void relayoutForBatch(std::vector<CollectionViewUpdateItem> const& items);
    BatchAnimation placeAfterBatch(BatchMapping const& mapping);
    // Consumes what placeAfterBatch returns, so placement has to come first.
    void animateBatch(BatchAnimation animation, std::function<void(bool)> completion);
    void refreshCellState(CollectionViewCell& cell, IndexPath indexPath);
    void cancelTouch() { m_touch.cancel(); }
    void showHighlight(IndexPath indexPath, bool highlighted);
    void userSelect(IndexPath indexPath);

    std::shared_ptr<CollectionViewLayout> m_layout;
    // Weak, like the delegate, so the view does not keep alive an object that may itself own the
    // view.
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;

    // Cells by identifier, supplementary views by kind + "\n" + identifier.
    ReusePool<CollectionViewCell> m_cellPool;
    // The newline keeps joined names apart: kind "ab" with identifier "c" gives "ab\nc", while "a"
    // with "bc" gives "a\nbc". Without it both would be "abc". This relies on kinds containing no
    // newline.
    ReusePool<CollectionReusableView> m_supplementaryPool;
    std::map<ElementKey, Visible> m_visible;
    SectionCounts m_counts;
    // Starts true because a new view has read nothing from its source yet.
    bool m_needsReload = true;

    // Selection is kept by index path, not by cell, so it outlasts a cell being pooled. Paths
    // shift in a batch: deleting item 0 makes a selected item 3 into item 2, so entries have to
    // move with their items.
    std::set<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;

    // Empty means no batch is open, which differs from an open batch that has recorded no items.
    std::optional<Batch> m_batch;
    int m_batchDepth = 0;

    ContentTouchHighlight m_touch;
};

}
