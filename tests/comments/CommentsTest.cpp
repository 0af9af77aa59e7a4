#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsManager.h"

#include "platform/sdk/CallLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(Comments, MetadataCountsAndTheCountButton)
{
    ui::testing::Harness harness;
    sdk::CallLog::shared().clear();
    auto& manager = HVQCommentsManager::sharedManager();
    EXPECT_EQ(manager.commentCountForURL("http://127.0.0.1/a"), 0);
    EXPECT_FALSE(manager.isCommentEnabledForURL("http://127.0.0.1/a"));
    manager.setCommentMetadata("http://127.0.0.1/a", { 12, true });
    EXPECT_EQ(manager.commentCountForURL("http://127.0.0.1/a"), 12);
    EXPECT_TRUE(manager.isCommentEnabledForURL("http://127.0.0.1/a"));
    bool answered = false;
    manager.commentSummaryForArticle("http://127.0.0.1/a", nullptr); // nothing without a handler
    manager.commentSummaryForArticle("http://127.0.0.1/a", [&] { answered = true; });
    harness.runUntil([&] { return answered; });
    EXPECT_EQ(sdk::CallLog::shared().count("comments", "commentSummaryForArticle"), 1u);
    EXPECT_EQ(HVQComment::commentsUnavailableOfflineMessage(), "Comments are not available offline.");

    for (auto const& [count, title] :
        std::vector<std::pair<int, std::string>> { { 0, "+" }, { 1, "1" }, { 999, "999" }, { 1000, "999+" } })
        EXPECT_EQ(HVQCommentsBarButtonItem::titleForNumberOfComments(count), title);
    int taps = 0;
    HVQCommentsBarButtonItem item(5, [&](ui::BarButtonItem&) { ++taps; });
    item.setNumberOfComments(1200);
    EXPECT_EQ(item.numberOfComments(), 1200);
    EXPECT_EQ(item.button()->titleForState(0), "999+");
    item.button()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
    HVQCommentsManager::resetForTesting();
}
