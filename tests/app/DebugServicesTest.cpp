/*
 * Checks that the debug services, once installed in the app's service table, reach the real
 * background-update log, memory overlay and interaction log. The fixture installs them before each
 * test. A test then calls through HVQAppServices::current(), as the app would, and reads the
 * result from the debug class behind the service.
 */
#include "app/HVQAppServices.h"
#include "app/HVQDebugServices.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"
#include "debug/HVQDebugInteraction.h"
#include "debug/HVQMemoryTracker.h"
#include "debug/HVQMemoryView.h"

#include "support/TempContainer.h"

#include "platform/core/UUID.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class DebugServicesTest : public ::testing::Test {
protected:
    void SetUp() override { installDebugServices(); }
    void TearDown() override
    {
        // Profiling is static state, so it is stopped here even if a test ends with tracking still
        // on.
        HVQMemoryTracker::stopProfilingMemory();
        HVQAppServices::resetForTesting();
    }
    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
};

}

TEST_F(DebugServicesTest, AnUpdatesStartAndEndBecomeOneRecordInTheLog)
{
    auto services = HVQAppServices::current();
    ASSERT_TRUE(services.shouldLogBackgroundUpdates());
    HVQBackgroundUpdateItem item;
    item.type = HVQBackgroundUpdateItem::TopNews;
    item.itemID = core::UUID::make().string();
    item.startDate = 1'800'000'000;
    services.persistBackgroundUpdateItem(item);
    auto tracker = HVQBetaSettingsBackgroundUpdatesTracker::sharedTracker();
    ASSERT_EQ(tracker->count(), 1u);
    EXPECT_EQ(tracker->itemWithID(item.itemID)->updateStatus(), 0) << "an update that never ends reads as unspecified";

    // The same item ID is persisted a second time. The count has to stay 1, with the sections and
    // status 6 joining the start date in one record.
    item.updatedSections = { "homepage" };
    item.updateStatus = 6;
    services.persistBackgroundUpdateItem(item);
    // A second tracker opened on the archive's file name has to load the record itself, so these
    // checks cover what was stored and not just what the shared tracker holds.
    HVQBetaSettingsBackgroundUpdatesTracker reread(HVQBackgroundUpdatesTrackerArchiveFileName);
    ASSERT_EQ(reread.count(), 1u);
    auto record = reread.itemWithID(item.itemID);
    ASSERT_TRUE(record);
    // The tracker has its own update types: an item of type TopNews is read back as Minimal.
    EXPECT_EQ(record->updateType(), HVQBackgroundUpdateTypeMinimal);
    EXPECT_EQ(record->updateStatus(), 6);
    EXPECT_EQ(record->updatedSections(), std::vector<std::string> { "homepage" });
    EXPECT_EQ(record->timestamp()->timeIntervalSince1970(), 1'800'000'000);
}

TEST_F(DebugServicesTest, TheMemoryOverlayIsTheRealViewAndTracks)
{
    auto services = HVQAppServices::current();
    auto view = services.makeMemoryView({ 10, 75, 0, 0 });
    ASSERT_TRUE(std::dynamic_pointer_cast<HVQMemoryView>(view));
    services.enableMemoryTracking(*view, true);
    EXPECT_TRUE(HVQMemoryTracker::isProfiling());
    services.enableMemoryTracking(*view, false);
    EXPECT_FALSE(HVQMemoryTracker::isProfiling());
}

TEST_F(DebugServicesTest, LeavingTheForegroundWritesTheInteractionSession)
{
    HVQDebugInteraction::logInteractionWithCategory("launch", "started", {});
    HVQAppServices::current().writeDebugInteractionsToFile();
    EXPECT_EQ(HVQDebugInteraction::interactionCategoriesForSessionWithIdentifier(
                  HVQDebugInteraction::currentSessionIdentifier()),
        std::vector<std::string> { "launch" });
    HVQDebugInteraction::resetForTesting();
}
