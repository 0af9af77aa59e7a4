// The side panel's section list over the demo newspaper: its three groups,
// what editing may move where, and what leaving editing tells the store and
// the front.
#include "data/UpdateTestSupport.h"

#include "fronts/HVQiPadSectionListViewController.h"

#include "data/HVQDataManager.h"
#include "model/HVQSection.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;
using Group = HVQiPadSectionListViewController::Group;

// Records what the list tells the front. No test here sets the shown section, so the list is told
// that nothing is on display.
struct FakeFront : HVQSectionListDelegate {
    std::shared_ptr<HVQSection> shown;
    std::vector<std::shared_ptr<HVQSection>> switched;
    int endedEditing = 0;

    std::shared_ptr<HVQSection> currentlyDisplayedSection() const override { return shown; }
    void switchToSection(std::shared_ptr<HVQSection> const& section) override { switched.push_back(section); }
    void sectionListDidEndEditing() override { ++endedEditing; }
};

// Hosts the list as the app's side panel would be: a navigation controller 320 points wide, placed
// as a child inside a plain full-window root. Each test starts from an emptied store filled by a
// fresh update, so edits made by one do not reach the next.
class SectionListTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        startBackend();
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        ui::testing::HarnessOptions options;
        options.freshContainer = false;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = std::make_shared<FakeFront>();
        list = core::make<HVQiPadSectionListViewController>();
        list->sectionListDelegate = front;
        navigation = core::make<ui::NavigationController>(list);
        navigation->view()->setFrame(gfx::Rect { 0, 0, 320, 768 });
        auto root = core::make<ui::ViewController>();
        harness->window().setRootViewController(root);
        harness->window().makeKeyAndVisible();
        // Containment follows the usual order: the child controller is added, then its view, and
        // didMoveToParentViewController comes last, once the view is in place.
        root->addChildViewController(navigation);
        root->view()->addSubview(navigation->view());
        navigation->didMoveToParentViewController(root.get());
        harness->runUntilIdle();
        // Tests read topSections()[2] without checking the size, so fewer than three top sections
        // must stop them here.
        ASSERT_GE(list->topSections().size(), 3u);
        ASSERT_FALSE(list->otherSections().empty());
    }
    void TearDown() override
    {
        navigation.reset();
        list.reset();
        harness.reset();
        UpdateTestBase::TearDown();
    }

    ui::TableView& table() { return list->tableView(); }
    // Takes the group first and then the row, the reverse of forRow, so row(1, 0) is the first of
    // the other sections.
    static ui::IndexPath row(long group, long row) { return ui::IndexPath::forRow(row, group); }

    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<FakeFront> front;
    std::shared_ptr<HVQiPadSectionListViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(SectionListTest, TopNewsNeitherMovesNorGoesAndNothingTakesTheFirstPlace)
{
    ASSERT_TRUE(list->topSections().front()->isTopNews());
    EXPECT_FALSE(list->canEditRowAtIndexPath(table(), row(Group::TopSections, 0)));
    EXPECT_FALSE(list->canMoveRowAtIndexPath(table(), row(Group::TopSections, 0)));
    EXPECT_TRUE(list->canMoveRowAtIndexPath(table(), row(Group::TopSections, 1)));
    EXPECT_TRUE(list->canEditRowAtIndexPath(table(), row(Group::OtherSections, 0)));

    struct Case {
        ui::IndexPath source, proposed, expected;
    };
    // Groups 0, 1 and 2 are top sections, other sections and blogs. A drop on the very first place
    // is pushed down to (0, 1), whichever group the row comes from. A drop among the blogs returns
    // the source itself, so the row goes back, while a drop among the other sections is accepted
    // as proposed.
    for (auto const& c : {
             Case { row(0, 2), row(0, 0), row(0, 1) }, // the first top section stays first
             Case { row(1, 0), row(0, 0), row(0, 1) },
             Case { row(0, 2), row(0, 1), row(0, 1) },
             Case { row(0, 2), row(1, 0), row(1, 0) },
             Case { row(0, 2), row(2, 0), row(0, 2) }, // a section is no blog: it goes back
             Case { row(1, 0), row(2, 0), row(1, 0) },
         }) {
        // Only the target is asked for and nothing is moved, so the cases do not affect one
        // another.
        EXPECT_EQ(list->targetIndexPathForMoveFromRowAtIndexPath(table(), c.source, c.proposed), c.expected)
            << c.source.section << "," << c.source.row() << " -> " << c.proposed.section << "," << c.proposed.row();
    }
    // Outside editing no row shows a control; inside, top rows delete and the others insert.
    EXPECT_EQ(list->editingStyleForRowAtIndexPath(table(), row(0, 1)), ui::TableViewCellEditingStyle::None);
    list->setEditing(true, false);
    EXPECT_EQ(list->editingStyleForRowAtIndexPath(table(), row(0, 1)), ui::TableViewCellEditingStyle::Delete);
    EXPECT_EQ(list->editingStyleForRowAtIndexPath(table(), row(1, 0)), ui::TableViewCellEditingStyle::Insert);
    EXPECT_EQ(list->titleForDeleteConfirmationButtonForRowAtIndexPath(table(), row(0, 1)), "Remove");
}

