/*
 * Tests CollectionView with a custom layout, ColumnLayout, and with the flow layout, from first
 * display through scrolling, reloads, batch updates and touches. Fixture registers the classes,
 * connects a Source as both data source and delegate, and runs the loop once, so a test starts
 * with cells on screen. Source labels and colours the cells and logs the delegate calls; Cell
 * counts its reuses and keeps the hue that its layout attributes carry. After changing Source's
 * counts a test must call reloadData or send batch updates, and then let a layout happen, before
 * it reads cells.
 */
#include "platform/ui/CollectionView.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <set>

using namespace ui;

namespace {

// Attributes with a field of their own, as a custom layout subclasses them.
struct TintedAttributes : CollectionViewLayoutAttributes {
    // Travels from the layout to Cell::applyLayoutAttributes, which shows that attributes of a
    // subclass reach the cell whole.
    double hue = 0;
    std::shared_ptr<CollectionViewLayoutAttributes> copy() const override
    {
        // Has to build the derived type: a copy made as the base class would lose the hue, and the
        // cast in Cell::applyLayoutAttributes would fail.
        return std::make_shared<TintedAttributes>(*this);
    }
    bool isEqual(CollectionViewLayoutAttributes const& other) const override
    {
        auto const* o = dynamic_cast<TintedAttributes const*>(&other);
        // Attributes of another type are unequal, and so are two that differ in hue alone, even
        // when frame, alpha and the rest match.
        return o && o->hue == hue && CollectionViewLayoutAttributes::isEqual(other);
    }
};

// One column of 100-point rows under a 30-point header per section; items
// disappear by shrinking to the left.
struct ColumnLayout : CollectionViewLayout {
    // Indexed by section, then by item. The headers list runs parallel to it with one entry per
    // section, which the lookups below rely on.
    std::vector<LayoutAttributesList> items;
    LayoutAttributesList headers;
    double height = 0;
    int prepared = 0;
    // The updates of the latest batch, kept for the tests to read.
    std::vector<CollectionViewUpdateItem> updates;

    // Builds all attributes anew from the data source's counts, walking down with y. The query
    // methods below only read these lists, so they answer for the counts of the last call.
    void prepareLayout() override
    {
        ++prepared;
        items.clear();
        headers.clear();
        double y = 0;
        auto* cv = collectionView();
        // Without a collection view the loop doesn't run, and the layout is empty with height 0.
        for (long s = 0; cv && s < cv->numberOfSections(); ++s) {
            auto h = CollectionViewLayoutAttributes::forSupplementaryView("header", IndexPath::forItem(0, s));
            h->frame = { 0, y, 300, 30 };
            // Puts headers over the cells; the test of view order below depends on it.
            h->zIndex = 1;
            headers.push_back(h);
            y += 30;
            items.emplace_back();
            for (long i = 0; i < cv->numberOfItemsInSection(s); ++i) {
                auto a = std::make_shared<TintedAttributes>();
                a->indexPath = IndexPath::forItem(i, s);
                a->frame = { 0, y, 300, 100 };
                // Repeats every ten items: item 1 gets 0.1, item 10 gets 0 again.
                a->hue = static_cast<double>(i % 10) / 10;
                items.back().push_back(a);
                y += 100;
            }
        }
        // One section of 20 items ends at 30 + 20 * 100 = 2030.
        height = y;
    }
    gfx::Size collectionViewContentSize() const override { return { 300, height }; }
    LayoutAttributesList layoutAttributesForElementsInRect(gfx::Rect rect) const override
    {
        LayoutAttributesList found;
        // A plain scan over all sections. Anything that overlaps the rect counts, so a row that is
        // only partly inside is returned too.
        for (std::size_t s = 0; s < items.size(); ++s) {
            if (headers[s]->frame.intersects(rect))
                found.push_back(headers[s]);
            for (auto const& a : items[s])
                if (a->frame.intersects(rect))
                    found.push_back(a);
        }
        return found;
    }
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath p) const override
    {
        // Null for a section outside the list, below zero or past the end; the item is checked the
        // same way before it is used as an index.
        if (p.section < 0 || p.section >= static_cast<long>(items.size()))
            return nullptr;
        auto const& list = items[static_cast<std::size_t>(p.section)];
        return p.item >= 0 && p.item < static_cast<long>(list.size()) ? list[static_cast<std::size_t>(p.item)]
                                                                      : nullptr;
    }
    // The kind isn't looked at, since this layout has just one supplementary view per section, and
    // the item number is ignored too.
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        std::string const&, IndexPath p) const override
    {
        return p.section >= 0 && p.section < static_cast<long>(headers.size())
            ? headers[static_cast<std::size_t>(p.section)]
            : nullptr;
    }
    void prepareForCollectionViewUpdates(std::vector<CollectionViewUpdateItem> const& u) override { updates = u; }
    // Gives the same answer for any path: small, transparent and beyond the left edge. The batch
    // update test looks for exactly these values on the deleted cell.
    std::shared_ptr<CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(
        IndexPath) const override
    {
        auto a = std::make_shared<TintedAttributes>();
        a->frame = { -300, 0, 10, 10 };
        a->alpha = 0;
        return a;
    }
};

