/*
 * Shows a data source's items as views placed by a layout object, and makes views just for what
 * the bounds cover. Most changes mark something stale and ask for a layout pass; layoutSubviews()
 * then reloads, reads counts, prepares the layout and swaps views, in that order. The map
 * m_visible ties each element on screen to its view, and views that leave it go to reuse pools.
 * Batch updates take another path: old index paths are mapped to new ones, checked against the
 * fresh counts and animated, or dropped for a full reload. Touches highlight a cell and end in
 * userSelect().
 */
#include "platform/ui/CollectionView.h"

#include "platform/core/Log.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ui {

namespace {
    constexpr double updateAnimationDuration = 0.3;
    std::string supplementaryKey(std::string const& kind, std::string const& identifier)
    {
        // The separator keeps the pairs apart: "ab" with "c" and "a" with "bc" would otherwise
        // share one pool.
        return kind + "\n" + identifier;
    }
}

// --- Reusable views and cells

void CollectionReusableView::setLayoutAttributes(std::shared_ptr<CollectionViewLayoutAttributes> attributes)
{
    m_attributes = std::move(attributes);
}

void CollectionViewCell::didInit()
{
    // layoutSubviews() uses the content view without a test, so it has to exist before the first
    // layout of the cell.
    m_contentView = core::make<View>(bounds());
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    replaceSlotSubview(*this, m_backgroundView, std::move(view), 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    // Slot 1 puts it just over the background view, slot 0 at the bottom when there is none;
    // either way it stays behind the content view.
    replaceSlotSubview(*this, m_selectedBackgroundView, std::move(view), m_backgroundView ? 1 : 0);
    // A view set on a cell that is neither selected nor highlighted must start hidden.
    updateBackgrounds();
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds()
{
    // One view serves both states, so it stays up when a highlight turns into a selection and goes
    // when both are off.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

void CollectionViewCell::layoutSubviews()
{
    gfx::Rect full { {}, bounds().size };
    m_contentView->setFrame(full);
    if (m_backgroundView)
        m_backgroundView->setFrame(full);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(full);
}

// --- Collection view

CollectionView::CollectionView(gfx::Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
    , m_touch({ [this](IndexPath p) {
                   // The delegate is held weakly, so it is looked up at each touch. Without one,
                   // highlighting is allowed.
                   auto delegate = collectionDelegate();
                   return !delegate || delegate->shouldHighlightItemAtIndexPath(*this, p);
               },
          [this](IndexPath p, bool highlighted) { showHighlight(p, highlighted); } })
{
    // The layout keeps a plain pointer back to this view, which is why the destructor and
    // setCollectionViewLayout() clear it.
    m_layout->setCollectionView(this);
}

CollectionView::~CollectionView()
{
    // The layout may have been given to another collection view since; then the pointer is that
    // view's and must be left alone.
    if (m_layout && m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    // Null is ignored. Together with the flow layout the constructor falls back to, this keeps
    // m_layout set, and the rest of the code uses it without a test.
    if (!layout)
        return;
    if (m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
    m_layout = std::move(layout);
    m_layout->setCollectionView(this);
    m_layout->invalidateLayout();
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_delegate = delegate;
    // The scroll view keeps its own reference to the same object, so scroll callbacks and
    // collection callbacks reach one delegate.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    m_layout->invalidateLayout();
}

void CollectionView::registerCell(CellFactory factory, std::string const& identifier)
{
    m_cellPool.registerFactory(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(
    ViewFactory factory, std::string const& kind, std::string const& identifier)
{
    m_supplementaryPool.registerFactory(supplementaryKey(kind, identifier), std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(std::string const& identifier, IndexPath)
{
    // Takes a pooled cell or one from the registered factory. The result is null, after a logged
    // error, when the pool can give neither.
    auto cell = m_cellPool.dequeue(identifier, identifier);
    if (!cell)
        core::log::error("ui: no cell registered for the reuse identifier \"{}\"", identifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    std::string const& kind, std::string const& identifier, IndexPath)
{
    auto view = m_supplementaryPool.dequeue(supplementaryKey(kind, identifier), identifier);
    if (!view)
        core::log::error("ui: no {} view registered for the reuse identifier \"{}\"", kind, identifier);
    return view;
}

// --- Data

void CollectionView::reloadData()
{
    UI_MAIN_THREAD();
    // Just a mark: several calls before the next layout pass make one reload, and the old cells
    // stay up until then.
    m_needsReload = true;
    setNeedsLayout();
}

void CollectionView::readCounts()
{
    auto ds = dataSource();
    // With no data source there are 0 sections. The item callback uses ds without a test and
    // relies on that zero leaving it no section to ask about.
    m_counts.read([&] { return ds ? ds->numberOfSectionsInCollectionView(*this) : 0L; },
        [&](long section) { return ds->numberOfItemsInSection(*this, section); });
}

long CollectionView::numberOfSections() const
{
    // Counts are read on first need, even from a const getter, and then kept. A change in the data
    // source shows up here after a reload or a batch update, not by itself.
    if (!m_counts.isRead())
        const_cast<CollectionView*>(this)->readCounts();
    return m_counts.sections();
}

long CollectionView::numberOfItemsInSection(long section) const
{
    if (!m_counts.isRead())
        const_cast<CollectionView*>(this)->readCounts();
    return m_counts.items(section);
}

void CollectionView::reloadNow()
{
    // Cleared before the delegate is called below, so a reloadData() made from one of those
    // callbacks is kept for the next pass.
    m_needsReload = false;
    cancelTouch();
    // Moved aside first, so a delegate that asks for visible cells while the old ones are being
    // retired finds none, not a half-emptied map.
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (auto& [key, v] : visible)
        retire(key, v);
    readCounts();
    // Selections of items that are gone go with them.
    std::erase_if(m_selected, [&](IndexPath const& p) { return p.item >= numberOfItemsInSection(p.section); });
    // The new counts may place things differently, so the layoutSubviews() that called this goes
    // on to prepare the layout and set the content size.
    m_layout->invalidateLayout();
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Has to come before the other checks: a reload reads the counts and invalidates the layout,
    // and the steps below act on both.
    if (m_needsReload)
        reloadNow();
    if (!m_counts.isRead())
        readCounts();
    // Plain scrolling leaves the layout valid, so such a pass skips straight to swapping views.
    if (!m_layout->isValid()) {
        m_layout->prepareIfNeeded();
        setContentSize(m_layout->collectionViewContentSize());
    }
    updateVisibleViews();
}

void CollectionView::contentOffsetDidChange()
{
    if (m_layout->shouldInvalidateLayoutForBoundsChange(bounds()))
        m_layout->invalidateLayout();
    // Asked for on each scroll step, even when the layout stays valid, since the pass is what
    // brings in the elements the new bounds cover.
    setNeedsLayout();
}

void CollectionView::boundsSizeDidChange(gfx::Size)
{
    if (m_layout->shouldInvalidateLayoutForBoundsChange(bounds()))
        m_layout->invalidateLayout();
}

// Sorts the layout's elements for the bounds into those already shown, which keep their views, and
// fresh ones, which get a view last. Whatever is left in m_visible after that has scrolled out.
// Decoration views are passed over.
void CollectionView::updateVisibleViews()
{
    auto list = m_layout->layoutAttributesForElementsInRect(bounds());
    std::map<ElementKey, Visible> next;
    std::vector<std::pair<ElementKey, std::shared_ptr<CollectionViewLayoutAttributes>>> fresh;
    for (auto const& a : list) {
        if (!a || a->category == CollectionElementCategory::DecorationView)
            continue;
        ElementKey key { a->category, a->representedElementKind, a->indexPath };
        // Unchanged attributes are not applied again, which spares the kept views the work at each
        // scroll step.
        if (auto it = m_visible.find(key); it != m_visible.end()) {
            if (!it->second.attributes || !it->second.attributes->isEqual(*a))
                apply(*it->second.view, a);
            it->second.attributes = a;
            next.emplace(key, std::move(it->second));
            // Taking the entry out leaves m_visible with just the elements that are gone. If the
            // layout lists the same key twice, the second one is then found in next and skipped.
            m_visible.erase(it);
        } else if (!next.contains(key)) {
            fresh.emplace_back(std::move(key), a);
        }
    }
    // What left the bounds goes to the pool first, so the new ones reuse it.
    for (auto& [key, v] : m_visible)
        retire(key, v);
    // Set before any new view is made: makeView() calls the data source and looks through
    // m_visible to find where a view belongs among the subviews.
    m_visible = std::move(next);
    auto delegate = collectionDelegate();
    for (auto& [key, a] : fresh) {
        auto view = makeView(*a);
        if (!view)
            continue;
        apply(*view, a);
        // A reused cell may still carry the selection and highlight of the item it showed last.
        if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()))
            refreshCellState(*cell, key.indexPath);
        // Stored before the delegate is told, so a delegate that looks the cell up by its index
        // path finds it.
        m_visible.emplace(key, Visible { view, a });
        if (delegate) {
            if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()))
                delegate->willDisplayCell(*this, *cell, key.indexPath);
            else
                delegate->willDisplaySupplementaryView(*this, *view, key.kind, key.indexPath);
        }
    }
    if (!fresh.empty())
        orderByZIndex();
}

void CollectionView::orderByZIndex()
{
    // The shown views are put in z-index order (equal ones keep theirs) in
    // the places they hold among the subviews, so the app's own subviews
    // (floating headers, say) stay where it put them, above or below.
    std::unordered_map<View const*, long> zIndexOf;
    for (auto const& [key, v] : m_visible)
        if (v.view)
            zIndexOf.emplace(v.view.get(), v.attributes ? v.attributes->zIndex : 0);
    std::vector<std::size_t> places;
    std::vector<std::pair<long, View const*>> order;
    auto const& children = subviews();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (auto it = zIndexOf.find(children[i].get()); it != zIndexOf.end()) {
            places.push_back(i);
            order.push_back({ it->second, it->first });
        }
    std::stable_sort(order.begin(), order.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    // Swaps until each place holds the view the sorted order wants; places before k are settled.
    // For the subviews A (z 1), an app view, B (z 0), the places are 0 and 2 and the order is B,
    // A, so one swap gives B, the app view, A. The subviews are read anew each time because a swap
    // moves them.
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (subviews()[places[k]].get() == order[k].second)
            continue;
        for (std::size_t j = k + 1; j < places.size(); ++j)
            if (subviews()[places[j]].get() == order[k].second) {
                exchangeSubviews(places[k], places[j]);
                break;
            }
    }
}

void CollectionView::addReusableSubview(std::shared_ptr<CollectionReusableView> const& view)
{
    // Just above the collection's own views, not above whatever the app
    // added over them since.
    std::unordered_set<View const*> own;
    for (auto const& [key, v] : m_visible)
        own.insert(v.view.get());
    // Pooled views are hidden but still in the tree, so they mark the collection's place even when
    // nothing is visible, as right after a reload.
    m_cellPool.forEachPooled([&](auto const& pooled) { own.insert(pooled.get()); });
    m_supplementaryPool.forEachPooled([&](auto const& pooled) { own.insert(pooled.get()); });
    auto const& children = subviews();
    // Searched from the top down, so the new view goes above the highest of the collection's own.
    // With none in the tree, it is added on top of what is there.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (own.contains(it->get())) {
            insertSubviewAbove(view, it->get());
            return;
        }
    addSubview(view);
}

// Asks the data source for the view and gets it ready to be shown. Null means there is no data
// source or it gave nothing; callers then leave the element out, and the next pass tries again
// because it never entered m_visible.
std::shared_ptr<CollectionReusableView> CollectionView::makeView(CollectionViewLayoutAttributes const& a)
{
    auto ds = dataSource();
    if (!ds)
        return nullptr;
    std::shared_ptr<CollectionReusableView> view;
    if (a.category == CollectionElementCategory::Cell)
        view = ds->cellForItemAtIndexPath(*this, a.indexPath);
    else
        view = ds->viewForSupplementaryElementOfKind(*this, a.representedElementKind, a.indexPath);
    if (!view) {
        core::log::error("ui: the data source gave no view for {} {}.{}",
            a.category == CollectionElementCategory::Cell ? "item" : a.representedElementKind, a.indexPath.section,
            a.indexPath.item);
        return nullptr;
    }
    // A reused view is still in the tree from its last use and keeps its place there;
    // orderByZIndex() sorts it in later.
    if (view->superview() != this)
        addReusableSubview(view);
    // enqueue() hid it when it went into the pool.
    view->setHidden(false);
    return view;
}

void CollectionView::apply(CollectionReusableView& view, std::shared_ptr<CollectionViewLayoutAttributes> const& a)
{
    // A frame set while another transform is in force would not give the wanted bounds and centre,
    // so the old transform goes first and the new one comes after the frame.
    view.setTransform(gfx::AffineTransform::identity());
    view.setFrame(a->frame);
    if (!a->transform.isIdentity())
        view.setTransform(a->transform);
    view.setAlpha(a->alpha);
    view.setHidden(a->hidden);
    // Stored before the hook below runs, so an override can read them from the view. enqueue()
    // also needs them later to pick the right pool.
    view.setLayoutAttributes(a);
    view.applyLayoutAttributes(*a);
}

// Takes an element off screen: ends a touch on it, tells the delegate, then hides and pools the
// view. It does not touch m_visible; dropping the entry is up to the caller.
void CollectionView::retire(ElementKey const& key, Visible& v)
{
    if (!v.view)
        return;
    // A reference of its own keeps the view alive through the callbacks, whatever they do to the
    // entry.
    auto view = v.view;
    if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()); cell && m_touch.touched() == key.indexPath)
        cancelTouch();
    if (auto delegate = collectionDelegate()) {
        if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()))
            delegate->didEndDisplayingCell(*this, *cell, key.indexPath);
        else
            delegate->didEndDisplayingSupplementaryView(*this, *view, key.kind, key.indexPath);
    }
    // Last, so the delegate still gets the view with its attributes and not yet hidden.
    enqueue(view);
}

void CollectionView::enqueue(std::shared_ptr<CollectionReusableView> const& view)
{
    // Pooled views stay in the tree, hidden, as the platform keeps them.
    view->setHidden(true);
    // The place it was shown in picks the pool: a cell class may serve as a
    // supplementary view too, and must come back to the dequeue that asks for it.
    auto const& attributes = view->layoutAttributes();
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view);
    // A view that was never placed has no attributes; then its class decides.
    bool shownAsCell = attributes ? attributes->category == CollectionElementCategory::Cell : cell != nullptr;
    if (cell && shownAsCell) {
        m_cellPool.enqueue(cell->reuseIdentifier(), cell);
        return;
    }
    auto kind = attributes ? attributes->representedElementKind : std::string {};
    // Built the same way as in dequeueReusableSupplementaryView(); a key made otherwise would put
    // the view where no dequeue looks.
    m_supplementaryPool.enqueue(supplementaryKey(kind, view->reuseIdentifier()), view);
}

void CollectionView::refreshCellState(CollectionViewCell& cell, IndexPath indexPath)
{
    bool selected = m_selected.contains(indexPath);
    // The setters are called just on a real change, so a cell that does work in them is not
    // troubled for nothing.
    if (cell.isSelected() != selected)
        cell.setSelected(selected);
    bool highlighted = m_touch.isHighlighted(indexPath);
    if (cell.isHighlighted() != highlighted)
        cell.setHighlighted(highlighted);
}

// --- Visible views

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    // The cells come in the order of the map's keys, not in the order they are stacked or were
    // made.
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (auto const& [key, v] : m_visible)
        if (key.category == CollectionElementCategory::Cell)
            cells.push_back(std::static_pointer_cast<CollectionViewCell>(v.view));
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    for (auto const& [key, v] : m_visible)
        if (key.category == CollectionElementCategory::Cell)
            paths.push_back(key.indexPath);
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath indexPath) const
{
    // Finds cells on screen; an item scrolled out gives null even though it exists. The key has an
    // empty kind, so this counts on cell attributes having an empty representedElementKind.
    auto it = m_visible.find({ CollectionElementCategory::Cell, {}, indexPath });
    return it == m_visible.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(it->second.view);
}