TEST_F(SectionListTest, RemovingAndAddingMoveSectionsBetweenTheGroups)
{
    list->setEditing(true, false);
    // Held so that it can be recognised by identity in the other group after the row is removed.
    auto removed = list->topSections()[2];
    std::size_t const tops = list->topSections().size();
    list->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, row(Group::TopSections, 2));
    EXPECT_EQ(list->topSections().size(), tops - 1);
    ASSERT_FALSE(list->otherSections().empty());
    EXPECT_EQ(list->otherSections().front(), removed) << "first among the other sections";
    // The flag on the section object has to change along with the two lists, as both describe the
    // same membership.
    EXPECT_FALSE(removed->isInTopSections());
    EXPECT_EQ(table().numberOfRowsInSection(Group::TopSections), static_cast<long>(tops - 1));

    // The section just removed is at index 0, so index 1 is one that was there from the start. The
    // setup's check for a single other section is therefore enough to make this index valid.
    auto added = list->otherSections()[1];
    list->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Insert, row(Group::OtherSections, 1));
    // Adding appends, while removing puts the section at the front of the other group.
    EXPECT_EQ(list->topSections().back(), added) << "last among the top sections";
    EXPECT_TRUE(added->isInTopSections());
    EXPECT_TRUE(added->userSelected());
    EXPECT_TRUE(
        std::find(list->otherSections().begin(), list->otherSections().end(), added) == list->otherSections().end());
    // One removal and one insertion bring the count back to where it started.
    EXPECT_EQ(table().numberOfRowsInSection(Group::TopSections), static_cast<long>(tops));
}

TEST_F(SectionListTest, MovingRowsReordersAndMovesBetweenGroups)
{
    list->setEditing(true, false);
    auto second = list->topSections()[1];
    auto third = list->topSections()[2];
    // Turns the order [top, second, third] into [top, third, second], so the next move, from row
    // 2, picks up the same section again.
    list->moveRowAtIndexPath(table(), row(0, 1), row(0, 2));
    EXPECT_EQ(list->topSections()[1], third);
    EXPECT_EQ(list->topSections()[2], second);
    EXPECT_TRUE(second->isInTopSections());

    list->moveRowAtIndexPath(table(), row(0, 2), row(1, 0));
    EXPECT_EQ(list->otherSections().front(), second);
    EXPECT_FALSE(second->isInTopSections());
    // Leaving the top group does not unselect the section; being a top section and being selected
    // are separate flags.
    EXPECT_TRUE(second->userSelected());
    // The loop runs and the table is laid out before the rows are counted, so that a reload left
    // pending by the move has taken effect.
    harness->runUntilIdle();
    table().layoutIfNeeded();
    EXPECT_EQ(table().numberOfRowsInSection(Group::OtherSections), static_cast<long>(list->otherSections().size()))
        << "the table reloaded for the move across groups";
}

