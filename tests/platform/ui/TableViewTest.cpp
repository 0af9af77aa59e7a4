/*
 * Tests the table view through a harness window: loading and reuse of cells, touch selection,
 * editing, batch updates, sticky headers and the table view controller. Most tests share a fixture
 * whose Rows object is data source and delegate at once: it supplies counts, heights and cells,
 * logs what the table reports as short strings, and changes its own lists when a delete or a move
 * is committed. A test acts by touch or by call, lets the run loop go idle where layout is
 * deferred, then compares names, frames and the log.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Section first, then row: row 1 of section 0 is "0.1". IndexPath::forRow takes them the other way
// round, as forRow(1, 0) for the same row.
std::string at(IndexPath p) { return std::to_string(p.section) + "." + std::to_string(p.row()); }

struct Cell : TableViewCell {
    using TableViewCell::TableViewCell;
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

// Rows named by their data, kept in per-section lists the edits change.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> data;
    std::vector<std::string> calls;
    int made = 0;
    int heightsAsked = 0;
    // Left empty, it makes the delegate answer nullopt and the table falls back to its own row
    // height.
    std::function<double(IndexPath)> height;
    bool movable = false;
    bool deleteOnCommit = true;
    // May be shorter than data; the sections beyond the end have no title.
    std::vector<std::optional<std::string>> headers, footers;

    long numberOfSectionsInTableView(TableView&) override { return static_cast<long>(data.size()); }
    long numberOfRowsInSection(TableView&, long s) override
    {
        return static_cast<long>(data[static_cast<std::size_t>(s)].size());
    }
    std::string const& name(IndexPath p) const
    {
        return data[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row())];
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tv, IndexPath p) override
    {
        // Takes a recycled cell first and makes one only if none is waiting, so made shows how
        // many cells the scrolling really cost.
        auto cell = tv.dequeueReusableCell("row");
        if (!cell) {
            ++made;
            cell = core::make<Cell>(TableViewCellStyle::Default, "row");
        }
        // Set on each call, because a recycled cell still holds the text of its former row.
        cell->textLabel()->setText(name(p));
        cell->setShowsReorderControl(true);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, long s) override
    {
        return static_cast<std::size_t>(s) < headers.size() ? headers[static_cast<std::size_t>(s)] : std::nullopt;
    }
    std::optional<std::string> titleForFooterInSection(TableView&, long s) override
    {
        return static_cast<std::size_t>(s) < footers.size() ? footers[static_cast<std::size_t>(s)] : std::nullopt;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath p) override
    {
        ++heightsAsked;
        return height ? std::optional<double>(height(p)) : std::nullopt;
    }
    bool canMoveRowAtIndexPath(TableView&, IndexPath) override { return movable; }
    void commitEditingStyle(TableView& tv, TableViewCellEditingStyle style, IndexPath p) override
    {
        calls.push_back(
            std::string("commit ") + (style == TableViewCellEditingStyle::Delete ? "delete " : "insert ") + at(p));
        // The list changes before the table is told: the table compares its updated row count with
        // the data source's, and a mismatch makes it reload instead of animating the deletion.
        if (deleteOnCommit && style == TableViewCellEditingStyle::Delete) {
            auto& rows = data[static_cast<std::size_t>(p.section)];
            rows.erase(rows.begin() + p.row());
            tv.deleteRowsAtIndexPaths({ p }, TableViewRowAnimation::Fade);
        }
    }
    void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override
    {
        calls.push_back("move " + at(from) + " -> " + at(to));
        auto& a = data[static_cast<std::size_t>(from.section)];
        // to counts rows after the removal, so erase comes before insert. Moving 0.0 to 0.2 in r0
        // r2 r3 r4 leaves r2 r3 r4, and inserting at 2 gives r2 r3 r0 r4. The name is copied
        // first, since erase destroys the element.
        auto moved = a[static_cast<std::size_t>(from.row())];
        a.erase(a.begin() + from.row());
        auto& b = data[static_cast<std::size_t>(to.section)];
        b.insert(b.begin() + to.row(), moved);
    }
    bool shouldHighlightRowAtIndexPath(TableView&, IndexPath p) override
    {
        calls.push_back("shouldHighlight " + at(p));
        return true;
    }
    void didHighlightRowAtIndexPath(TableView&, IndexPath p) override { calls.push_back("didHighlight " + at(p)); }
    void didUnhighlightRowAtIndexPath(TableView&, IndexPath p) override { calls.push_back("didUnhighlight " + at(p)); }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath p) override
    {
        // Logged before the refusal, so a refused row still shows a willSelect with nothing after
        // it.
        calls.push_back("willSelect " + at(p));
        if (name(p) == "locked")
            return std::nullopt;
        return p;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override { calls.push_back("didSelect " + at(p)); }
    std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, IndexPath p) override
    {
        calls.push_back("willDeselect " + at(p));
        return p;
    }
    void didDeselectRowAtIndexPath(TableView&, IndexPath p) override { calls.push_back("didDeselect " + at(p)); }
    // Hands over the log and empties it, so that each check sees only the calls since the one
    // before.
    std::vector<std::string> take()
    {
        auto c = calls;
        calls.clear();
        return c;
    }
};

// numbered(3, "b") gives b0, b1, b2; the number stays with the row as data when rows move, so a
// name tells where a row began.
std::vector<std::string> numbered(int n, std::string const& prefix = "r")
{
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(prefix + std::to_string(i));
    return rows;
}

class TableViewTest : public ::testing::Test {
protected:
    // Rows gets its data before it is attached, and the loop runs to idle so that the cells exist
    // when make returns. headers has to be filled in earlier still.
    void make(TableViewStyle style, std::vector<std::vector<std::string>> data)
    {
        rows->data = std::move(data);
        table = core::make<TableView>(gfx::Rect { 0, 0, 1024, 768 }, style);
        table->setDataSource(rows);
        table->setDelegate(rows);
        h.window().addSubview(table);
        h.window().makeKeyAndVisible();
        h.runUntilIdle();
    }
    std::vector<std::string> visibleNames() const
    {
        std::vector<std::string> names;
        for (auto const& c : table->visibleCells())
            names.push_back(c->textLabel()->text());
        return names;
    }
    // The rect is in the table's content coordinates; converting to a null view gives the window
    // coordinates that touches use, whatever the table's scroll offset.
    void tapRow(IndexPath p)
    {
        auto r = table->rectForRowAtIndexPath(p);
        ASSERT_TRUE(h.touches().tap(table->convertPointToView({ r.midX(), r.midY() }, nullptr)));
        ASSERT_TRUE(h.finishTouches());
        h.runUntilIdle();
    }
    void tap(View& v)
    {
        ASSERT_TRUE(h.touches().tap(ui::testing::Harness::centerOf(v)));
        ASSERT_TRUE(h.finishTouches());
        h.runUntilIdle();
    }

    ui::testing::Harness h;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
};

// The cells of the picture: every standard style and accessory.
struct Showcase : TableViewDataSource, TableViewDelegate {
    long numberOfSectionsInTableView(TableView&) override { return 3; }
    long numberOfRowsInSection(TableView&, long s) override { return s == 0 ? 4 : (s == 1 ? 3 : 2); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath p) override
    {
        // Indexed by row and used only in section 0, whose four rows match the four entries here
        // and in names.
        static TableViewCellStyle const styles[] = { TableViewCellStyle::Default, TableViewCellStyle::Value1,
            TableViewCellStyle::Value2, TableViewCellStyle::Subtitle };
        auto style = p.section == 0 ? styles[p.row()] : TableViewCellStyle::Default;
        auto cell = core::make<TableViewCell>(style, "");
        static char const* const names[] = { "Default", "Value 1", "Value 2", "Subtitle" };
        if (p.section == 0) {
            cell->textLabel()->setText(names[p.row()]);
            if (auto* d = cell->detailTextLabel())
                d->setText("Detail text");
            // Rows 0 to 3 take the enum values 1 to 4, one accessory each; the value 0 is passed
            // over.
            cell->setAccessoryType(static_cast<TableViewCellAccessoryType>(p.row() + 1));
        } else if (p.section == 1) {
            static char const* const sections[] = { "Top stories", "Business", "Sports" };
            cell->textLabel()->setText(sections[p.row()]);
            cell->setShowsReorderControl(true);
        } else {
            cell->textLabel()->setText(p.row() == 0 ? "Sign out" : "Add an account");
        }
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, long s) override
    {
        static char const* const titles[] = { "Cell styles", "My sections", "Account" };
        return titles[s];
    }
    std::optional<std::string> titleForFooterInSection(TableView&, long s) override
    {
        if (s == 1)
            return "Drag the sections into the order you read them in. The first one opens when the app starts.";
        return std::nullopt;
    }
    bool canMoveRowAtIndexPath(TableView&, IndexPath p) override { return p.section == 1; }
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath p) override
    {
        return p.section == 2 && p.row() == 1 ? TableViewCellEditingStyle::Insert : TableViewCellEditingStyle::Delete;
    }
};

}

TEST_F(TableViewTest, AGroupedTableShowsBandsAccessoriesAndItsEditMode)
{
    auto showcase = std::make_shared<Showcase>();
    table = core::make<TableView>(gfx::Rect { 0, 0, 1024, 768 }, TableViewStyle::Grouped);
    table->setDataSource(showcase);
    table->setDelegate(showcase);
    h.window().addSubview(table);
    h.window().makeKeyAndVisible();
    h.runUntilIdle();
    ASSERT_TRUE(h.writePNG("grouped"));

    ASSERT_EQ(table->visibleCells().size(), 9u);
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(1));
    ASSERT_TRUE(header);
    // The title was given as "My sections"; the header of this grouped table puts it in capitals.
    EXPECT_EQ(header->textLabel()->text(), "MY SECTIONS");
    ASSERT_TRUE(table->footerViewForSection(1));
    EXPECT_FALSE(table->footerViewForSection(0)) << "no title, no band";
    // Grouped bands scroll with the rows and sit between the sections.
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).maxY(), table->rectForRowAtIndexPath({ 1, 0 }).minY());
    auto value1 = table->cellForRowAtIndexPath({ 0, 1 });
    EXPECT_GT(value1->detailTextLabel()->frame().minX(), value1->textLabel()->frame().maxX())
        << "the detail of the value-1 style sits at the right";
    EXPECT_LT(value1->contentView().frame().maxX(), 1024 - 15) << "the accessory takes its room";

    table->setEditing(true, false);
    h.runUntilIdle();
    auto sections = table->cellForRowAtIndexPath({ 1, 0 });
    ASSERT_TRUE(sections->editingControl());
    ASSERT_TRUE(sections->reorderControl()) << "movable rows show the reorder control";
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 0 })->reorderControl());
    EXPECT_DOUBLE_EQ(sections->contentView().frame().minX(), 38);
    // The first tap on the control does not delete; it brings up the confirmation for that row.
    tap(*table->cellForRowAtIndexPath({ 1, 1 })->editingControl());
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), IndexPath::forRow(1, 1));
    ASSERT_TRUE(table->cellForRowAtIndexPath({ 1, 1 })->deleteConfirmationButton());
    ASSERT_TRUE(h.writePNG("grouped-editing"));
}

TEST_F(TableViewTest, RowsAreReusedAsTheTableScrollsAndEveryHeightIsAskedAtEachReload)
{
    make(TableViewStyle::Plain, { numbered(200) });
    // Set after make, whose own layout has already raised the counter; it is zeroed so that only
    // the reload below counts.
    rows->height = [](IndexPath p) { return p.row() % 2 ? 60.0 : 40.0; };
    rows->heightsAsked = 0;
    table->reloadData();
    EXPECT_EQ(visibleNames().front(), "r0") << "reloadData is lazy";
    EXPECT_EQ(rows->heightsAsked, 0);
    h.runUntilIdle();
    // One question for each of the 200 rows, on screen or not, because the content height needs
    // them all: 100 * 40 + 100 * 60 = 10000.
    EXPECT_EQ(rows->heightsAsked, 200);
    EXPECT_EQ(table->contentSize().height, 100 * 40 + 100 * 60);
    // 768 points of rows averaging 50.
    EXPECT_EQ(table->visibleCells().size(), 16u);
    // Taken once the screen is full; from here on each row that comes in must be served by a cell
    // made earlier.
    int made = rows->made;
    for (int step = 0; step < 40; ++step) {
        // 97 is just short of one 40 + 60 pair, so the row edges fall elsewhere at each step. 40
        // steps go 3880 points down, well inside the 10000.
        table->setContentOffset({ 0, table->contentOffset().y + 97 });
        h.runUntilIdle();
    }
    EXPECT_EQ(rows->made, made) << "scrolling only reuses";
    EXPECT_EQ(rows->heightsAsked, 200) << "scrolling asks no height";
    auto cells = table->visibleCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_GT(std::static_pointer_cast<Cell>(cells.front())->reused, 0);
    auto first = table->indexPathsForVisibleRows().front();
    EXPECT_EQ(table->cellForRowAtIndexPath(first)->frame(), table->rectForRowAtIndexPath(first));
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 0 })) << "off screen";
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 45 }), IndexPath::forRow(1, 0));
}

TEST_F(TableViewTest, TapsHighlightAfterTheDelayThenSelectInThePlatformsOrder)
{
    make(TableViewStyle::Plain, { { "a", "b", "locked" } });
    auto cell = table->cellForRowAtIndexPath({ 0, 0 });
    // A coloured view inside the content makes visible that highlighting clears background colours
    // and deselecting brings them back.
    auto swatch = core::make<View>(gfx::Rect { 500, 5, 20, 20 });
    swatch->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
    cell->contentView().addSubview(swatch);

    // Held: the highlight waits for the content delay and clears the content's colours.
    auto p = table->convertPointToView({ 100, 22 }, nullptr);
    // The press lasts 0.5 s, so it is still held at both checks: no highlight after 0.1 s,
    // highlight after 0.2 s.
    ASSERT_TRUE(h.touches().longPress(p, 0.5));
    h.advance(0.1);
    EXPECT_FALSE(cell->isHighlighted());
    h.advance(0.1);
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_EQ(swatch->backgroundColor(), gfx::Color::clear());
    ASSERT_TRUE(h.finishTouches());
    h.runUntilIdle();
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(rows->take(),
        (std::vector<std::string> {
            "shouldHighlight 0.0", "didHighlight 0.0", "didUnhighlight 0.0", "willSelect 0.0", "didSelect 0.0" }));

    struct Case {
        IndexPath row;
        std::vector<std::string> calls;
        std::optional<IndexPath> selected;
    };
    // The cases share one table and run in order: the first finds 0.0 selected and swaps it for
    // 0.1, the second finds 0.1 and leaves it. The old row is let go after the new one is approved
    // and before it is reported.
    std::vector<Case> cases {
        { { 0, 1 },
            { "shouldHighlight 0.1", "didHighlight 0.1", "didUnhighlight 0.1", "willSelect 0.1", "willDeselect 0.0",
                "didDeselect 0.0", "didSelect 0.1" },
            IndexPath { 0, 1 } },
        // The delegate refuses: the selection stays.
        { { 0, 2 }, { "shouldHighlight 0.2", "didHighlight 0.2", "didUnhighlight 0.2", "willSelect 0.2" },
            IndexPath { 0, 1 } },
    };
    for (auto const& c : cases) {
        tapRow(c.row);
        EXPECT_EQ(rows->take(), c.calls) << at(c.row);
        EXPECT_EQ(table->indexPathForSelectedRow(), c.selected);
    }
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(swatch->backgroundColor(), gfx::Color::rgba(1, 0, 0)) << "restored when the selection goes";

    // A drag takes the touch from the rows.
    ASSERT_TRUE(h.touches().drag(p, { p.x, p.y + 200 }, 0.3));
    ASSERT_TRUE(h.finishTouches());
    h.runUntilIdle();
    // Not even shouldHighlight: the pan took over before the highlight delay had passed.
    EXPECT_EQ(rows->take(), std::vector<std::string> {});
}

TEST_F(TableViewTest, EditModeDeletesThroughTheConfirmationAndReordersByTheControl)
{
    make(TableViewStyle::Plain, { numbered(5) });
    rows->movable = true;
    // Held by pointer to show after the deletion that r3 moved up with the same cell rather than
    // getting a new one.
    auto survivor = table->cellForRowAtIndexPath({ 0, 3 });
    table->setEditing(true, true);
    h.runUntilIdle();
    auto cell = table->cellForRowAtIndexPath({ 0, 1 });
    ASSERT_TRUE(cell->editingControl());
    tap(*cell->editingControl());
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), IndexPath::forRow(1, 0));
    EXPECT_EQ(rows->take(), std::vector<std::string> {}) << "nothing is deleted before the confirmation";
    ASSERT_TRUE(cell->deleteConfirmationButton());
    tap(*cell->deleteConfirmationButton());
    EXPECT_EQ(rows->take(), std::vector<std::string> { "commit delete 0.1" });
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "r0", "r2", "r3", "r4" }));
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 2 }), survivor) << "the rows below keep their cells";
    EXPECT_EQ(survivor->frame(), table->rectForRowAtIndexPath({ 0, 2 }));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());

    // Row 0 dragged by its reorder control to below r3.
    auto first = table->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(first->reorderControl());
    auto from = ui::testing::Harness::centerOf(*first->reorderControl());
    // Two rows of 44 and 10 points more bring row 0 past r2 and r3. In the order after the
    // deletion that is index 2.
    ASSERT_TRUE(h.touches().drag(from, { from.x, from.y + 44 * 2 + 10 }, 0.5, 10));
    ASSERT_TRUE(h.finishTouches());
    h.runUntilIdle();
    EXPECT_EQ(rows->take(), std::vector<std::string> { "move 0.0 -> 0.2" });
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "r2", "r3", "r0", "r4" }));
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 2 }), first);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << "the drag did not scroll";

    table->setEditing(false, false);
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 0 })->editingControl());
}

TEST_F(TableViewTest, BatchUpdatesMoveTheRowsThatStayAndRefuseCountsThatDoNotAddUp)
{
    make(TableViewStyle::Plain, { numbered(4, "a"), numbered(3, "b") });
    auto b1 = table->cellForRowAtIndexPath({ 1, 1 });
    auto a3 = table->cellForRowAtIndexPath({ 0, 3 });
    // Section 0 goes from a0 a1 a2 a3 to a1 a2 a3 and then a1 a2 new a3; section 1 becomes top b0
    // b1 b2. The data takes its final shape before the updates are described.
    rows->data[0].erase(rows->data[0].begin());
    rows->data[0].insert(rows->data[0].begin() + 2, "new");
    rows->data[1].insert(rows->data[1].begin(), "top");
    table->beginUpdates();
    // Deletions use the positions from before the batch, insertions those from after it: 0.0 is
    // a0, 0.2 is where new ends up. Counts agree, 4 - 1 + 1 = 4 and 3 + 1 = 4, so a3 ends at 0.3
    // again and b1 moves from 1.1 to 1.2.
    table->deleteRowsAtIndexPaths({ { 0, 0 } }, TableViewRowAnimation::Automatic);
    table->insertRowsAtIndexPaths({ { 0, 2 }, { 1, 0 } }, TableViewRowAnimation::Automatic);
    table->endUpdates();
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "a1", "a2", "new", "a3", "top", "b0", "b1", "b2" }));
    EXPECT_EQ(table->cellForRowAtIndexPath({ 1, 2 }), b1);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 3 }), a3);
    EXPECT_FALSE(ui::Animator::shared().history().empty()) << "the rows that stay move in one animation";

    table->reloadRowsAtIndexPaths({ { 0, 3 } }, TableViewRowAnimation::Fade);
    EXPECT_NE(table->cellForRowAtIndexPath({ 0, 3 }), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 3 })->textLabel()->text(), "a3");

    // The data source lost a row the updates never mention: everything reloads.
    rows->data[1].pop_back();
    // Section 1 had 4 rows and the insertion announces 5, but the data source reports 3.
    table->insertRowsAtIndexPaths({ { 1, 0 } }, TableViewRowAnimation::Automatic);
    // The count is right at once; the cells follow with the next layout, hence the run to idle
    // before the names.
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    h.runUntilIdle();
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "a1", "a2", "new", "a3", "top", "b0", "b1" }));
}

TEST_F(TableViewTest, PlainHeadersStickWhileTheirRowsScrollAndScrollToRowPlacesTheRow)
{
    rows->headers = { "First", "Second" };
    make(TableViewStyle::Plain, { numbered(30, "a"), numbered(30, "b") });
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 28);
    // 300 is well inside section 0, so its header leaves its place at 0 and rides at the visible
    // top, which is y 300 in content coordinates.
    table->setContentOffset({ 0, 300 });
    h.runUntilIdle();
    ASSERT_TRUE(table->headerViewForSection(0));
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().minY(), 300);

    struct Case {
        TableViewScrollPosition position;
        double expected;
    };
    auto row = table->rectForRowAtIndexPath({ 1, 10 });
    // Top leaves 28 points for the header that sticks above the row; Middle subtracts half the
    // height, 768 / 2 = 384; Bottom subtracts all 768.
    for (auto const& c : std::vector<Case> { { TableViewScrollPosition::Top, row.minY() - 28 },
             { TableViewScrollPosition::Middle, row.midY() - 384 },
             { TableViewScrollPosition::Bottom, row.maxY() - 768 } }) {
        table->scrollToRowAtIndexPath({ 1, 10 }, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.expected) << static_cast<int>(c.position);
    }
    // The last row has less than a screen below it, so the offset stops at content height minus
    // 768.
    table->scrollToRowAtIndexPath({ 1, 29 }, TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - 768) << "clamped at the end";
}

TEST(TableViewControllerTest, ReloadsOnFirstAppearanceAndClearsTheSelectionEachTime)
{
    ui::testing::Harness h;
    Application::resetForTesting();
    // Says nothing about sections, so the three cells below come from a single one by default.
    struct List : TableViewController {
        int asked = 0;
        long numberOfRowsInSection(TableView&, long) override
        {
            ++asked;
            return 3;
        }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override
        {
            return core::make<TableViewCell>();
        }
    };
    auto list = core::make<List>();
    h.window().setRootViewController(list);
    h.window().makeKeyAndVisible();
    h.runUntilIdle();
    EXPECT_GT(list->asked, 0);
    EXPECT_EQ(list->tableView().visibleCells().size(), 3u);
    list->tableView().selectRowAtIndexPath(IndexPath { 0, 1 }, false, TableViewScrollPosition::None);
    // Stands for the view going away and coming back. The selection is checked before the second
    // transition ends, so it has to be cleared at its start.
    list->beginAppearanceTransition(false, false);
    list->endAppearanceTransition();
    list->beginAppearanceTransition(true, false);
    EXPECT_FALSE(list->tableView().indexPathForSelectedRow());
    list->setEditing(true, false);
    EXPECT_TRUE(list->tableView().isEditing());
}