struct Cell : CollectionViewCell {
    using CollectionViewCell::CollectionViewCell;
    int reused = 0;
    // Starts at -1, a value ColumnLayout can't produce, so a cell that never got tinted attributes
    // can be told apart from one with hue 0.
    double hue = -1;
    std::shared_ptr<Label> label;
    void prepareForReuse() override { ++reused; }
    void applyLayoutAttributes(CollectionViewLayoutAttributes const& a) override
    {
        // Plain attributes, such as those of the flow layout, fail the cast and leave the hue as
        // it is.
        if (auto const* t = dynamic_cast<TintedAttributes const*>(&a))
            hue = t->hue;
    }
};

struct Source : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
    std::vector<long> counts { 20 };
    int made = 0;
    std::vector<std::string> calls;
    // May be left empty. Then, as when it returns nullopt, no size is given and the flow layout
    // uses its own item size.
    std::function<std::optional<gfx::Size>(IndexPath)> size;
    bool headers = true;
    // Names the reuse pool for headers; a test that switches it must register a class under the
    // new name before the next layout.
    std::string headerIdentifier = "head";

    long numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<long>(counts.size()); }
    long numberOfItemsInSection(CollectionView&, long s) override { return counts[static_cast<std::size_t>(s)]; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, IndexPath p) override
    {
        // The static cast holds because Fixture registers Cell under "cell"; another class under
        // that name would need a change here.
        auto cell = std::static_pointer_cast<Cell>(cv.dequeueReusableCell("cell", p));
        // A cell from the reuse pool already has its label, so the counter rises once per cell
        // object and not once per item shown. That is what the reuse tests limit.
        if (!cell->label) {
            ++made;
            cell->label = core::make<Label>(gfx::Rect { 4, 4, 92, 20 });
            cell->label->setFont(text::Font::boldSystemFont(13));
            cell->label->setTextColor(gfx::Color::whiteColor());
            cell->contentView().addSubview(cell->label);
        }
        // Set on each call, new cell or reused, because a reused one still shows the text of its
        // former item.
        cell->label->setText(std::to_string(p.section) + "." + std::to_string(p.item));
        // Steps of 37 keep neighbours apart in colour: items 0 to 3 get 0, 0.37, 0.74 and 0.11.
        double hue = static_cast<double>((p.item * 37) % 100) / 100;
        cell->setBackgroundColor(gfx::Color(0.2 + 0.6 * hue, 0.35, 0.8 - 0.5 * hue));
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& cv, std::string const& kind, IndexPath p) override
    {
        auto v = cv.dequeueReusableSupplementaryView(kind, headerIdentifier, p);
        v->setBackgroundColor(gfx::Color::white(0.85));
        return v;
    }
    // Writes a path as section.item, so "0.1" in the expected calls is item 1 of section 0, the
    // same text as on the cell's label.
    std::string at(IndexPath p) { return std::to_string(p.section) + "." + std::to_string(p.item); }
    bool shouldHighlightItemAtIndexPath(CollectionView&, IndexPath p) override
    {
        calls.push_back("shouldHighlight " + at(p));
        return true;
    }
    void didHighlightItemAtIndexPath(CollectionView&, IndexPath p) override
    {
        calls.push_back("didHighlight " + at(p));
    }
    void didUnhighlightItemAtIndexPath(CollectionView&, IndexPath p) override
    {
        calls.push_back("didUnhighlight " + at(p));
    }
    bool shouldSelectItemAtIndexPath(CollectionView&, IndexPath p) override
    {
        calls.push_back("shouldSelect " + at(p));
        return true;
    }
    void didSelectItemAtIndexPath(CollectionView&, IndexPath p) override { calls.push_back("didSelect " + at(p)); }
    void didDeselectItemAtIndexPath(CollectionView&, IndexPath p) override { calls.push_back("didDeselect " + at(p)); }
    void didEndDisplayingCell(CollectionView&, CollectionViewCell&, IndexPath p) override
    {
        calls.push_back("didEndDisplaying " + at(p));
    }
    std::optional<gfx::Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, IndexPath p) override
    {
        return size ? size(p) : std::nullopt;
    }
    std::optional<gfx::Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, long) override
    {
        // Only the height counts for a layout that scrolls down; the flow test finds the header as
        // wide as the collection, not 0.
        return headers ? std::optional<gfx::Size>({ 0, 40 }) : std::nullopt;
    }
};

