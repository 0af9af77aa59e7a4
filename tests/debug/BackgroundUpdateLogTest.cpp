/*
 * Checks the background update log from its archive file up to the list, detail and mail screens
 * that show it. Tests create records through a tracker bound to an archive name, then build a
 * second tracker on the same name, so the values compared have been through the file. Creating a
 * record logs it at once, while later edits to it reach the archive with a further persist call.
 * The screens share one tracker with the test, and clearing the list empties the file as well.
 */
#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTrackerViewController.h"

#include "config/HVQConfiguration.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/core/UUID.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The composer of a presented mail sheet.
std::shared_ptr<ui::MailComposeViewController> mailIn(std::shared_ptr<ui::ViewController> const& presented)
{
    // The composer is expected as the top controller of a navigation controller. Null comes back
    // when nothing is presented or when either cast does not fit.
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(presented);
    return sheet ? std::dynamic_pointer_cast<ui::MailComposeViewController>(sheet->topViewController()) : nullptr;
}

constexpr char const* fileName = "BackgroundUpdatesTest.arc";

class BackgroundUpdateLogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The flavour is process-wide, and a store flavour left in place would turn logging off
        // for the tests that follow.
        HVQConfiguration::resetForTesting();
        sdk::CallLog::shared().clear();
    }

    hvq::testing::TempContainer container;
};

std::vector<std::string> ids(std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> const& items)
{
    // Keeps the order of the items, so two lists can be compared by identity and by sequence at
    // once.
    std::vector<std::string> out;
    for (auto const& item : items)
        out.push_back(item->itemID());
    return out;
}

}

TEST_F(BackgroundUpdateLogTest, ARecordRoundTripsThroughTheArchiveWithEveryField)
{
    std::string id;
    {
        // The inner block ends this tracker before the next one opens the same archive, and only
        // the id is carried out.
        HVQBetaSettingsBackgroundUpdatesTracker tracker(fileName);
        auto item = tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeMinimal);
        id = item->itemID();
        // Thirty-two hexadecimal digits and four hyphens make 36 characters.
        EXPECT_EQ(id.size(), 36u);
        EXPECT_EQ(id, core::UUID::parse(id)->string()) << "canonical upper-case UUID";
        item->updatedSections().push_back("homepage");
        item->updatedSections().push_back("world");
        item->setUpdateStatus(4);
        item->setUserInfo(core::Value::dictionary({ { "note", core::Value("kept") } }));
        // The record was already logged when it was created, so persisting it again updates it in
        // place, and a null item adds nothing. The count therefore stays at 1.
        tracker.persistBackgroundUpdateItem(item);
        tracker.persistBackgroundUpdateItem(nullptr);
        EXPECT_EQ(tracker.count(), 1u);
    }
    HVQBetaSettingsBackgroundUpdatesTracker reread(fileName);
    ASSERT_EQ(reread.count(), 1u);
    auto item = reread.itemWithID(id);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->updateType(), HVQBackgroundUpdateTypeMinimal);
    EXPECT_EQ(item->updateStatus(), 4);
    EXPECT_EQ(item->updatedSections(), (std::vector<std::string> { "homepage", "world" }));
    EXPECT_EQ(*item->userInfo()["note"].asString(), "kept");
    ASSERT_TRUE(item->timestamp());
    // The test sets no timestamp, so this one was given at creation. A minute of slack covers the
    // time between.
    EXPECT_NEAR(item->timestamp()->timeIntervalSince1970(), core::Date::now().timeIntervalSince1970(), 60);
}

