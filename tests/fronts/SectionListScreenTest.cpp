// The plain section list over the demo newspaper: its rows in the reader's
// order, editing that stores each move at once, deletion, the reset sheet,
// the plus button, the badges and what its observers do.
#include "data/UpdateTestSupport.h"

#include "fronts/HVQSectionListViewController.h"

#include "analytics/HVQAnalytics.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "foundation/HVQNamedImages.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "saved/HVQSavedArticleManager.h"
#include "settings/HVQManageSectionsViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/gfx/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace hvq::testing;

// Plays the front for the list: it answers which section is on display and records, in order, the
// switches and ends of editing it is told about.
struct RecordingFront : HVQSectionListDelegate {
    std::shared_ptr<HVQSection> shown;
    std::vector<std::shared_ptr<HVQSection>> switched;
    std::vector<std::string> badgesWhenSwitched;
    int endedEditing = 0;
    // Empty unless a test sets it. When set, it is called inside switchToSection, so it samples
    // the badge as it stands at the moment of the switch and not after the whole selection has
    // run.
    std::function<std::string()> savedBadge;

    std::shared_ptr<HVQSection> currentlyDisplayedSection() const override { return shown; }
    void switchToSection(std::shared_ptr<HVQSection> const& section) override
    {
        switched.push_back(section);
        if (savedBadge)
            badgesWhenSwitched.push_back(savedBadge());
    }
    void sectionListDidEndEditing() override { ++endedEditing; }
};

// Fills an emptied store with a real update from the test backend and shows the list in a
// navigation controller. A test body starts with at least four rows and no analytics events
// waiting.
class SectionListScreenTest : public UpdateTestBase {
protected:
    // The order matters: the hooks and the store's content come first because the list takes its
    // badges and rows from them, and the harness must exist before the controllers are put in its
    // window.
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        HVQAnalytics::resetForTesting();
        // As the app wires them: the saved count marks the badge, drawn artwork is the bundle's.
        HVQModelHooks::install([](HVQModelHooks& hooks) {
            // A manager that has no count yet is treated as having zero new articles, so the badge
            // stays unmarked.
            hooks.newlySavedArticleCount
                = [] { return HVQSavedArticleManager::sharedManager().savedArticleNewCount().value_or(0); };
            // An image counts as present when its name is among those HVQNamedImages can draw, so
            // no image files are looked up here.
            hooks.bundleImageExists = [](std::string const& name) {
                auto drawn = HVQNamedImages::drawnNames();
                return std::find(drawn.begin(), drawn.end(), name) != drawn.end();
            };
        });
        startBackend();
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        ui::testing::HarnessOptions options;
        // The update above has already run against the current container, so the harness must not
        // start a fresh one.
        options.freshContainer = false;
        // SetUp is called on the finished object, so an override of idiom() in a derived fixture
        // takes effect here. It would not if this were done in the base constructor.
        options.idiom = idiom();
        if (idiom() == ui::UserInterfaceIdiom::Phone)
            options.screenSize = gfx::Size { 375, 667 };
        harness = std::make_unique<ui::testing::Harness>(options);
        front = std::make_shared<RecordingFront>();
        list = core::make<HVQSectionListViewController>();
        list->sectionListDelegate = front;
        navigation = core::make<ui::NavigationController>(list);
        harness->window().setRootViewController(navigation);
        harness->window().makeKeyAndVisible();
        harness->runUntilIdle();
        // Tests read userSections()[3] and move row 1 to row 3 without checking the size, so they
        // need four rows. A failed assertion in SetUp keeps the test body from running at all.
        ASSERT_GE(list->userSections().size(), 4u);
        // Takes and drops the events raised while the list came up, so that
        // managedSectionsMethods() reports only what the test itself causes.
        HVQAnalytics::sharedInstance().sessionlessController().takeEvents();
    }
    void TearDown() override
    {
        // The fixture lets go of its controllers before the harness that hosts them, the reverse
        // of the order in SetUp.
        navigation.reset();
        list.reset();
        harness.reset();
        UpdateTestBase::TearDown();
    }
    // Derived fixtures override this to run the same setup as another device; the phone also gets
    // its own screen size.
    virtual ui::UserInterfaceIdiom idiom() const { return ui::UserInterfaceIdiom::Pad; }

    ui::TableView& table() { return list->tableView(); }
    static ui::IndexPath row(long r) { return ui::IndexPath::forRow(r, 0); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (auto const& s : list->userSections())
            out.push_back(s->uniqueFeedName());
        return out;
    }
    // Gives -1 for a feed that is not listed. Callers that need the saved row assert a result
    // above 0, which rules out both a missing row and the top-news row.
    long rowOf(std::string_view feedName) const
    {
        auto const& rows = list->userSections();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->uniqueFeedName() == feedName)
                return static_cast<long>(i);
        return -1;
    }
    // Reading the events also empties the queue, including events with other names. Each call
    // therefore reports only what has happened since the last one, and a second call in a row
    // gives an empty list.
    std::vector<std::string> managedSectionsMethods()
    {
        std::vector<std::string> out;
        for (auto const& e : HVQAnalytics::sharedInstance().sessionlessController().takeEvents()) {
            if (e.name == HVQSectionListManagedSectionsEvent)
                if (auto const* method = e.parameters["Method"].asString())
                    out.emplace_back(*method);
        }
        return out;
    }
    // Fires whichever button is installed at the moment: the plus button normally, Reset while
    // editing.
    void tapRight() { navigation->topViewController()->navigationItem().rightBarButtonItem()->trigger(); }
    // The rows follow the store half a second after editing ends.
    void passReloadDelay()
    {
        // The condition is never true, so the loop runs for the whole 0.6 seconds, which leaves a
        // tenth of a second of slack after the reload is due.
        core::RunLoop::main().runUntil([] { return false; }, 0.6);
    }

    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<RecordingFront> front;
    std::shared_ptr<HVQSectionListViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
};

}