struct Fixture {
    ui::testing::Harness h;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<CollectionView> cv;
    Fixture(std::shared_ptr<CollectionViewLayout> layout, gfx::Rect frame = { 100, 100, 300, 400 })
    {
        cv = core::make<CollectionView>(frame, std::move(layout));
        cv->registerCellClass<Cell>("cell");
        // The class is registered for both kinds in use: "header" for ColumnLayout, and the
        // section header kind for the flow layout. Registration comes before the first layout,
        // which already dequeues.
        cv->registerSupplementaryViewClass<CollectionReusableView>("header", "head");
        cv->registerSupplementaryViewClass<CollectionReusableView>(CollectionElementKindSectionHeader, "head");
        cv->setDataSource(source);
        cv->setDelegate(source);
        h.window().addSubview(cv);
        // Runs the first layout, so tests find cells as soon as the fixture is built.
        h.runUntilIdle();
    }
    // Gives item numbers without their section, so it suits only tests with one section.
    std::vector<long> visibleItems()
    {
        std::vector<long> items;
        for (auto p : cv->indexPathsForVisibleItems())
            items.push_back(p.item);
        return items;
    }
};

}

TEST(CollectionView, ACustomLayoutDrivesCellsAndHeadersWithReuse)
{
    auto layout = std::make_shared<ColumnLayout>();
    Fixture f(layout);
    // 400 points: the header (30) and rows 0-3.
    EXPECT_EQ(f.visibleItems(), (std::vector<long> { 0, 1, 2, 3 }));
    ASSERT_NE(f.cv->supplementaryViewForElementKind("header", IndexPath::forItem(0, 0)), nullptr);
    // 30 for the header and 20 rows of 100.
    EXPECT_EQ(f.cv->contentSize(), (gfx::Size { 300, 2030 }));
    auto first = std::static_pointer_cast<Cell>(f.cv->cellForItemAtIndexPath(IndexPath::forItem(1, 0)));
    ASSERT_NE(first, nullptr);
    // Row 1 lies below the header and row 0: 30 + 100 = 130.
    EXPECT_EQ(first->frame(), (gfx::Rect { 0, 130, 300, 100 }));
    EXPECT_DOUBLE_EQ(first->hue, 0.1);
    // Item 10 exists but is off screen, so there is no cell to return.
    EXPECT_EQ(f.cv->cellForItemAtIndexPath(IndexPath::forItem(10, 0)), nullptr);

    // Scrolling in 40-point steps to the end keeps the visible set in step
    // and makes no more cells than fit at once.
    for (double y = 40; y <= 1630; y += 40) {
        f.cv->setContentOffset({ 0, y });
        // Forces the layout now; the offset alone doesn't bring the cells up to date within this
        // loop.
        f.cv->layoutIfNeeded();
        auto items = f.visibleItems();
        ASSERT_FALSE(items.empty());
        // Row i covers 30 + 100 * i to 130 + 100 * i. At y = 240 this gives 210 / 100, cut to 2,
        // and row 2 does cover 230 to 330. Multiples of 40 never fall on a row's edge, so there is
        // no tie to settle.
        long expectFirst = static_cast<long>(std::max(0.0, (y - 30) / 100));
        EXPECT_EQ(items.front(), expectFirst) << y;
        for (auto const& cell : f.cv->visibleCells()) {
            auto p = f.cv->indexPathForCell(*cell);
            ASSERT_TRUE(p);
            EXPECT_EQ(cell->frame(), layout->layoutAttributesForItemAtIndexPath(*p)->frame);
            EXPECT_FALSE(cell->isHidden());
        }
    }
    // 400 points can touch at most five rows of 100, so six leaves room for one spare.
    EXPECT_LE(f.source->made, 6);
    // This cell first showed item 1, which has long scrolled away, so it must have gone through
    // the pool.
    EXPECT_GT(first->reused + 0, 0);
    EXPECT_EQ(f.cv->supplementaryViewForElementKind("header", IndexPath::forItem(0, 0)), nullptr);
    EXPECT_NE(std::find(f.source->calls.begin(), f.source->calls.end(), "didEndDisplaying 0.0"), f.source->calls.end());

    // reloadData is lazy: the old cells stay until the next layout.
    f.source->counts = { 3 };
    f.cv->reloadData();
    EXPECT_FALSE(f.cv->visibleCells().empty());
    // The collection keeps the old count with the old cells, although the source already answers
    // 3. Both change together in the next layout.
    EXPECT_EQ(f.cv->numberOfItemsInSection(0), 20);
    f.h.runUntilIdle();
    EXPECT_EQ(f.cv->numberOfItemsInSection(0), 3);
    // The loop ended at 1600, the last multiple of 40 up to 1630. The content is now only 30 + 3 *
    // 100 = 330 high, so no row is in view and no cell is left.
    EXPECT_EQ(f.cv->contentOffset().y, 1600); // the offset is the caller's to fix
    EXPECT_TRUE(f.cv->visibleCells().empty());
    f.cv->setContentOffset({});
    f.h.runUntilIdle();
    EXPECT_EQ(f.visibleItems(), (std::vector<long> { 0, 1, 2 }));
}