TEST_F(BackgroundUpdateLogTest, TheLogKeepsTheNewestHundredBeforeEachNewRecord)
{
    {
        // An older build left 150 records.
        HVQBetaSettingsBackgroundUpdatesTracker tracker(fileName);
        // Persisting ready-made items does not trim the log, which is how it can hold 150. The
        // timestamps run one second apart from 1,000,000 to 1,000,149, so the order is fully
        // determined.
        for (int i = 0; i < 150; ++i) {
            auto item = std::make_shared<HVQBetaSettingsBackgroundUpdateItem>();
            item->setTimestamp(core::Date::fromTimeIntervalSince1970(1'000'000 + i));
            tracker.persistBackgroundUpdateItem(item);
        }
        EXPECT_EQ(tracker.count(), 150u);
    }
    HVQBetaSettingsBackgroundUpdatesTracker tracker(fileName);
    auto before = tracker.backgroundUpdates();
    ASSERT_EQ(before.size(), 150u);
    EXPECT_EQ(before.front()->timestamp()->timeIntervalSince1970(), 1'000'149) << "newest first";
    auto added = tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeFull);
    auto after = tracker.backgroundUpdates();
    // Creating a record first trims the log to the newest 100 and then adds the new one: 150
    // becomes 100, then 101.
    ASSERT_EQ(after.size(), 101u);
    EXPECT_EQ(after.front(), added);
    auto beforeIDs = ids(before);
    auto afterIDs = ids(after);
    // The records behind the new one must be the first hundred of the earlier list in the same
    // order, that is timestamps 1,000,149 down to 1,000,050.
    EXPECT_EQ(std::vector<std::string>(afterIDs.begin() + 1, afterIDs.end()),
        std::vector<std::string>(beforeIDs.begin(), beforeIDs.begin() + 100));
    // A second creation trims 101 to 100 and adds one, so the size settles at 101.
    tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeFull);
    EXPECT_EQ(tracker.count(), 101u);
    EXPECT_EQ(HVQBetaSettingsBackgroundUpdatesTracker(fileName).count(), 101u) << "the file matches";
}

TEST_F(BackgroundUpdateLogTest, TypesStatusesAndOutcomesReadAsTheTestersExpect)
{
    struct Row {
        std::int32_t status;
        char const* text;
        char const* outcome;
    };
    // Text and outcome are separate mappings. Status 5 reads "Stopped" in its text yet counts as
    // successful, and the values without a text still have an outcome: 7 gives "Stopped" and -1
    // gives "Failure".
    Row const rows[] = { { 0, "Stopped: Unspecified Reason", "Failure" }, { 1, "Stopped: Update failed", "Failure" },
        { 2, "Stopped: Network error", "Failure" }, { 3, "Stopped: Update already running", "Stopped" },
        { 4, "Stopped: Update exceeded time limit", "Stopped" }, { 5, "Stopped: Nothing to update", "Successful" },
        { 6, "Update Completed Successfully", "Successful" }, { 7, "", "Stopped" }, { -1, "", "Failure" } };
    HVQBetaSettingsBackgroundUpdateItem item;
    for (auto const& row : rows) {
        item.setUpdateStatus(row.status);
        EXPECT_EQ(item.updateStatusString(), row.text) << row.status;
        EXPECT_EQ(item.outcomeString(), row.outcome) << row.status;
    }
    std::pair<std::int32_t, char const*> const types[] = { { 0, "Background Update (Full)" },
        { 1, "Background Update (Minimal)" }, { 2, "Newsstand Update" }, { 3, "" } };
    for (auto const& [type, text] : types) {
        item.setUpdateType(type);
        EXPECT_EQ(item.updateTypeString(), text);
    }
}

TEST_F(BackgroundUpdateLogTest, NothingIsLoggedInStoreBuildsAndTheSwitchDecidesElsewhere)
{
    EXPECT_TRUE(HVQBetaSettingsBackgroundUpdatesTracker::shouldLogBackgroundUpdates()) << "on by default";
    HVQBetaSettingsBackgroundUpdatesTracker::setBackgroundUpdateTrackingEnabled(false);
    EXPECT_FALSE(HVQBetaSettingsBackgroundUpdatesTracker::shouldLogBackgroundUpdates());
    // The switch goes back on first, so the refusal below can only come from the store flavour.
    HVQBetaSettingsBackgroundUpdatesTracker::setBackgroundUpdateTrackingEnabled(true);
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_FALSE(HVQBetaSettingsBackgroundUpdatesTracker::shouldLogBackgroundUpdates());
}

TEST_F(BackgroundUpdateLogTest, ADamagedArchiveGivesAnEmptyLogThatStillWrites)
{
    auto path = HVQBetaSettingsBackgroundUpdatesTracker::pathForPersistedBackgroundUpdatesTrackerWithArchiveFileName(
        fileName);
    // No tracker has written yet in this test, so the folder is created before the file is placed
    // in it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The content opens with the binary property list signature but holds nothing usable after it,
    // so reading has to fail beyond the first bytes.
    ASSERT_TRUE(core::writeFileAtomically(path, "bplist00 not an archive").ok());
    HVQBetaSettingsBackgroundUpdatesTracker tracker(fileName);
    EXPECT_EQ(tracker.count(), 0u);
    // Creating a record must replace the damaged file, which the fresh tracker on the next line
    // proves by reading one record.
    tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeNewsstand);
    EXPECT_EQ(HVQBetaSettingsBackgroundUpdatesTracker(fileName).count(), 1u);
}