TEST_F(SectionListScreenTest, RowsAreTheSelectedSectionsInRankOrderWithTheirBadges)
{
    auto manager = HVQDataManager::sharedDataManager();
    auto expected = manager->maskedSectionsFromSections(manager->sectionsSortedByRankAscending(true), 1);
    // The vectors hold shared pointers, so this compares identity: the list must show the
    // manager's own section objects in that order, not copies with equal content.
    ASSERT_EQ(list->userSections(), expected);
    EXPECT_TRUE(list->userSections().front()->isTopNews());
    EXPECT_EQ(table().numberOfRowsInSection(0), static_cast<long>(expected.size()));
    auto cell = table().cellForRowAtIndexPath(row(1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), expected[1]->titleForCurrentEdition());
    EXPECT_EQ(cell->accessibilityHint(), "Go to section");
    ASSERT_TRUE(cell->imageView()->image());
    // The cell must show the very image stored in the cache under the section's feed name.
    EXPECT_EQ(cell->imageView()->image(), list->badgeImageCache()->object<gfx::Image>(expected[1]->uniqueFeedName()));
    EXPECT_EQ(cell->frame().size.height, 50);
    EXPECT_EQ(list->title(), "Sections");
    auto const& item = navigation->topViewController()->navigationItem();
    ASSERT_TRUE(item.rightBarButtonItem());
    EXPECT_EQ(item.rightBarButtonItem(), list->defaultRightBarButtonItem());
    EXPECT_EQ(item.rightBarButtonItem()->systemItem(), ui::BarButtonSystemItem::Add);
    EXPECT_EQ(item.rightBarButtonItem()->accessibilityLabel(), "Manage Sections");
    EXPECT_EQ(item.rightBarButtonItem()->accessibilityHint(), "Add or remove sections and blogs.");
    EXPECT_EQ(list->editingRightBarButtonItem()->accessibilityHint(),
        "Edit Section order or delete sections from Sections list");
    ASSERT_TRUE(item.leftBarButtonItem());
    EXPECT_EQ(item.leftBarButtonItem()->title(), "Edit");
}

