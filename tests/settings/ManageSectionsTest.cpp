/*
 * Drives the screen on which the reader chooses sections and blogs, over a small store made for
 * each test. SetUp writes the section list to its file and the blog categories to user defaults,
 * and only then lets the data manager load. The test reads the table as lines of text through the
 * screen's data source methods and taps by calling the selection method. Loading and saving use
 * queues shared by the process, so SetUp and TearDown each wait for one before going on. Taking
 * the screen out of the window starts an update, which is seen through its notification.
 */
#include "settings/HVQManageSectionsViewController.h"

#include "config/HVQDefaults.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQBlogCategory.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"

#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// Builds one entry of the section list. For "world" the title is "Title of world" and the hash
// "hash-world"; nyregion has a title of its own that cannot be derived from its feed name.
core::Value info(std::string const& name, std::int64_t rank, bool selected, bool hidden = false, bool blog = false)
{
    return core::Value::dictionary({ { "uniqueFeedName", core::Value(name) },
        { "title", core::Value(name == "nyregion" ? "N.Y. / Region" : "Title of " + name) },
        { "hash", core::Value("hash-" + name) }, { "rank", core::Value(rank) },
        { "userSelected", core::Value(selected) }, { "hiddenInManagedList", core::Value(hidden) },
        { "isBlog", core::Value(blog) } });
}

class ManageSectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerModelArchiveClasses();
        core::Dictionary list;
        // The ranks do not follow the order written here: business has 5 and nyregion 4, so
        // nyregion must come out ahead of business. The hidden entry must not come out at all.
        for (auto const& entry : { info("world", 3, true), info("business", 5, false), info("nyregion", 4, true),
                 info("secret", 6, false, true), info("wellblog", 9, false, false, true),
                 info("dotearth", 8, true, false, true) })
            list.set(*entry["uniqueFeedName"].asString(), entry);
        auto bytes = core::PropertyList::write(core::Value(std::move(list)), core::PropertyListFormat::Xml);
        ASSERT_TRUE(bytes.ok());
        ASSERT_TRUE(core::writeFileAtomically(HVQDataManager::sectionHashListPath(), *bytes).ok());
        auto category = [](char const* name, std::initializer_list<core::Value> blogs) {
            return core::Value::dictionary(
                { { "section name", core::Value(name) }, { "blogs", core::Value::array(blogs) } });
        };
        // The first category names wellblog (rank 9) before dotearth (rank 8), which shows that
        // blogs keep the configured order and not the rank order. The second names only a blog
        // that the section list lacks, so nothing remains of it.
        core::UserDefaults::standard().set(HVQDefaultsBlogConfigurationKey,
            core::Value::dictionary({ { "blog-categories",
                core::Value::array(
                    { category("health and science", { core::Value("wellblog"), core::Value("dotearth") }),
                        category("nothing here", { core::Value("gone") }) }) } }));
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        // The empty block takes its turn behind work already queued, so that the list is loaded
        // before the test body starts.
        HVQQueueManager::feedsReadQueue()->sync([] {});
    }
    void TearDown() override
    {
        // Waits for queued writes before the manager they belong to is reset.
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        HVQDataManager::resetForTesting();
        HVQDataHooks::resetForTesting();
    }
    // Asks the data source for each cell directly, so the result does not depend on which rows the
    // table has on display. The rows of all table sections are joined in one list, and a checked
    // row ends in a tick.
    static std::vector<std::string> rows(HVQManageSectionsViewController& screen)
    {
        std::vector<std::string> texts;
        auto& table = screen.tableView();
        for (long section = 0; section < screen.numberOfSectionsInTableView(table); ++section) {
            for (long row = 0; row < screen.numberOfRowsInSection(table, section); ++row) {
                auto cell = screen.cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, section));
                bool checked = cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
                texts.push_back(cell->textLabel()->text() + (checked ? " ✓" : ""));
            }
        }
        return texts;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so both can rely on it.
    ui::testing::Harness harness;
};

}

TEST_F(ManageSectionsTest, ChosenSectionsAndBlogsAreCheckedAndATapFlipsOne)
{
    auto screen = core::make<HVQManageSectionsViewController>();
    auto navigation = core::make<ui::NavigationController>(screen);
    harness.window().setRootViewController(navigation);
    harness.runUntilIdle();
    // The store's own sections join the list once the store has them.
    harness.runUntil([&] { return rows(*screen).size() >= 5; });
    EXPECT_EQ(screen->title(), "Add / Remove Sections");
    EXPECT_EQ(rows(*screen),
        (std::vector<std::string> {
            "Title of world ✓", "N.Y. / Region ✓", "Title of business", "Recently Viewed ✓", "Saved for Later ✓" }))
        << "in rank order, the hidden one left out";
    ASSERT_TRUE(harness.writePNG("manage-sections"));

    auto business = screen->sectionAtIndexPath(ui::IndexPath::forRow(2, 0));
    ASSERT_TRUE(business);
    // A rank unlike the editorial 5 makes sure that the value checked after the tap was set by the
    // tap and was not left from loading.
    business->setUserRank(99);
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(2, 0));
    EXPECT_TRUE(business->userSelected());
    EXPECT_EQ(business->userRank(), business->hvqRank()) << "an added section takes its editorial place";
    EXPECT_EQ(rows(*screen)[2], "Title of business ✓");
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(2, 0));
    EXPECT_FALSE(business->userSelected());

    screen->segmentedControl()->setSelectedSegmentIndex(1);
    // The handler takes no argument, so the new index has to be set on the control before the
    // call.
    screen->segmentedControlChanged();
    EXPECT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 1) << "a category without blogs is left out";
    EXPECT_EQ(screen->titleForHeaderInSection(screen->tableView(), 0), "Health And Science");
    EXPECT_EQ(rows(*screen), (std::vector<std::string> { "Title of wellblog", "Title of dotearth ✓" }));
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("manage-sections-blogs"));

    // Counting starts only here, so notifications sent during loading or by the taps above are
    // left out.
    int updates = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQSectionsStartedUpdateNotification, nullptr, [&](auto const&) { ++updates; });
    harness.window().setRootViewController(nullptr);
    harness.runUntil([&] { return updates > 0; });
    EXPECT_EQ(updates, 1) << "leaving the screen updates all sections";
    // The update's requests end before the test does, not during the exit.
    harness.runUntilIdle();
}