// A cell class registered as a supplementary view (the front's interactive
// views are both) goes back to the pool it came from: scrolling to the end and
// back again reuses the headers instead of making new ones and keeping the
// old ones hidden in the tree for good.
TEST(CollectionView, ACellClassShownAsASupplementaryViewComesBackForReuse)
{
    auto layout = std::make_shared<ColumnLayout>();
    Fixture f(layout);
    f.cv->registerSupplementaryViewClass<Cell>("header", "cellHead");
    f.source->headerIdentifier = "cellHead";
    f.source->counts = { 6, 6, 6 };
    f.cv->reloadData();
    f.h.runUntilIdle();
    // Collects the distinct header objects by address over all passes, so a header made anew
    // instead of reused makes the set grow.
    std::set<View const*> headers;
    auto pass = [&] {
        // Each section is 30 + 6 * 100 = 630 high, 1890 in all, so a pass goes down to offset
        // 1480.
        for (double y = 0; y <= layout->height - 400; y += 40) {
            f.cv->setContentOffset({ 0, y });
            f.cv->layoutIfNeeded();
            for (long s = 0; s < 3; ++s)
                if (auto v = f.cv->supplementaryViewForElementKind("header", IndexPath::forItem(0, s))) {
                    EXPECT_NE(dynamic_cast<Cell*>(v.get()), nullptr);
                    headers.insert(v.get());
                }
        }
        // Back to the top, so that each pass counts its subviews at the same offset and the counts
        // can be compared.
        f.cv->setContentOffset({});
        f.cv->layoutIfNeeded();
        return f.cv->subviews().size();
    };
    auto afterFirst = pass();
    // The comma runs a second pass, drops its count and keeps that of the third. Views left hidden
    // in the tree by each pass would make it larger than the first.
    auto afterThird = (pass(), pass());
    EXPECT_EQ(afterThird, afterFirst);
    // At most two headers show at once in 400 points of 630-point sections.
    EXPECT_LE(headers.size(), 2u);
    // Counts only objects served as item cells, since the label is made in cellForItemAtIndexPath.
    // A Cell used just as a header isn't included.
    EXPECT_GT(f.source->made, 0);
    EXPECT_LE(f.source->made, 6);
}