TEST_F(SectionListTest, EditingShowsTheBlogsAndLeavingItReranksTheStoreAndReloadsTheFront)
{
    EXPECT_FALSE(list->isShowingBlogs());
    EXPECT_EQ(list->blogHeaderButtonTitle(), "SHOW ALL");
    list->setEditing(true, false);
    EXPECT_TRUE(list->isShowingBlogs());
    EXPECT_EQ(list->blogHeaderButtonTitle(), "HIDE");
    EXPECT_FALSE(navigation->topViewController()->navigationItem().rightBarButtonItem()) << "no settings while editing";
    // Gives the list an order that differs from the stored one, so the ranks checked at the end
    // must come from this edit.
    list->moveRowAtIndexPath(table(), row(0, 1), row(0, 3));
    harness->runUntilIdle();
    // The rows shown before editing began carry reorder handles too; the
    // top-news row, which stays put, has none.
    EXPECT_FALSE(table().cellForRowAtIndexPath(row(0, 0))->reorderControl());
    // Starts at 1 to pass over top news. Presence alone is not enough: a handle that is hidden or
    // has no width could not be dragged.
    for (long r = 1; r < static_cast<long>(list->topSections().size()); ++r) {
        auto cell = table().cellForRowAtIndexPath(row(0, r));
        ASSERT_TRUE(cell) << r;
        ASSERT_TRUE(cell->reorderControl()) << r;
        EXPECT_FALSE(cell->reorderControl()->isHidden()) << r;
        EXPECT_GT(cell->reorderControl()->frame().size.width, 0) << r;
    }
    // The bar's title is laid out at its own width.
    auto title = harness->find<ui::Label>([](ui::Label& label) {
        return label.text() == "Sections" && label.superview() && dynamic_cast<ui::NavigationBar*>(label.superview());
    });
    ASSERT_TRUE(title);
    EXPECT_GT(title->frame().size.width, 40);
    ASSERT_TRUE(harness->writePNG("editing").ok());
    // Names are kept instead of section objects, since the update that follows can change what the
    // list holds, and the store is searched by name.
    std::vector<std::string> order;
    for (auto const& section : list->topSections())
        order.push_back(section->uniqueFeedName());

    // Read before editing ends; taken later, it could already include the status that is being
    // waited for.
    auto const updates = recorder.statusCount();
    list->setEditing(false, false);
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > updates; }, 600, 120))
        << "leaving editing updates all sections";
    // Lets the remaining work of the update finish before the list and the store are examined.
    drain();
    EXPECT_FALSE(list->isShowingBlogs());
    EXPECT_EQ(front->endedEditing, 1);
    ASSERT_TRUE(navigation->topViewController()->navigationItem().rightBarButtonItem());
    EXPECT_EQ(navigation->topViewController()->navigationItem().rightBarButtonItem()->title(), "Settings");
    // The user ranks follow the list's order.
    auto manager = HVQDataManager::sharedDataManager();
    // Writing i + 1 < size, and not i < size - 1, keeps the unsigned arithmetic from wrapping on
    // an empty list. Comparing neighbours is enough, since strict growth from each to the next
    // orders the whole list.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        auto a = manager->sectionByFeedName(order[i]);
        auto b = manager->sectionByFeedName(order[i + 1]);
        ASSERT_TRUE(a && b);
        // The comparison is strict, so equal ranks fail, and so do two missing ones, which both
        // read as 0.
        EXPECT_LT(a->userRank().value_or(0), b->userRank().value_or(0)) << order[i] << " before " << order[i + 1];
    }
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("list").ok());
}

TEST_F(SectionListTest, ShowingNoBlogsKeepsTheBottomInsetAndSelectionFollowsTheRules)
{
    // Runs only when the demo data has no blogs. The second tap hides the group again, so the
    // selection checks below start from the same state either way.
    if (list->blogs().empty()) {
        list->showHideBlogsButtonAction();
        EXPECT_TRUE(list->isShowingBlogs());
        EXPECT_EQ(list->blogHeaderButtonTitle(), "HIDE");
        EXPECT_EQ(table().contentInset().bottom, 50);
        list->showHideBlogsButtonAction();
    }
    // A section that is not among the top sections: no row selected, the front switches all the same.
    auto other = list->otherSections().front();
    // Goes to a section that has no row among the top sections, so the missing selection must not
    // hold back the call to the front.
    list->goToSection(other, true);
    EXPECT_FALSE(table().indexPathForSelectedRow());
    ASSERT_EQ(front->switched.size(), 1u);
    EXPECT_EQ(front->switched.back(), other);
    auto top = list->topSections()[1];
    list->goToSection(top, true);
    // Top section 1 is row 1 of group 0, so the list index and the table row agree.
    EXPECT_EQ(table().indexPathForSelectedRow(), std::optional(row(0, 1)));

    // While a single-section front is popped, taps are ignored.
    list->setAllowSelection(false);
    // An empty result refuses the selection, while returning the same path lets it go ahead. The
    // second check shows that the refusal ends as soon as the flag is set again.
    EXPECT_FALSE(list->willSelectRowAtIndexPath(table(), row(0, 1)));
    list->setAllowSelection(true);
    EXPECT_EQ(list->willSelectRowAtIndexPath(table(), row(0, 1)), std::optional(row(0, 1)));
}

}