TEST_F(SectionListScreenTest, EditingRulesForTopNewsSavedArticlesAndOtherRows)
{
    long const saved = rowOf(HVQSavedSectionFeedName);
    ASSERT_GT(saved, 0) << "the demo reader follows saved articles";
    // Picks an ordinary row, neither top news nor saved articles: row 2 when the saved section is
    // in row 1, otherwise row 1.
    long const other = saved == 1 ? 2 : 1;
    struct Case {
        long row;
        bool editable;
        ui::TableViewCellEditingStyle style;
    } const cases[] {
        { 0, false, ui::TableViewCellEditingStyle::Delete },
        { saved, true, ui::TableViewCellEditingStyle::None },
        { other, true, ui::TableViewCellEditingStyle::Delete },
        { 999, false, ui::TableViewCellEditingStyle::Delete },
    };
    // Row 999 is past the end and must be answered without reading the list. It and the top-news
    // row still report the Delete style, so it is canEditRowAtIndexPath that protects them, not
    // the style. Of the four rows only the ordinary one indents: rows 0 and 999 are not editable,
    // and the saved row has no delete control.
    for (auto const& c : cases) {
        EXPECT_EQ(list->canEditRowAtIndexPath(table(), row(c.row)), c.editable) << c.row;
        EXPECT_EQ(list->canMoveRowAtIndexPath(table(), row(c.row)), c.editable) << c.row;
        EXPECT_EQ(list->editingStyleForRowAtIndexPath(table(), row(c.row)), c.style) << c.row;
        EXPECT_EQ(list->shouldIndentWhileEditingRowAtIndexPath(table(), row(c.row)),
            c.editable && c.style == ui::TableViewCellEditingStyle::Delete)
            << c.row;
    }
    // Nothing lands on top news.
    EXPECT_EQ(list->targetIndexPathForMoveFromRowAtIndexPath(table(), row(3), row(0)), row(1));
    // A proposal other than row 0 comes back unchanged.
    EXPECT_EQ(list->targetIndexPathForMoveFromRowAtIndexPath(table(), row(3), row(2)), row(2));

    // The flavour changes only after the table of cases, because in the demo the ordinary row that
    // was editable there no longer is.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Demo);
    EXPECT_FALSE(list->canEditRowAtIndexPath(table(), row(other)));
    list->setEditing(true, false);
    EXPECT_FALSE(list->isEditing()) << "the in-store demo refuses editing";
}

TEST_F(SectionListScreenTest, EachMoveIsStoredAtOnceAndLeavingEditingReloadsLater)
{
    list->setEditing(true, false);
    auto const& item = navigation->topViewController()->navigationItem();
    EXPECT_EQ(item.rightBarButtonItem(), list->editingRightBarButtonItem());
    EXPECT_EQ(item.rightBarButtonItem()->title(), "Reset");
    EXPECT_EQ(item.leftBarButtonItem()->title(), "Done");

    // Held before the move, since index 1 belongs to another section afterwards.
    auto moved = list->userSections()[1];
    // Calls the data source method directly, in place of a drag. The list has to reorder its own
    // rows and write the ranks within this call, as no run loop turn follows before the checks.
    list->moveRowAtIndexPath(table(), row(1), row(3));
    EXPECT_EQ(list->userSections()[3], moved);
    auto manager = HVQDataManager::sharedDataManager();
    auto stored = manager->sectionByFeedName(moved->uniqueFeedName());
    ASSERT_TRUE(stored);
    // The stored rank equals the new row index. A missing rank reads as -1, so it cannot pass for
    // a real position.
    EXPECT_EQ(stored->userRank().value_or(-1), 3) << "stored on the move, not when editing ends";

    // A section update while editing leaves the rows alone.
    auto order = names();
    core::NotificationCenter::defaultCenter().post(HVQSectionsDidFinishLoadingNotification, nullptr);
    // Puts the stored ranks out of step with the rows on purpose. The rows must ignore this while
    // editing lasts, and the last comparison of orders needs a stored order that differs from the
    // one shown.
    manager->resetSectionDefaultRanks();
    harness->runUntilIdle();
    EXPECT_EQ(names(), order);

    list->setEditing(false, false);
    EXPECT_EQ(front->endedEditing, 1);
    EXPECT_EQ(managedSectionsMethods(), std::vector<std::string> { "Finished Reordering" });
    // The run loop has not turned since editing ended, so the delayed reload cannot have fired
    // yet.
    EXPECT_EQ(names(), order) << "not before half a second";
    passReloadDelay();
    // Worked out from the store after the reset, so it holds the default order and not the one
    // made by the move.
    auto expected = manager->maskedSectionsFromSections(manager->sectionsSortedByRankAscending(true), 1);
    EXPECT_EQ(list->userSections(), expected);
    EXPECT_NE(names(), order) << "the reset ranks show now";

    // Entering and leaving with no change still tells both.
    list->setEditing(true, false);
    list->setEditing(false, false);
    // The delegate's counter adds up over both rounds, while the analytics queue was emptied by
    // the earlier read and so holds a single new entry.
    EXPECT_EQ(front->endedEditing, 2);
    EXPECT_EQ(managedSectionsMethods(), std::vector<std::string> { "Finished Reordering" });
}