// Views the collection shows keep z-index order among themselves, and a view
// the app laid over them (a floating header, say) stays above the cells and
// headers that come in as it scrolls.
TEST(CollectionView, CellsComingInStayUnderTheAppsOwnSubviews)
{
    auto layout = std::make_shared<ColumnLayout>();
    Fixture f(layout);
    f.source->counts = { 5, 5, 5, 5 };
    f.cv->reloadData();
    f.cv->layoutIfNeeded();
    // Added after the first cells exist, so it starts on top. Cells that come in later must be put
    // below it, not simply at the end of the subviews.
    auto floating = core::make<View>(gfx::Rect { 0, 0, 300, 40 });
    f.cv->addSubview(floating);
    // A view's position among the subviews, where a higher index is drawn above a lower one; -1 if
    // it isn't a child.
    auto indexOf = [&](View const* view) {
        auto const& children = f.cv->subviews();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == view)
                return static_cast<long>(i);
        return -1L;
    };
    int headersSeen = 0;
    // Four sections of 530 make 2120, less the 400 in view gives 1720. A step of 130 is longer
    // than a row, so new cells come in at each one.
    for (double y = 0; y <= 1720; y += 130) {
        SCOPED_TRACE(y);
        f.cv->setContentOffset({ 0, y });
        f.cv->layoutIfNeeded();
        // Read again at each offset, because views added below the floating one shift its index.
        long const above = indexOf(floating.get());
        long topCell = -1;
        for (auto const& cell : f.cv->visibleCells()) {
            EXPECT_LT(indexOf(cell.get()), above);
            topCell = std::max(topCell, indexOf(cell.get()));
        }
        for (long s = 0; s < 4; ++s)
            if (auto header = f.cv->supplementaryViewForElementKind("header", IndexPath::forItem(0, s))) {
                ++headersSeen;
                EXPECT_LT(indexOf(header.get()), above);
                EXPECT_GT(indexOf(header.get()), topCell) << "a header's z-index puts it over the cells";
            }
    }
    // Each of the four headers passes through the view at some step. Without this check the loop
    // could pass without having compared any.
    EXPECT_GE(headersSeen, 4);
}

TEST(CollectionView, FlowLayoutSpreadsFullLinesAndAsksTheDelegate)
{
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->setItemSize({ 100, 100 });
    flow->setSectionInset({ 10, 0, 20, 0 });
    Fixture f(flow, { 0, 0, 400, 600 });
    f.source->counts = { 5, 2 };
    // Only the second item of section 1 has a size of its own; the others fall back to the 100 by
    // 100 item size.
    f.source->size = [](IndexPath p) -> std::optional<gfx::Size> {
        if (p.section == 1 && p.item == 1)
            return gfx::Size { 100, 60 };
        return std::nullopt;
    };
    f.cv->reloadData();
    f.h.runUntilIdle();
    auto frame
        = [&](long s, long i) { return flow->layoutAttributesForItemAtIndexPath(IndexPath::forItem(i, s))->frame; };
    // Three fit a 400-point line with at least 10 between: spread to the ends.
    EXPECT_EQ(frame(0, 0), (gfx::Rect { 0, 50, 100, 100 }));
    // Three items leave 100 of the 400 points, which the two gaps share: x is 0, 150 and 300. A
    // fourth would need 430 points. The y of 50 is the 40-point header plus the top inset of 10.
    EXPECT_EQ(frame(0, 1), (gfx::Rect { 150, 50, 100, 100 }));
    EXPECT_EQ(frame(0, 2), (gfx::Rect { 300, 50, 100, 100 }));
    // The last line keeps the minimum spacing.
    EXPECT_EQ(frame(0, 3), (gfx::Rect { 0, 160, 100, 100 }));
    // The second line starts at 50 + 100 + 10 = 160. With only two items it isn't spread, so this
    // one sits at 100 + 10 = 110.
    EXPECT_EQ(frame(0, 4), (gfx::Rect { 110, 160, 100, 100 }));
    // Section 1 starts after section 0's bottom inset; the short item is centred in its line.
    EXPECT_EQ(frame(1, 0), (gfx::Rect { 0, 330, 100, 100 }));
    // The line starts at 330 and is 100 high, so the 60-point item moves down by (100 - 60) / 2 =
    // 20.
    EXPECT_EQ(frame(1, 1), (gfx::Rect { 110, 350, 100, 60 }));
    // Last line's top 330, its height 100 and the bottom inset 20 make 450.
    EXPECT_EQ(f.cv->contentSize(), (gfx::Size { 400, 450 }));
    // The braces take the section first, while forItem takes the item first: this is the header of
    // section 1.
    auto header = flow->layoutAttributesForSupplementaryViewOfKind(CollectionElementKindSectionHeader, { 1, 0 });
    ASSERT_NE(header, nullptr);
    // Section 0 ends at 160 + 100 + 20 = 280.
    EXPECT_EQ(header->frame, (gfx::Rect { 0, 280, 400, 40 }));
    EXPECT_EQ(f.cv->visibleSupplementaryViewsOfKind(CollectionElementKindSectionHeader).size(), 2u);
    EXPECT_EQ(f.cv->indexPathForItemAtPoint({ 160, 60 }), IndexPath::forItem(1, 0));
    // x 120 falls in the gap between the first item, which ends at 100, and the second, which
    // starts at 150. A gap gives no path.
    EXPECT_FALSE(f.cv->indexPathForItemAtPoint({ 120, 60 }));

    // Horizontal: lines run down, sections go right.
    flow->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    // Headers and insets are dropped so that the positions below come from item size and spacing
    // alone.
    f.source->headers = false;
    flow->setSectionInset({});
    f.h.runUntilIdle();
    EXPECT_EQ(frame(0, 1), (gfx::Rect { 0, 110, 100, 100 }));
    // All five items fit one 600-point line with 540, and as it is also the last line it keeps the
    // minimum spacing: 3 * 110 = 330.
    EXPECT_EQ(frame(0, 5 - 2), (gfx::Rect { 0, 330, 100, 100 }));
}