TEST_F(BackgroundUpdateLogTest, TheListAndDetailScreensShowColourAndMailTheRecord)
{
    core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
    auto shared = std::make_shared<HVQBetaSettingsBackgroundUpdatesTracker>(fileName);
    auto& tracker = *shared;
    auto failed = tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeFull); // never finished
    // The three records are created almost together, so timestamps 100 seconds apart are assigned
    // to fix their order in the list.
    failed->setTimestamp(core::Date::fromTimeIntervalSince1970(1'800'000'000));
    auto stopped = tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeMinimal);
    stopped->setTimestamp(core::Date::fromTimeIntervalSince1970(1'800'000'100));
    stopped->setUpdateStatus(4);
    auto done = tracker.newBackgroundUpdateItemWithType(HVQBackgroundUpdateTypeFull);
    done->setTimestamp(core::Date::fromTimeIntervalSince1970(1'800'000'200));
    done->setUpdateStatus(6);
    done->updatedSections() = { "homepage", "world", "business" };
    // Status, sections and timestamps were changed after each record was logged, so they are
    // written out together here.
    tracker.persist();

    ui::testing::Harness harness;
    auto list = core::make<HVQBetaSettingsBackgroundUpdatesTrackerViewController>(shared);
    auto navigation = core::make<ui::NavigationController>(list);
    harness.window().setRootViewController(navigation);
    harness.runUntilIdle();
    auto& table = list->tableView();
    ASSERT_EQ(list->numberOfRowsInSection(table, 1), 3);
    EXPECT_EQ(*list->titleForFooterInSection(table, 0), "Logs appear in descending order");
    // Section 1 holds the records, newest first: row 0 is the completed one in black, row 1 the
    // stopped one in orange and row 2 the failed one in red.
    auto colour = [&](long row) {
        return list->cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 1))->textLabel()->textColor();
    };
    EXPECT_EQ(colour(0), gfx::Color(0, 0, 0));
    EXPECT_EQ(colour(1), gfx::Color(1, 0.5, 0));
    EXPECT_EQ(colour(2), gfx::Color(1, 0, 0));
    ASSERT_TRUE(harness.writePNG("background-update-log"));

    list->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(2, 1));
    harness.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<HVQBetaSettingsBackgroundUpdateDetailTableViewController>(
        navigation->topViewController());
    ASSERT_TRUE(detail);
    auto text = [&](long section, long row = 0) {
        return detail->cellForRowAtIndexPath(detail->tableView(), ui::IndexPath::forRow(row, section))
            ->textLabel()
            ->text();
    };
    EXPECT_EQ(text(2), "N/A");
    EXPECT_EQ(text(3), "Stopped: Unspecified Reason");
    EXPECT_EQ(
        detail->cellForRowAtIndexPath(detail->tableView(), ui::IndexPath::forRow(0, 1))->detailTextLabel()->text(),
        "Failure");
    // With no updated sections the heading stays and the list is blank, which leaves three line
    // breaks before the completion details.
    EXPECT_EQ(detail->emailBody(),
        "Log Timestamp:\n" + failed->formattedTimestamp()
            + "\n\nStatus: Failure\n\nType: Background Update (Full)\n\nUpdated Sections:\n\n\nCompletion "
              "Details:\nStopped: Unspecified Reason\n\n---- end ----");
    detail->sendEmailToiOSTeam();
    harness.runUntilIdle();
    auto mail = mailIn(navigation->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "[Background Update Diagnostic] Update Item Details");
    EXPECT_EQ(mail->messageBody(), detail->emailBody());
    EXPECT_FALSE(mail->isHTML());
    // The mail sheet is dismissed before the detail screen is popped, so it does not cover the
    // next detail screen when that is drawn to a picture.
    navigation->dismissViewController(false);
    harness.runUntilIdle();
    navigation->popViewController(false);
    // Row 0 is the completed record with three sections, so the picture shows a filled list.
    list->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 1));
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("background-update-detail"));

    // A new list screen over the same tracker starts with three records, so the changed footer
    // below is the effect of clearing them.
    list = core::make<HVQBetaSettingsBackgroundUpdatesTrackerViewController>(shared);
    navigation->setViewControllers({ list }, false);
    harness.runUntilIdle();
    list->clearAllUpdates();
    EXPECT_EQ(*list->titleForFooterInSection(list->tableView(), 0),
        "Logs will appear below in descending order, once an event occurs");
    EXPECT_EQ(HVQBetaSettingsBackgroundUpdatesTracker(fileName).count(), 0u);
}