TEST_F(SectionListScreenTest, TheResetSheetStoresTheNewspapersOrderAndTheRowsFollowAfterEditing)
{
    auto manager = HVQDataManager::sharedDataManager();
    list->setEditing(true, false);
    list->moveRowAtIndexPath(table(), row(1), row(3));
    // Taken after the move, so order[3] names the section that was dragged there.
    auto order = names();

    tapRight();
    auto sheet = list->resetActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), "");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "Reset Section Order");
    // Lets the sheet settle on screen before the picture is written.
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("reset-sheet").ok());

    // Cancel does nothing.
    sheet->tapAlertButton(static_cast<std::size_t>(sheet->cancelButtonIndex()));
    // The rank from the move is still 3, which shows that cancelling left the store alone.
    EXPECT_EQ(manager->sectionByFeedName(order[3])->userRank().value_or(-1), 3);
    EXPECT_TRUE(managedSectionsMethods().empty());

    tapRight();
    // The first sheet has been answered, so the one belonging to the second tap is fetched anew.
    sheet = list->resetActionSheet();
    ASSERT_TRUE(sheet);
    sheet->tapAlertButton(static_cast<std::size_t>(sheet->destructiveButtonIndex()));
    EXPECT_EQ(managedSectionsMethods(), std::vector<std::string> { "Reset" });
    for (auto const& name : order) {
        auto s = manager->sectionByFeedName(name);
        // Top news is left out of the comparison, as are sections with no hvqRank to compare with.
        // For the others the reader's rank must now equal the newspaper's.
        if (!s->isTopNews() && s->hvqRank()) {
            EXPECT_EQ(s->userRank(), s->hvqRank()) << name;
        }
    }
    EXPECT_EQ(names(), order) << "the rows wait for the end of editing";
    list->setEditing(false, false);
    passReloadDelay();
    EXPECT_EQ(
        list->userSections(), manager->maskedSectionsFromSections(manager->sectionsSortedByRankAscending(true), 1));
}

TEST_F(SectionListScreenTest, DeletingRemovesTheRowsOfThatSectionAndUnselectsIt)
{
    list->setEditing(true, false);
    // Takes row 2, or row 3 when saved articles occupy row 2, because the saved row offers no
    // delete control.
    long const r = rowOf(HVQSavedSectionFeedName) == 2 ? 3 : 2;
    // Keeps the section alive and reachable for the later checks, once the list has dropped it.
    auto section = list->userSections()[static_cast<std::size_t>(r)];
    auto const count = list->userSections().size();
    list->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, row(r));
    EXPECT_EQ(list->userSections().size(), count - 1);
    EXPECT_EQ(rowOf(section->uniqueFeedName()), -1);
    // The table's own count must drop together with the list's, as the table relies on the two
    // agreeing when a row is deleted.
    EXPECT_EQ(table().numberOfRowsInSection(0), static_cast<long>(count - 1));
    auto stored = HVQDataManager::sharedDataManager()->sectionByFeedName(section->uniqueFeedName());
    // Deleting a row does not delete the section: it stays in the store and only loses its
    // selected flag.
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->userSelected());
    // A row past the end is reloaded, not deleted.
    list->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, row(500));
    EXPECT_EQ(list->userSections().size(), count - 1);
    list->setEditing(false, false);
    passReloadDelay();
    EXPECT_EQ(rowOf(section->uniqueFeedName()), -1) << "gone from the store's list too";
}