TEST(CollectionView, BatchUpdatesMoveCellsThroughInitialAndFinalAttributes)
{
    auto layout = std::make_shared<ColumnLayout>();
    Fixture f(layout);
    auto doomed = f.cv->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
    auto kept = f.cv->cellForItemAtIndexPath(IndexPath::forItem(2, 0));
    // Selects an item behind the deleted one, to see that the selection moves with its item.
    f.cv->selectItemAtIndexPath(IndexPath::forItem(3, 0), false, CollectionViewScrollPositionNone);
    // Cleared so that the last entry read below can come only from the batch update.
    ui::Animator::shared().clearHistory();
    bool done = false;
    // Still 20, as one deletion and one insertion cancel out. The count after the batch must match
    // the old one with its updates applied, or the collection reloads.
    f.source->counts = { 20 };
    f.cv->performBatchUpdates(
        [&] {
            f.cv->deleteItemsAtIndexPaths({ IndexPath::forItem(1, 0) });
            f.cv->insertItemsAtIndexPaths({ IndexPath::forItem(5, 0) });
        },
        [&](bool finished) { done = finished; });
    // The layout has already been told of both updates when performBatchUpdates returns.
    ASSERT_EQ(layout->updates.size(), 2u);
    EXPECT_EQ(layout->updates[0].updateAction, CollectionUpdateAction::Delete);
    // The deleted cell took its final attributes; the kept one moved up a row.
    EXPECT_EQ(doomed->frame(), (gfx::Rect { -300, 0, 10, 10 }));
    EXPECT_EQ(doomed->alpha(), 0);
    // Item 2 stood at 230 and is item 1 now, at 130. These are model values, so they can be read
    // before the animation has run.
    EXPECT_EQ(kept->frame(), (gfx::Rect { 0, 130, 300, 100 }));
    EXPECT_EQ(f.cv->indexPathForCell(*kept), IndexPath::forItem(1, 0));
    // The selected item 3 became item 2 when the item before it was deleted.
    EXPECT_EQ(f.cv->indexPathsForSelectedItems(), (std::vector<IndexPath> { IndexPath::forItem(2, 0) }));
    ASSERT_FALSE(ui::Animator::shared().history().empty());
    EXPECT_EQ(ui::Animator::shared().history().back().duration, 0.3);
    EXPECT_FALSE(done);
    f.h.runUntil([&] { return done; });
    // The deleted cell stays shown while it animates out, and is hidden by the time the completion
    // has run.
    EXPECT_TRUE(doomed->isHidden());
    EXPECT_EQ(f.visibleItems(), (std::vector<long> { 0, 1, 2, 3 }));

    // Counts that do not add up reload instead of failing.
    f.source->counts = { 25 };
    // 20 less one is 19, not the 25 the source reports, so the update can't be animated as a
    // batch.
    f.cv->deleteItemsAtIndexPaths({ IndexPath::forItem(0, 0) });
    f.h.runUntilIdle();
    EXPECT_EQ(f.cv->numberOfItemsInSection(0), 25);
    EXPECT_EQ(f.visibleItems(), (std::vector<long> { 0, 1, 2, 3 }));
}