std::optional<IndexPath> CollectionView::indexPathForCell(CollectionViewCell const& cell) const
{
    for (auto const& [key, v] : m_visible)
        if (v.view.get() == &cell)
            return key.indexPath;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point point) const
{
    m_layout->prepareIfNeeded();
    std::optional<IndexPath> found;
    long bestZ = 0;
    // Asks for a 1 by 1 rect at the point and then tests each frame, since an element can meet
    // that rect without holding the point. This goes by the layout, not by the views shown.
    for (auto const& a : m_layout->layoutAttributesForElementsInRect({ point.x, point.y, 1, 1 }))
        if (a && a->category == CollectionElementCategory::Cell && !a->hidden && a->frame.contains(point)
            && (!found || a->zIndex >= bestZ)) {
            // The highest z-index wins, and among equals the one listed last, which stands in
            // front of the earlier ones.
            found = a->indexPath;
            bestZ = a->zIndex;
        }
    return found;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    std::string const& kind, IndexPath indexPath) const
{
    auto it = m_visible.find({ CollectionElementCategory::SupplementaryView, kind, indexPath });
    return it == m_visible.end() ? nullptr : it->second.view;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViewsOfKind(
    std::string const& kind) const
{
    std::vector<std::shared_ptr<CollectionReusableView>> views;
    for (auto const& [key, v] : m_visible)
        if (key.category == CollectionElementCategory::SupplementaryView && key.kind == kind)
            views.push_back(v.view);
    return views;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(IndexPath indexPath)
{
    // A pending reload is carried out first, so the index path is read against the data as it is
    // now.
    if (!m_counts.isRead() || m_needsReload)
        layoutIfNeeded();
    m_layout->prepareIfNeeded();
    return m_layout->layoutAttributesForItemAtIndexPath(indexPath);
}

void CollectionView::scrollToItemAtIndexPath(IndexPath indexPath, unsigned position, bool animated)
{
    auto a = layoutAttributesForItemAtIndexPath(indexPath);
    if (!a)
        return;
    // The layout may just have been prepared outside a layout pass. The offset range used below
    // depends on the content size, so it has to be current.
    setContentSize(m_layout->collectionViewContentSize());
    auto frame = a->frame;
    auto size = bounds().size;
    auto offset = contentOffset();
    // Each axis takes the first position that matches, so top beats centre and centre beats
    // bottom. For an item from y 500 to 600 in a view 400 high, top gives 500, centred 350 and
    // bottom 200; an axis without a position keeps its offset.
    if (position & CollectionViewScrollPositionTop)
        offset.y = frame.minY();
    else if (position & CollectionViewScrollPositionCenteredVertically)
        offset.y = frame.midY() - size.height / 2;
    else if (position & CollectionViewScrollPositionBottom)
        offset.y = frame.maxY() - size.height;
    if (position & CollectionViewScrollPositionLeft)
        offset.x = frame.minX();
    else if (position & CollectionViewScrollPositionCenteredHorizontally)
        offset.x = frame.midX() - size.width / 2;
    else if (position & CollectionViewScrollPositionRight)
        offset.x = frame.maxX() - size.width;
    // With no position asked for, it scrolls just to make the frame visible, which has its own
    // rule for the offset.
    if (position == CollectionViewScrollPositionNone) {
        scrollRectToVisible(frame, animated);
        return;
    }
    auto min = minimumContentOffset();
    auto max = maximumContentOffset();
    // An item near the end cannot always reach the place asked for: an offset of 350 with a
    // maximum of 300 becomes 300.
    offset = { std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y) };
    setContentOffset(offset, animated);
}

// --- Selection

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool, unsigned position)
{
    // Selection from code: the select and deselect delegate methods are not called, unlike in
    // userSelect(). No index path clears the whole selection, even when several items may be
    // selected.
    if (!m_allowsMultipleSelection || !indexPath) {
        // Works on a copy, because deselecting erases from the set being walked.
        for (auto const& p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            if (!indexPath || p != *indexPath)
                deselectItemAtIndexPath(p, false);
    }
    if (!indexPath)
        return;
    // The set holds the truth and the cell just shows it. An item off screen is selected here too,
    // and its cell gets the state from refreshCellState() when it is made.
    m_selected.insert(*indexPath);
    if (auto cell = cellForItemAtIndexPath(*indexPath))
        cell->setSelected(true);
    if (position != CollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(*indexPath, position, false);
}

void CollectionView::deselectItemAtIndexPath(IndexPath indexPath, bool)
{
    m_selected.erase(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

// --- Touches: the touched cell highlights after the content delay (or at
// once when touches are not delayed), a drag takes the highlight away, and
// a lift selects.

void CollectionView::touchesBegan(TouchSet const& touches, Event*)
{
    if (touches.empty() || !m_allowsSelection)
        return;
    auto p = touches.front()->locationInView(this);
    if (auto indexPath = indexPathForItemAtPoint(p))
        m_touch.begin(*indexPath, delaysContentTouches());
}

// Moving a finger changes nothing by itself; the highlight goes when the scroll view reports that
// a drag has begun.
void CollectionView::touchesMoved(TouchSet const&, Event*) { }

void CollectionView::touchesEnded(TouchSet const&, Event*)
{
    // Gives no index path when there is no touch left to act on, so a touch that became a drag
    // selects nothing.
    if (auto indexPath = m_touch.lift())
        userSelect(*indexPath);
}

void CollectionView::touchesCancelled(TouchSet const&, Event*) { cancelTouch(); }

void CollectionView::contentDragDidBegin() { cancelTouch(); }

void CollectionView::showHighlight(IndexPath indexPath, bool highlighted)
{
    // The cell may be off screen, in which case the delegate is still told.
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setHighlighted(highlighted);
    if (auto delegate = collectionDelegate()) {
        if (highlighted)
            delegate->didHighlightItemAtIndexPath(*this, indexPath);
        else
            delegate->didUnhighlightItemAtIndexPath(*this, indexPath);
    }
}

void CollectionView::userSelect(IndexPath indexPath)
{
    // Keeps this view alive to the end, as a delegate callback may drop the last other reference
    // to it.
    auto self = shared_from_this();
    auto delegate = collectionDelegate();
    // Tapping a selected item deselects it when several may be selected. In single selection it
    // stays selected and the delegate hears of the selection again.
    bool deselect = m_allowsMultipleSelection && m_selected.contains(indexPath);
    bool allowed = !delegate
        || (deselect ? delegate->shouldDeselectItemAtIndexPath(*this, indexPath)
                     : delegate->shouldSelectItemAtIndexPath(*this, indexPath));
    // The touch is over whether or not the delegate allows the change, so this comes before the
    // early return.
    cancelTouch();
    if (!allowed)
        return;
    if (deselect) {
        deselectItemAtIndexPath(indexPath, true);
        if (delegate)
            delegate->didDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    // The others go first, so the delegate hears of the deselections before the new selection.
    if (!m_allowsMultipleSelection)
        for (auto const& p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            if (p != indexPath) {
                deselectItemAtIndexPath(p, true);
                if (delegate)
                    delegate->didDeselectItemAtIndexPath(*this, p);
            }
    m_selected.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
    if (delegate)
        delegate->didSelectItemAtIndexPath(*this, indexPath);
}

// --- Batch updates

void CollectionView::record(CollectionViewUpdateItem item)
{
    // Inside a batch the change waits with the others; outside, it makes a batch of one and is
    // applied at once.
    if (m_batch) {
        m_batch->items.push_back(item);
        return;
    }
    Batch batch;
    batch.items.push_back(item);
    applyBatch(std::move(batch), {});
}

void CollectionView::insertItemsAtIndexPaths(std::vector<IndexPath> const& indexPaths)
{
    // Outside a batch, performBatchUpdates() opens one and calls this method again, which then
    // takes this branch. The path { -1, -1 } means the change has no place on that side: an insert
    // has no old one, a delete no new one.
    if (m_batch) {
        for (auto p : indexPaths)
            m_batch->items.push_back({ CollectionUpdateAction::Insert, { -1, -1 }, p });
        return;
    }
    performBatchUpdates([&] { insertItemsAtIndexPaths(indexPaths); });
}

void CollectionView::deleteItemsAtIndexPaths(std::vector<IndexPath> const& indexPaths)
{
    if (m_batch) {
        for (auto p : indexPaths)
            m_batch->items.push_back({ CollectionUpdateAction::Delete, p, { -1, -1 } });
        return;
    }
    performBatchUpdates([&] { deleteItemsAtIndexPaths(indexPaths); });
}

void CollectionView::reloadItemsAtIndexPaths(std::vector<IndexPath> const& indexPaths)
{
    if (m_batch) {
        // The same path on both sides counts as one removed and one added, so the number of items
        // stays the same but the old view goes and a new one is asked for.
        for (auto p : indexPaths)
            m_batch->items.push_back({ CollectionUpdateAction::Reload, p, p });
        return;
    }
    performBatchUpdates([&] { reloadItemsAtIndexPaths(indexPaths); });
}

void CollectionView::moveItemAtIndexPath(IndexPath from, IndexPath to)
{
    record({ CollectionUpdateAction::Move, from, to });
}

void CollectionView::insertSections(std::vector<long> const& sections)
{
    if (m_batch) {
        // An item of -1 stands for the section as a whole.
        for (auto s : sections)
            m_batch->items.push_back({ CollectionUpdateAction::Insert, { -1, -1 }, { s, -1 } });
        return;
    }
    performBatchUpdates([&] { insertSections(sections); });
}

void CollectionView::deleteSections(std::vector<long> const& sections)
{
    if (m_batch) {
        for (auto s : sections)
            m_batch->items.push_back({ CollectionUpdateAction::Delete, { s, -1 }, { -1, -1 } });
        return;
    }
    performBatchUpdates([&] { deleteSections(sections); });
}

void CollectionView::performBatchUpdates(std::function<void()> const& updates, std::function<void(bool)> completion)
{
    UI_MAIN_THREAD();
    // The old state must be the one on screen before the changes are read.
    if (m_needsReload || !m_counts.isRead()) {
        // Carries out what is pending while the data source still has its old content. Once the
        // updates block has run, the old counts can no longer be read from it.
        layoutIfNeeded();
        if (!m_counts.isRead())
            readCounts();
    }
    // The inner changes join the outer batch and are applied when that one closes. The inner
    // completion goes to an empty animation of no length, not to the batch's own.
    if (m_batch) {
        // Nested: one batch.
        ++m_batchDepth;
        if (updates)
            updates();
        --m_batchDepth;
        if (completion)
            View::animate(
                0, [] {}, std::move(completion));
        return;
    }
    m_batch.emplace();
    if (updates)
        updates();
    // Taken out and reset before it is applied, so that an update called from a delegate or data
    // source method starts a batch of its own and does not add to this one.
    auto batch = std::move(*m_batch);
    m_batch.reset();
    applyBatch(std::move(batch), std::move(completion));
}

namespace {

    // What a batch's changes say, before they are checked against the counts.
    struct BatchChanges {
        // Deleted sections and removed items are numbered as before the batch, inserted and added
        // ones as after it. Being sets, they count a change named twice once.
        std::set<long> deletedSections, insertedSections;
        std::map<long, std::set<long>> removed; // by old section
        std::map<long, std::set<long>> added; // by new section
        bool valid = true;
    };

    bool outOfRange(IndexPath path, std::vector<long> const& counts)
    {
        // The section is tested first, which keeps the index into the counts in range. An item of
        // -1 means the whole section and passes. Callers leave out negative sections.
        return path.section >= static_cast<long>(counts.size())
            || (path.item >= 0 && path.item >= counts[static_cast<std::size_t>(path.section)]);
    }

    BatchChanges collectChanges(std::vector<CollectionViewUpdateItem> const& items, std::vector<long> const& oldCounts,
        std::vector<long> const& newCounts)
    {
        BatchChanges changes;
        // A move has both paths, so it goes into removed at its old place and into added at its
        // new one, just like a reload.
        for (auto const& u : items) {
            auto const& from = u.indexPathBeforeUpdate;
            auto const& to = u.indexPathAfterUpdate;
            bool hasFrom = from.section >= 0;
            bool hasTo = to.section >= 0;
            if (hasFrom && from.item < 0)
                changes.deletedSections.insert(from.section);
            else if (hasFrom)
                changes.removed[from.section].insert(from.item);
            if (hasTo && to.item < 0)
                changes.insertedSections.insert(to.section);
            else if (hasTo)
                changes.added[to.section].insert(to.item);
            // Old paths are checked against the old counts and new paths against the new ones; one
            // bad path spoils the batch.
            if ((hasFrom && outOfRange(from, oldCounts)) || (hasTo && outOfRange(to, newCounts)))
                changes.valid = false;
        }
        return changes;
    }

    // Old section -> new; null when the sections left and inserted do not
    // make the new number.
    std::optional<std::map<long, long>> mapSections(BatchChanges const& changes, long oldSections, long newSections)
    {
        std::map<long, long> sections;
        long next = 0;
        // Kept sections fill the numbers that inserted ones do not take, in their old order. With
        // 4 sections, section 1 deleted and one inserted at 0, the old 0, 2 and 3 become 1, 2 and
        // 3, and next ends at 4, the new number.
        for (long s = 0; s < oldSections; ++s) {
            if (changes.deletedSections.contains(s))
                continue;
            while (changes.insertedSections.contains(next))
                ++next;
            sections[s] = next++;
        }
        // Counts sections inserted at the end, which no kept section has stepped over.
        while (changes.insertedSections.contains(next))
            ++next;
        if (next != newSections)
            return std::nullopt;
        return sections;
    }

    // Old item -> new in each kept section; null when a section's survivors
    // do not make its new count.
    std::optional<std::map<IndexPath, IndexPath>> mapItems(BatchChanges const& changes,
        std::map<long, long> const& sections, std::vector<long> const& oldCounts, std::vector<long> const& newCounts)
    {
        // Static, because the lambda returns a reference that must outlive the call.
        static std::set<long> const none;
        auto in = [](std::map<long, std::set<long>> const& by, long section) -> std::set<long> const& {
            auto it = by.find(section);
            return it == by.end() ? none : it->second;
        };
        std::map<IndexPath, IndexPath> items;
        for (auto [oldS, newS] : sections) {
            auto const& r = in(changes.removed, oldS);
            auto const& a = in(changes.added, newS);
            long const oldCount = oldCounts[static_cast<std::size_t>(oldS)];
            long survivors = oldCount - static_cast<long>(r.size());
            // What is left of the old items must equal the new count less the added ones. Going
            // from 5 items to 5 with one removed and one added gives 4 on both sides; a data
            // source that still reports other numbers fails here.
            if (survivors != newCounts[static_cast<std::size_t>(newS)] - static_cast<long>(a.size()))
                return std::nullopt;
            long j = 0;
            // Survivors keep their order and skip the added places. With 5 items, item 1 removed
            // and one added at 0, the old 0, 2, 3 and 4 become 1, 2, 3 and 4.
            for (long i = 0; i < oldCount; ++i) {
                if (r.contains(i))
                    continue;
                while (a.contains(j))
                    ++j;
                items[{ oldS, i }] = { newS, j++ };
            }
        }
        return items;
    }

}

struct CollectionView::BatchMapping {
    std::map<long, long> sections;
    std::map<IndexPath, IndexPath> items;

    // Null for a batch that does not bear out the data source's new counts.
    static std::optional<BatchMapping> of(std::vector<CollectionViewUpdateItem> const& updates,
        std::vector<long> const& oldCounts, std::vector<long> const& newCounts)
    {
        // Ranges are checked before the maps are made, and the section map before the item map,
        // because mapItems() uses the kept sections as indexes into both counts.
        auto changes = collectChanges(updates, oldCounts, newCounts);
        if (!changes.valid)
            return std::nullopt;
        auto sections = mapSections(changes, static_cast<long>(oldCounts.size()), static_cast<long>(newCounts.size()));
        if (!sections)
            return std::nullopt;
        // A move counts as removed and added in here, so its item is not in this map until the
        // loop below puts it in.
        auto items = mapItems(changes, *sections, oldCounts, newCounts);
        if (!items)
            return std::nullopt;
        // Items that moved keep their views.
        for (auto const& u : updates)
            if (u.updateAction == CollectionUpdateAction::Move)
                (*items)[u.indexPathBeforeUpdate] = u.indexPathAfterUpdate;
        // Inserted sections must hold only new items.
        for (auto s : changes.insertedSections)
            if (s < 0 || s >= static_cast<long>(newCounts.size()))
                return std::nullopt;
        return BatchMapping { std::move(*sections), std::move(*items) };
    }
};

// The views to animate to their new attributes, and those to pool after.
struct CollectionView::BatchAnimation {
    // The view and the attributes it should have when the animation ends.
    struct Change {
        std::shared_ptr<CollectionReusableView> view;
        std::shared_ptr<CollectionViewLayoutAttributes> to;
    };
    std::vector<Change> moves, appearing, disappearing;
    // Views that are no longer in m_visible but stay on screen until the animation is over.
    std::vector<std::pair<ElementKey, std::shared_ptr<CollectionReusableView>>> retireKeys;
};

void CollectionView::applyBatch(Batch batch, std::function<void(bool)> completion)
{
    auto self = shared_from_this();
    // Copied before readCounts() replaces them, as the mapping needs both sets.
    std::vector<long> oldCounts = m_counts.all();
    readCounts();
    auto mapping = BatchMapping::of(batch.items, oldCounts, m_counts.all());
    if (!mapping) {
        core::log::error(
            "ui: the batch of {} changes does not match the data source's new counts; reloading", batch.items.size());
        // Without a mapping nobody can tell which items the selected paths now mean. The
        // completion is still run, so a caller waiting for it is not left hanging.
        m_selected.clear();
        reloadData();
        if (completion)
            View::animate(
                0, [] {}, std::move(completion));
        return;
    }

    // The touched path is in the old numbering and would point at another item after the mapping.
    cancelTouch();
    std::set<IndexPath> selected;
    for (auto const& p : m_selected)
        if (auto it = mapping->items.find(p); it != mapping->items.end())
            selected.insert(it->second);
    m_selected = std::move(selected);

    relayoutForBatch(batch.items);
    animateBatch(placeAfterBatch(*mapping), std::move(completion));
}

void CollectionView::relayoutForBatch(std::vector<CollectionViewUpdateItem> const& items)
{
    // The layout hears of the changes before it is invalidated, while it can still look at the old
    // arrangement.
    m_layout->prepareForCollectionViewUpdates(items);
    m_layout->invalidateLayout();
    m_layout->prepareIfNeeded();
    setContentSize(m_layout->collectionViewContentSize());
    auto offset = contentOffset();
    auto min = minimumContentOffset();
    auto max = maximumContentOffset();
    // Deleting items can leave the offset beyond the new end. It is put right before the views are
    // placed, because placeAfterBatch() asks the layout for what the bounds cover.
    setContentOffset({ std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y) });
}

// Sorts the views on screen and the elements now wanted into those that move, appear and
// disappear, and builds the new m_visible. Views that stay are not given their new frames here but
// in animateBatch(), so that they travel from where they are.
CollectionView::BatchAnimation CollectionView::placeAfterBatch(BatchMapping const& mapping)
{
    // Re-key what is on screen; what has no new place disappears.
    auto old = std::move(m_visible);
    m_visible.clear();
    std::vector<std::pair<ElementKey, Visible>> leaving;
    std::vector<std::pair<ElementKey, Visible>> staying;
    for (auto& [key, v] : old) {
        std::optional<IndexPath> to;
        if (key.category == CollectionElementCategory::Cell) {
            if (auto it = mapping.items.find(key.indexPath); it != mapping.items.end())
                to = it->second;
        } else if (auto it = mapping.sections.find(key.indexPath.section); it != mapping.sections.end()) {
            // Headers and the like follow their section and keep their item number.
            to = IndexPath { it->second, key.indexPath.item };
        }
        if (to)
            staying.push_back({ ElementKey { key.category, key.kind, *to }, std::move(v) });
        else
            leaving.push_back({ key, std::move(v) });
    }
    auto newList = m_layout->layoutAttributesForElementsInRect(bounds());
    std::map<ElementKey, std::shared_ptr<CollectionViewLayoutAttributes>> wanted;
    for (auto const& a : newList)
        if (a && a->category != CollectionElementCategory::DecorationView)
            wanted[{ a->category, a->representedElementKind, a->indexPath }] = a;

    BatchAnimation animation;
    for (auto& [key, v] : staying) {
        std::shared_ptr<CollectionViewLayoutAttributes> a;
        // An element that stays but is no longer in the bounds has no entry here, so the layout is
        // asked for it by its new path, to give the view a place to move to.
        if (auto it = wanted.find(key); it != wanted.end())
            a = it->second;
        else
            a = key.category == CollectionElementCategory::Cell
                ? m_layout->layoutAttributesForItemAtIndexPath(key.indexPath)
                : m_layout->layoutAttributesForSupplementaryViewOfKind(key.kind, key.indexPath);
        if (!a) {
            // The layout has no place for it any more, so it is treated like an element that was
            // removed.
            leaving.push_back({ key, std::move(v) });
            continue;
        }
        animation.moves.push_back({ v.view, a });
        if (!wanted.contains(key)) {
            // Moves off screen: animate there, then pool it.
            animation.retireKeys.push_back({ key, v.view });
            continue;
        }
        // Stored with the new attributes although the view still shows the old ones; the animation
        // closes the gap.
        m_visible.emplace(key, Visible { v.view, a });
    }
    // Appearing elements start from their initial attributes.
    auto delegate = collectionDelegate();
    for (auto const& [key, a] : wanted) {
        if (m_visible.contains(key))
            continue;
        auto view = makeView(*a);
        if (!view)
            continue;
        bool isCell = key.category == CollectionElementCategory::Cell;
        std::shared_ptr<CollectionViewLayoutAttributes> initial;
        if (isCell)
            initial = m_layout->initialLayoutAttributesForAppearingItemAtIndexPath(key.indexPath);
        else
            initial = m_layout->initialLayoutAttributesForAppearingSupplementaryElementOfKind(key.kind, key.indexPath);
        if (!initial) {
            // Without starting attributes from the layout, the element fades in at its final
            // place. A copy, because the original holds the values to animate to.
            initial = a->copy();
            initial->alpha = 0;
        }
        // The start must take effect at once, even if the batch was made inside an animation
        // block, or there would be nothing to animate from.
        View::performWithoutAnimation([&] { apply(*view, initial); });
        if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()))
            refreshCellState(*cell, key.indexPath);
        m_visible.emplace(key, Visible { view, a });
        animation.appearing.push_back({ view, a });
        if (delegate) {
            if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()))
                delegate->willDisplayCell(*this, *cell, key.indexPath);
            else
                delegate->willDisplaySupplementaryView(*this, *view, key.kind, key.indexPath);
        }
    }
    if (!animation.appearing.empty())
        orderByZIndex();
    for (auto& [key, v] : leaving) {
        bool isCell = key.category == CollectionElementCategory::Cell;
        std::shared_ptr<CollectionViewLayoutAttributes> final;
        if (isCell)
            final = m_layout->finalLayoutAttributesForDisappearingItemAtIndexPath(key.indexPath);
        else
            final = m_layout->finalLayoutAttributesForDisappearingSupplementaryElementOfKind(key.kind, key.indexPath);
        if (!final && v.attributes) {
            // Likewise, a view the layout has no final attributes for fades out where it stands.
            final = v.attributes->copy();
            final->alpha = 0;
        }
        if (final)
            animation.disappearing.push_back({ v.view, final });
        // Pooled later, even when there is nothing to animate it to.
        animation.retireKeys.push_back({ key, v.view });
    }
    return animation;
}

void CollectionView::animateBatch(BatchAnimation animation, std::function<void(bool)> completion)
{
    // The completion must not keep the collection view alive for the length of the animation.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    // Held on its own, so the layout that was told of the updates is the one told of their end,
    // even if another has been set meanwhile.
    auto layout = m_layout;
    View::animate(
        updateAnimationDuration, 0, AnimationOptionNone,
        [&] {
            // This block captures by reference and relies on being run before animate() returns.
            for (auto const& c : animation.moves)
                apply(*c.view, c.to);
            for (auto const& c : animation.appearing)
                apply(*c.view, c.to);
            for (auto const& c : animation.disappearing)
                apply(*c.view, c.to);
        },
        [weak, layout, retireKeys = std::move(animation.retireKeys), completion](bool finished) {
            auto self = std::static_pointer_cast<CollectionView>(weak.lock());
            if (self) {
                for (auto const& [key, view] : retireKeys) {
                    // Carries the attributes the view has now, though retire() works from the key
                    // and the view. The pool is picked by the attributes stored on the view.
                    Visible v { view, view->layoutAttributes() };
                    // A view that came back on screen meanwhile stays.
                    bool shown = false;
                    for (auto const& [k, on] : self->m_visible)
                        if (on.view == view)
                            shown = true;
                    // Retiring a view that is shown again would hide it and let a second element
                    // take it from the pool.
                    if (!shown)
                        self->retire(key, v);
                }
                layout->finalizeCollectionViewUpdates();
                // The bounds may have moved during the animation, so one more pass brings the
                // shown views in line.
                self->setNeedsLayout();
            }
            // Runs even if the collection view is gone by then.
            if (completion)
                completion(finished);
        });
}

}