TEST_F(SectionListScreenTest, TheSavedBadgeIsReadEachTimeAndSelectingItClearsTheMark)
{
    long const saved = rowOf(HVQSavedSectionFeedName);
    ASSERT_GT(saved, 0);
    // The badges are told apart by object identity, which works because the same name yields the
    // same image object on each request.
    auto badged = HVQNamedImages::imageNamed("reading-list-badged");
    auto plain = HVQNamedImages::imageNamed("reading-list");
    ASSERT_TRUE(badged && plain);
    // Captures locals by reference, so the copy handed to the front below is valid only while this
    // test body runs. A row without a cell or an image reports "other", which fails both
    // expectations.
    auto badgeOfSavedRow = [&] {
        auto cell = table().cellForRowAtIndexPath(row(saved));
        auto image = cell ? cell->imageView()->image() : nullptr;
        return image == badged ? std::string("badged") : image == plain ? std::string("plain") : std::string("other");
    };
    EXPECT_EQ(badgeOfSavedRow(), "plain");
    // The manager's count change reloads the table, and the saved badge is read again.
    HVQSavedArticleManager::sharedManager().setSavedArticleNewCount(2);
    // The table is refreshed from the run loop, so the cell is read again only after it has gone
    // idle.
    harness->runUntilIdle();
    EXPECT_EQ(badgeOfSavedRow(), "badged");
    ASSERT_TRUE(harness->writePNG("badges-marked").ok());
    // Other rows keep the cached image.
    auto other = list->userSections()[saved == 1 ? 2 : 1];
    auto cached = list->badgeImageCache()->object<gfx::Image>(other->uniqueFeedName());
    ASSERT_TRUE(cached);
    // For a section other than saved articles the cached object is returned as it is; only the
    // saved badge depends on a changing count.
    EXPECT_EQ(list->badgeImageForSection(*other), cached);

    // Set before the selection, so that the front samples the row from inside switchToSection.
    // That pins the order: clear the count, redraw the badge, then switch.
    front->savedBadge = badgeOfSavedRow;
    // Selects the row in the table first, so that the later check for no selection proves that the
    // handler cleared it.
    table().selectRowAtIndexPath(row(saved), false, ui::TableViewScrollPosition::None);
    list->didSelectRowAtIndexPath(table(), row(saved));
    ASSERT_EQ(front->switched.size(), 1u);
    EXPECT_EQ(front->switched[0]->uniqueFeedName(), HVQSavedSectionFeedName);
    EXPECT_EQ(front->badgesWhenSwitched, std::vector<std::string> { "plain" }) << "redrawn before the switch";
    EXPECT_EQ(HVQSavedArticleManager::sharedManager().savedArticleNewCount().value_or(0), 0);
    EXPECT_FALSE(table().indexPathForSelectedRow());
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("badges").ok());
}