TEST(CollectionView, TouchesHighlightAfterTheDelayAndSelectAtTheLift)
{
    struct Case {
        char const* name;
        std::function<void(ui::testing::TouchScript&, gfx::Point)> touch;
        std::vector<std::string> calls;
    };
    std::vector<Case> cases = {
        { "tap", [](auto& t, gfx::Point p) { ASSERT_TRUE(t.tap(p)); },
            { "shouldHighlight 0.1", "didHighlight 0.1", "shouldSelect 0.1", "didUnhighlight 0.1", "didSelect 0.1" } },
        { "drag",
            [](auto& t, gfx::Point p) {
                // The finger moves before the highlight delay is over, so the gesture becomes a
                // scroll and the cell hears nothing.
                ASSERT_TRUE(t.drag(p, { p.x, p.y - 150 }, 0.3, 10));
            },
            {} },
        { "hold then drag",
            [](auto& t, gfx::Point p) {
                ASSERT_TRUE(t.longPress(p, 0.3));
                ASSERT_TRUE(t.drag(p, { p.x, p.y - 150 }, 0.3, 10));
            },
            // The hold selects at its lift; the drag that follows never highlights.
            { "shouldHighlight 0.1", "didHighlight 0.1", "shouldSelect 0.1", "didUnhighlight 0.1", "didSelect 0.1" } },
    };
    for (auto const& c : cases) {
        // A new fixture for each case, so that no selection, offset or logged call carries over to
        // the next.
        Fixture f(std::make_shared<ColumnLayout>());
        auto cell = f.cv->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
        auto p = ui::testing::Harness::centerOf(*cell);
        c.touch(f.h.touches(), p);
        // The touch calls only start the gestures; this plays them to the end, including any
        // highlight delay on the way.
        f.h.finishTouches();
        f.h.runUntilIdle();
        std::vector<std::string> calls;
        // Calls for cells that scroll out are skipped: they come from the drag's movement and say
        // nothing about highlight or selection.
        for (auto const& s : f.source->calls)
            if (s.rfind("didEndDisplaying", 0) != 0)
                calls.push_back(s);
        EXPECT_EQ(calls, c.calls) << c.name;
    }
    // The highlight waits for the delay while the finger rests.
    Fixture f(std::make_shared<ColumnLayout>());
    auto cell = f.cv->cellForItemAtIndexPath(IndexPath::forItem(2, 0));
    // The press lasts a full second, so the finger is still down at both checks below.
    ASSERT_TRUE(f.h.touches().longPress(ui::testing::Harness::centerOf(*cell), 1.0));
    // The two steps bracket the delay: no highlight after 0.1 seconds, a highlight after 0.2.
    f.h.advance(0.1);
    EXPECT_FALSE(cell->isHighlighted());
    f.h.advance(0.1);
    EXPECT_TRUE(cell->isHighlighted());
    f.h.finishTouches();
    // The lift takes the highlight away and leaves the selection in its place.
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
}

TEST(CollectionView, AGridRendersWithHeaders)
{
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->setItemSize({ 150, 110 });
    flow->setSectionInset({ 12, 12, 12, 12 });
    Fixture f(flow, { 0, 0, 1024, 768 });
    f.cv->setBackgroundColor(gfx::Color::whiteColor());
    f.source->counts = { 9, 14 };
    f.source->size = [](IndexPath p) -> std::optional<gfx::Size> {
        // Items 0, 3, 6 and so on are taller, so lines mix heights and the shorter items are
        // centred. This size replaces the item size set on the layout.
        return gfx::Size { 150, p.item % 3 == 0 ? 150.0 : 110.0 };
    };
    f.cv->reloadData();
    f.h.runUntilIdle();
    f.cv->selectItemAtIndexPath(IndexPath::forItem(4, 0), false, CollectionViewScrollPositionNone);
    // The test only needs the picture to be written; its content isn't compared here.
    auto path = f.h.writePNG("grid");
    ASSERT_TRUE(path);
    // A loose lower limit: six items of 150 with gaps of 10 take 950 of the 1000 points between
    // the insets, so the 9 and 14 items need two and three lines.
    EXPECT_GE(f.cv->visibleCells().size(), 16u);
}