TEST_F(SectionListScreenTest, TheShownSectionsRowIsGreyAndUpdatesReplaceRowsInPlace)
{
    // The shown section is asked for when a cell is set up, so the table has to be reloaded after
    // this changes.
    front->shown = list->userSections()[2];
    table().reloadData();
    harness->runUntilIdle();
    for (long r = 0; r < 4; ++r) {
        auto cell = table().cellForRowAtIndexPath(row(r));
        ASSERT_TRUE(cell);
        // The cell and its content view must both take the colour, or the one on top would hide
        // the other.
        auto expected = r == 2 ? gfx::Color::rgba(0.961, 0.961, 0.961, 1) : gfx::Color::whiteColor();
        EXPECT_EQ(cell->backgroundColor(), expected) << r;
        EXPECT_EQ(cell->contentView().backgroundColor(), expected) << r;
    }

    // An update of a listed section replaces its object and keeps the selection.
    table().selectRowAtIndexPath(row(1), false, ui::TableViewScrollPosition::None);
    // Carries nothing but the feed name, which shows that the list matches an update to its row by
    // that name.
    auto replacement = std::make_shared<HVQSection>();
    replacement->setUniqueFeedName(list->userSections()[3]->uniqueFeedName());
    core::Notification note;
    note.name = std::string(HVQSectionUpdatedNotification);
    note.setPayload<HVQSection>(replacement);
    core::NotificationCenter::defaultCenter().post(note);
    harness->runUntilIdle();
    EXPECT_EQ(list->userSections()[3], replacement);
    // The selected row 1 is not the replaced row 3; a reload that dropped the selection would show
    // up here.
    EXPECT_EQ(table().indexPathForSelectedRow(), std::optional(row(1)));
    // An edition change posted on another thread reaches the table on the main thread.
    auto before = names();
    // Joining the thread before running the loop makes sure the notification has been posted in
    // full, so whatever the observer handed to the main thread is waiting there.
    std::thread poster([] { core::NotificationCenter::defaultCenter().post(HVQEditionSelectedNotification, nullptr); });
    poster.join();
    harness->runUntilIdle();
    // The bare replacement was put into the list by a notification and never stored. Finding the
    // store's own object in row 3 again shows that the rows were fetched anew.
    EXPECT_EQ(list->userSections()[3], HVQDataManager::sharedDataManager()->sectionByFeedName(before[3]))
        << "rebuilt from the store";
}

TEST_F(SectionListScreenTest, ThePlusButtonPushesTheManageSectionsScreen)
{
    // Set on the list so that the pushed screen can be seen to take over the same size.
    list->setPreferredContentSize(gfx::Size { 320, 600 });
    navigation->topViewController()->navigationItem().rightBarButtonItem()->trigger();
    harness->runUntilIdle();
    auto manage = std::dynamic_pointer_cast<HVQManageSectionsViewController>(navigation->topViewController());
    ASSERT_TRUE(manage);
    EXPECT_EQ(manage->tableView().style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(manage->preferredContentSize(), (gfx::Size { 320, 600 }));
    EXPECT_EQ(managedSectionsMethods(), std::vector<std::string> { "Add/Remove" });

    // Returns to the list before the second half, which taps the same button in the demo flavour.
    navigation->popViewController(false);
    harness->runUntilIdle();
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Demo);
    list->plusButtonTapped();
    EXPECT_EQ(navigation->topViewController(), list);
    // The earlier event was consumed by the previous read, so an empty result means that the
    // refused tap logged nothing.
    EXPECT_TRUE(managedSectionsMethods().empty());
}

namespace {
// Reuses the whole setup with the phone idiom, where managing sections is presented over the list
// and not pushed.
class PhoneSectionListScreenTest : public SectionListScreenTest {
protected:
    ui::UserInterfaceIdiom idiom() const override { return ui::UserInterfaceIdiom::Phone; }
};
}

TEST_F(PhoneSectionListScreenTest, ThePlusButtonPresentsManageSectionsInItsOwnNavigation)
{
    list->plusButtonTapped();
    harness->runUntilIdle();
    // The presented controller is looked up on the navigation controller that holds the list, and
    // must itself be a navigation controller with the manage screen on top.
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQManageSectionsViewController>(presented->topViewController()));
    EXPECT_EQ(managedSectionsMethods(), std::vector<std::string> { "Add/Remove" });
    // Rows are white on the phone, whatever the front shows.
    front->shown = list->userSections()[1];
    // The same steps turn the shown row grey on the iPad, so the idiom is what makes the
    // difference here.
    table().reloadData();
    harness->runUntilIdle();
    auto cell = table().cellForRowAtIndexPath(row(1));
    ASSERT_TRUE(cell);
    EXPECT_NE(cell->backgroundColor(), gfx::Color::rgba(0.961, 0.961, 0.961, 1));
}
